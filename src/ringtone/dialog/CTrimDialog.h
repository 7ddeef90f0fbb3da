#pragma once
// The trim dialog: a full-screen modal window that previews a song, lets the user mark
// the piece to keep (a slider with mark-in and mark-out, an item list with Play, Mark in
// and Mark out, whose states give the keys their meaning) and, on OK, writes the piece
// to the destination. Everything it shows is drawn by the trimmer skin's bitmap
// controls into an off-screen bitmap.
//
// Lifetime: Create opens it (false when the skin, the preview or the call watcher
// cannot be set up); it is done when the user confirmed (Result() 1) or cancelled (2);
// ShowTrimDialog runs the whole thing modally.
//
// Threads: the UI thread. The preview's event sink and the call watcher reach it only
// through posted messages (0x401..0x407).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/window/WindowSystem.h"
#include "ringtone/dialog/TrimStateHost.h"
#include "ringtone/skin/SkinContainer.h"

namespace melodeck {

class ActiveCallWatcher;
class CBmpSelection;
class CBmpSlider;
class CBmpStatic;
class CState;
class DeviceFileSystem;
class LanguageModule;
class MediaPlayerControl;
class MenuBar;
class Registry;
class TrimPreviewPlayer;
class WaveformCache;
class WindowTrimHost;

// Text ids of the dialog (language module).
inline constexpr uint32_t IDS_TRIM_CAPTION = 5200;
inline constexpr uint32_t IDS_TRIM_PLAY = 5203;
inline constexpr uint32_t IDS_TRIM_STOP = 5204;
inline constexpr uint32_t IDS_TRIM_MARK_IN = 5205;
inline constexpr uint32_t IDS_TRIM_MARK_OUT = 5206;
inline constexpr uint32_t IDS_TRIM_SAVING = 5209;
inline constexpr uint32_t IDS_TRIM_SAVE_QUESTION = 5210;
inline constexpr uint32_t IDS_TRIM_MEDIA_ERROR = 5211;
inline constexpr uint32_t IDS_TRIM_SAVE_FAILED = 5212;
inline constexpr uint32_t IDM_TRIM_SOFTKEYS = 5101;

// The platform services the dialog works with; none is owned.
struct TrimDialogServices {
    WindowSystem* system = nullptr;
    const LanguageModule* language = nullptr;  // texts and the soft keys
    Registry* registry = nullptr;
    const DeviceFileSystem* files = nullptr;
    // The preview's media player control; null: GStreamer over `files`.
    std::function<std::unique_ptr<MediaPlayerControl>()> createPlayer;
    // The song's waveform under the slider; null: the skin's track only.
    WaveformCache* waveforms = nullptr;
    uint16_t languageId = 0x0409;  // the texts' language, where "MUI" "CurLang" is unset
    std::u16string skinPath;       // empty: the trimmer skin "\Windows\Clipwright.xml"
};

class CTrimDialog final : public WindowProcedure, private TrimStateHost {
  public:
    CTrimDialog(const TrimDialogServices& services, std::u16string_view source,
                std::u16string_view destination, int volume, int* lengthSeconds);
    ~CTrimDialog() override;
    CTrimDialog(const CTrimDialog&) = delete;
    CTrimDialog& operator=(const CTrimDialog&) = delete;

    bool Create(WindowHandle owner);
    bool Done() const { return result_ != 0; }
    // 1 OK (the piece was written), 2 cancelled; 0 while open.
    int Result() const { return result_; }
    WindowHandle Window() const { return window_; }

    // For tests and the skin preview.
    CBmpSlider* Slider() const { return slider_; }
    CBmpSelection* Items() const { return items_; }
    const CState* CurrentState() const { return current_; }
    const CState* StateOfItem(int item) const;
    bool IsWaitingForRestart() const { return waitingForRestart_; }
    bool IsMediaSetUp() const { return mediaSetUp_; }
    std::u16string TextOf(int controlId) const;

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    // TrimStateHost.
    void SetStateTimer(uint32_t periodMs) override;
    void KillStateTimer() override;
    void Beep() override;
    void WaitForRestart() override { waitingForRestart_ = true; }

    std::u16string Text(uint32_t id) const;
    bool Initialise();
    void OnOk();
    void OnCancel();
    void End(int result);
    void TearDown();
    void OnPaint();
    void OnKeyDown(uint32_t key, intptr_t keyData);
    void OnKeyUp(uint32_t key, intptr_t keyData);
    void OnTimer(uintptr_t id);
    void OnProgressTimer();
    void OnMediaReady();
    void SetUpMedia(int duration);
    void OnNotify(uint32_t code);
    void SelectState(int item);
    void SetStatic(int id, std::u16string_view text);
    void ShowLength();
    void StartProgressTimer();
    void KillProgressTimer();

    TrimDialogServices services_;
    WindowSystem& system_;
    std::u16string source_;
    std::u16string destination_;
    int volume_;
    int* length_;

    WindowHandle window_ = 0;
    int result_ = 0;
    std::unique_ptr<WindowTrimHost> host_;
    std::unique_ptr<MenuBar> menuBar_;
    SkinContainer container_;
    CBmpSlider* slider_ = nullptr;
    CBmpSelection* items_ = nullptr;
    std::unique_ptr<TrimPreviewPlayer> preview_;
    OffscreenCanvas offscreen_;
    std::unique_ptr<CState> states_[3];
    CState* current_ = nullptr;
    std::unique_ptr<ActiveCallWatcher> calls_;

    bool mediaSetUp_ = false;
    bool progressTimer_ = false;
    bool stopProgressAtNextTick_ = false;
    bool waitingForRestart_ = false;
    int positionAtPlayingAgain_ = 0;
    int durationPolls_ = 0;
};

// Runs the dialog modally over `parent`. True when it ended with OK: the piece is in
// `destination` and *lengthSeconds holds its length (mark-out - mark-in).
bool ShowTrimDialog(const TrimDialogServices& services, WindowHandle parent,
                    std::u16string_view source, std::u16string_view destination, int volume,
                    int* lengthSeconds);

}  // namespace melodeck
