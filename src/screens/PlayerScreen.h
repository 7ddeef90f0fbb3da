#pragma once
// The now-playing screen: a child window of class "JMusicPlayer" (id 4001) of the main
// window that shows the current song's title as a scrolling line, its artist, album and
// genre (display mode 1) or the equaliser area (display mode 0), the elapsed or
// remaining time, the volume, a progress slider the stylus can drag, and nine buttons.
// Everything is laid out from the skin's "music_player" view (PlayerLayout) and laid out
// again when the skin changes (the screen listens to the skin holder); each layout also
// gives the toolkit's windows the skin's look (SkinToolkitTheme). PlayerPainter draws
// what the screen holds; the screen keeps the state and handles the stylus and timers.
//
// While playing only what changed is drawn again (ChangedParts): the time when its text
// changes (once a second), the slider's thumb when it moves, the title's strip when the
// marquee moves, each button and the volume when they change; the equaliser's worker
// draws the bands' strips that moved. A new element of the screen notes its part in
// NoteParts.
//
// Refresh flags: 0xFFFF everything including the item, 0xFFFE everything but the item,
// 2 the volume only.
//
// Events to the one listener (the main window): PLAYER_EVENT_MENU after a repeat or
// shuffle press (refresh the menu's check marks), PLAYER_EVENT_SEEK when the user seeks
// with the slider (forget a saved call position), PLAYER_EVENT_COVER when the cover of
// a new song is known (ShownCover; with or without a picture).
//
// Covers: the song's cover, from the cover cache the main window hands over
// (SetCovers), in the skin's "cover" place; the placeholder until it is ready.
//
// Timers on the screen's window: 1000 the position display (300 ms: moves the title),
// 1001 the seek queue (50 ms), 1002 the volume buttons' repeat (300 ms).
//
// Threads: the UI thread, except Refresh, SetItem, SetPositionDisplay and ShowPosition,
// which the main window may call on the thread that reported (the player control's
// event thread): there they are posted to the screen's window and run on the UI thread.
// The equaliser worker draws only the equaliser area, directly on the window, from what
// the layout handed it; equalizerShown_ (what the area shows, band by band) is touched
// only while drawing on the screen, under the window system's screen lock (the worker's
// DrawDirect and the paint handler). itemMutex_ guards the item path handed over from
// another thread;
// equalizerMutex_ the equaliser's look (written by Layout, read by the worker); the seek
// queue has a lock of its own.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/EventListener.h"
#include "core/EventSource.h"
#include "platform/canvas/Geometry.h"
#include "platform/window/WindowSystem.h"
#include "screens/ChangedParts.h"
#include "screens/PlayerControls.h"
#include "screens/PlayerLayout.h"
#include "screens/PlayerPainter.h"
#include "screens/SeekQueue.h"
#include "screens/TitleMarquee.h"

namespace melodeck {

class Clock;
class CoverCache;
struct Cover;
class PacedWorker;
class PlaybackController;
class ProcessStarter;
class ScreenSkinHolder;
class Settings;
struct SongInfo;

inline constexpr char16_t kPlayerScreenClass[] = u"JMusicPlayer";
inline constexpr char16_t kPlayerScreenTitle[] = u"melodeck_player_title";
inline constexpr uint32_t kPlayerScreenId = 4001;

inline constexpr uint32_t PLAYER_REFRESH_ALL = 0xFFFF;
inline constexpr uint32_t PLAYER_REFRESH_NO_ITEM = 0xFFFE;
inline constexpr uint32_t PLAYER_REFRESH_VOLUME = 2;

// The screen's notifications, the code alone (read with ReadCode<PlayerEvent>).
enum PlayerEvent : uint32_t {
    PLAYER_EVENT_MENU = 0,
    PLAYER_EVENT_SEEK = 2,
    PLAYER_EVENT_COVER = 3,
};

class PlayerScreen final : public WindowProcedure, public EventSource, public EventListener {
  public:
    using Button = PlayerLayout::Button;
    using enum PlayerLayout::Button;
    using ButtonState = PlayerPainter::ButtonState;
    using enum PlayerPainter::ButtonState;
    using InfoLine = PlayerLayout::InfoLine;
    using enum PlayerLayout::InfoLine;

    static constexpr uint32_t kPositionTimer = 1000;
    static constexpr uint32_t kSeekTimer = 1001;
    static constexpr uint32_t kVolumeRepeatTimer = 1002;

    PlayerScreen();
    ~PlayerScreen() override;
    PlayerScreen(const PlayerScreen&) = delete;
    PlayerScreen& operator=(const PlayerScreen&) = delete;

    // Builds the buttons, texts and slider from `skin` (the settings' skin holder),
    // attaches to it, creates the child window (size 0) and refreshes all but the item.
    // `starter` (the music portal) must outlive the screen.
    bool Create(WindowSystem& system, ProcessStarter& starter, PlaybackController* controller,
                Settings* settings, ScreenSkinHolder* skin, WindowHandle parent,
                uint32_t id = kPlayerScreenId);
    // Stops the timers and the worker, detaches from the skin holder, destroys the window.
    void Destroy();

    WindowHandle Window() const { return window_; }
    PlayerControls& Controls() { return *controls_; }

    void Refresh(uint32_t flags);
    // The song of a queue item (its path): its information lines when the library knows it.
    void SetItem(std::u16string_view path);
    void SetPositionDisplay(bool on);
    void SetActive(bool on);
    void ShowPosition(double seconds);
    void SetInCall(bool inCall) { inCall_ = inCall; }
    bool IsInCall() const { return inCall_; }
    // Shows a button pressed (its down image) or normal and redraws it.
    void PressButton(int number, bool down);
    // Lays everything out from the current skin again and redraws.
    void Layout();
    // Where covers come from (null: none are shown); it must outlive the screen.
    void SetCovers(CoverCache* covers);

    // What the screen shows (tests, the preview).
    int GetButtonState(int number) const;
    bool IsButtonVisible(int number) const;
    Rect GetButtonRect(int number) const;
    const std::u16string& VolumeText() const { return volumeText_; }
    const std::u16string& LineText(int line) const;
    std::u16string TimeText() const;
    int SliderValue() const;
    int SliderRange() const { return duration_; }
    Rect SliderRect() const { return layout_.Slider(); }
    int DisplayMode() const { return displayMode_; }
    bool IsDragging() const;
    std::size_t QueuedSeeks() const;
    const TitleMarquee& Marquee() const { return marquee_; }
    bool IsPositionDisplayOn() const { return positionDisplay_; }
    bool IsEqualizerRunning() const;
    // The song shown and its cover once known (null before, and without covers).
    const std::u16string& ShownPath() const { return path_; }
    const std::shared_ptr<const Cover>& ShownCover() const { return cover_; }
    // Draws the whole screen onto `canvas` (the paint handler's work).
    void Draw(Canvas& canvas);

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;
    // The skin holder's reports.
    void OnEvent(EventSource* source, uint32_t code, uintptr_t parameter, void* data) override;

  private:
    using ButtonLook = PlayerPainter::ButtonLook;

    bool OnUiThread() const;
    // `whole`: the whole window is drawn again; otherwise only the parts that changed.
    void RefreshNow(uint32_t flags, bool whole = true);
    // The parts of the screen that change while it is shown, noted with what they show
    // now; with `dirty`, the places that look different are added to it.
    void NoteParts(std::vector<Rect>* dirty);
    void InvalidateChanged();
    void InvalidateAll();
    void SetItemNow(const std::u16string& path);
    void SetPositionDisplayNow(bool on);
    void ShowPositionNow(int seconds);
    void SetLines(const SongInfo& info);
    void RebuildMarquee();
    void SetButtonState(int number, int state);
    void InvalidateButton(int number);
    int ButtonAt(Point p) const;
    void EqualizerTick();
    void OnStylusDown(Point p);
    void OnStylusMove(Point p);
    void OnStylusUp(Point p);
    void OnTimer(uint32_t id);
    void StartWorkerIfWanted();
    void ApplyPositionDisplay();
    void RequestCover();

    WindowSystem* system_ = nullptr;
    WindowHandle window_ = 0;
    PlaybackController* controller_ = nullptr;
    Settings* settings_ = nullptr;
    ScreenSkinHolder* skin_ = nullptr;
    std::unique_ptr<PlayerControls> controls_;
    std::unique_ptr<PacedWorker> equalizer_;
    PlayerLayout layout_;

    std::array<ButtonLook, kButtonCount> buttons_{};
    std::array<std::u16string, kLineCount> lines_{};
    std::u16string volumeText_;
    std::mutex equalizerMutex_;
    // Written on the UI thread under equalizerMutex_; the worker reads a copy under it.
    PlayerLayout::EqualizerLook equalizerLook_;
    PlayerPainter::EqualizerTops equalizerShown_ = PlayerPainter::EqualizerUnknown();
    ChangedParts parts_;
    int displayMode_ = 1;

    std::atomic<bool> visible_{false};
    std::atomic<bool> active_{false};
    std::atomic<bool> inCall_{false};
    bool positionDisplay_ = false;
    std::atomic<bool> laidOut_{false};

    int duration_ = 0;
    bool durationKnown_ = false;
    int value_ = 0;
    std::u16string path_;
    TitleMarquee marquee_;

    int pressed_ = -1;  // the button the stylus went down on
    int lookBeforePress_ = 0;
    bool tracking_ = false;  // the stylus drags the slider
    int trackValue_ = 0;
    bool seekTimer_ = false;

    SeekQueue seeks_;

    CoverCache* covers_ = nullptr;
    std::shared_ptr<const Cover> cover_;  // of path_, once known
    std::u16string coverReported_;        // the song whose cover was last reported

    std::mutex itemMutex_;
    std::u16string pendingItem_;  // guarded by itemMutex_
};

}  // namespace melodeck
