#pragma once
// The program's one top-level window (class "MELODECK"). It owns the Program (the
// settings, the library manager with the playback controller, the integration
// components), the menu bar, the two child panels and the six work views; in OnCreate
// it builds them, its own between the program's steps, in a fixed order; defers what
// needs the audio device to the first activation; saves and tears down in a fixed order
// on close. Once running it routes commands and keys to the current work view, runs the
// deferred internal actions (message 0x402) and timers, and turns the components'
// reports into screen updates.
//
// Abandon: when start-up is refused after the window exists (a higher-priority audio
// program, an audio conflict), nothing is saved on the way out.
//
// Reports: each of the five sources that report to the window (the skin holder, the
// library manager, the controller, the headset reader, the player screen) has a listener
// of its own here that reads the notification into the source's typed report and hands
// it to the window's handler for that source; every report ends by invalidating the
// window.
//
// Threads: every handler, timer and internal action on the UI thread. The report
// handlers run on the reporting thread (the library's worker, the media control's event
// thread, the Bluetooth reader): they touch only atomics, timers, the published values
// and refresh requests, and post the rest to the UI thread as internal actions. File
// changes from the notifier's thread wait in changes_ (guarded by changesMutex_) for
// message 0x8101.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/RegistryWatch.h"
#include "core/ReportListener.h"
#include "integration/CallStateListener.h"
#include "integration/RemoteControlHost.h"
#include "librarymanager/LibraryManagerHost.h"
#include "platform/canvas/Font.h"
#include "platform/notify/FileChangeNotifier.h"
#include "playback/ControllerAnswers.h"
#include "playback/PlaybackNotifications.h"
#include "screens/ScreenHost.h"
#include "shell/AppWindow.h"
#include "shell/ControllerReportQueue.h"
#include "shell/PendingMessages.h"
#include "shell/Program.h"
#include "shell/ShellServices.h"
#include "shell/TitleAnimation.h"

namespace melodeck {

class BrowserPanel;
class LanguageModule;
class LibraryManager;
class MenuBar;
class PlaybackController;
class PlayerScreen;
class CoverCache;
class WaveformCache;
namespace posix {
class CoverArtFiles;
}
class Settings;
class SkinChoice;
class StringTable;
class WorkView;
// The codes of the report sources (library/LibraryDatabase.h, screens/PlayerScreen.h,
// screens/ScreenSkinHolder.h).
enum LibraryReport : uint32_t;
enum PlayerEvent : uint32_t;
enum SkinEvent : uint32_t;

inline constexpr char16_t kMainWindowClass[] = u"MELODECK";

// Private messages besides 0x401 (registry command), 0x402 (internal action) and 0x403
// (Bluetooth state) of integration/MainWindowIds.h: reports of other threads handed
// to the UI thread.
inline constexpr uint32_t kMsgControllerEvent = 0x404;  // drains reports_
inline constexpr uint32_t kMsgCallState = 0x405;        // wParam 1 started, 0 ended
inline constexpr uint32_t kMsgHeadsetButton = 0x406;    // wParam the operation id
// The first activation's steps, run once the first frame is on the screen.
inline constexpr uint32_t kMsgFirstActivation = 0x407;
// The published values changed (volume, switches, available songs): the media-player
// service's state follows.
inline constexpr uint32_t kMsgMprisRefresh = 0x408;
// The player screen's slider seek has been made: the published position and the
// media-player service follow (a paused song publishes no position by itself).
inline constexpr uint32_t kMsgSeekDone = 0x409;
// The player menu's "Notifications" item (checked while on): the window turns them on
// and off for every view.
inline constexpr uint32_t kCommandNotifications = 5280;

// Internal actions (wParam of 0x402).
enum InternalAction : uint32_t {
    ACTION_GO_TO_ROOT = 4104,
    ACTION_NOTHING_TO_PLAY = 4105,
    ACTION_NEXT = 4106,
    ACTION_PAUSE_SILENT_START = 4107,
    ACTION_PLAY = 4109,
    ACTION_CHECK_CONTENT = 4112,
    ACTION_NOTHING_PLAYABLE = 4113,
    ACTION_PLAY_INDEX = 4114,
    ACTION_REENTER_VIEW = 4115,
    ACTION_SEEK = 4117,
    ACTION_ENABLE_WINDOW = 4120,
    ACTION_PLAY_AFTER = 4121,
    ACTION_RESTORE_BACK_KEY = 4122,
    ACTION_BLUETOOTH_RESUME = 4123,
    ACTION_APPLY_VOLUME = 4124,
    // Reports of other threads that need the current view, decided on the UI thread:
    // the queue ended (back to the browser, mode 1); the library changed (re-enter the
    // browser when it is the current view, as 4115 does).
    ACTION_QUEUE_ENDED = 4125,
    ACTION_REENTER_BROWSER = 4126,
    ACTION_MPRIS_CALLS = 4127,  // kActionMprisCalls
};

// Actions 4106, 4107 and 4114 carry the controller's chore in their argument: the index
// (4114) in the low 32 bits, the serial of the queue that asked for it in the high ones
// (0, as in an argument of the index alone: whatever queue is current).
static_assert(sizeof(intptr_t) >= 8, "the chore's two values share the argument");
inline intptr_t ChoreArgument(const playback::ChoreRequest& chore) {
    return static_cast<intptr_t>(uint64_t{chore.queue} << 32 | static_cast<uint32_t>(chore.index));
}
inline playback::ChoreRequest ChoreOfArgument(playback::Chore chore, intptr_t argument) {
    const auto bits = static_cast<uint64_t>(argument);
    return {chore, static_cast<int>(static_cast<uint32_t>(bits)),
            static_cast<uint32_t>(bits >> 32)};
}

// Timers.
enum MainTimer : uintptr_t {
    TIMER_TITLE_HOLD = 4096,
    TIMER_TITLE_ANIMATION = 4097,
    TIMER_PLAY_EVERYTHING = 4098,
    TIMER_PENDING_REQUEST = 4099,
    TIMER_POSITION = 4100,
    TIMER_PLAY_WHEN_READY = 4102,
    TIMER_FAST_SEEK_HOLD = 4103,
    // The waits of actions 4117, 4121 and 4122, which must not block the UI thread.
    TIMER_SEEK_DELAY = 4104,
    TIMER_PLAY_AFTER_DELAY = kTimerPlayAfter,  // 4105
    TIMER_BACK_KEY_DELAY = 4106,
};

class MainWindow final : public AppWindow,
                         public ScreenHost,
                         public RemoteControlHost,
                         public LibraryManagerHost,
                         public CallStateListener,
                         public FileChangeSink {
  public:
    MainWindow(const WindowInitBlock& init, ShellServices services);
    ~MainWindow() override;

    // --- For the work views ---------------------------------------------------------
    bool SwitchWorkView(WorkView* view, bool usePrevious, int mode, intptr_t data);
    WorkView* CurrentView() const { return current_; }
    WorkView* View(int number) const;
    const std::u16string& Title() const { return title_; }
    void ShowPanels(bool player);
    void SaveBrowsePosition();
    void ShowAbout();

    // --- ScreenHost -----------------------------------------------------------------
    WindowHandle MainWindowHandle() const override { return Window(); }
    MenuBar* CurrentMenuBar() override { return menuBar_.get(); }
    // Creates the menu bar of this resource unless it is the current one.
    MenuBar* CreateMenuBar(uint32_t resourceId) override;
    void SetTitle(std::u16string_view text) override;
    bool SwitchToView(int number, bool usePrevious, int mode, intptr_t data) override;
    int CurrentViewNumber() const override;
    // Timer 4100: 300 ms, 100 ms during a fast seek.
    void SetPositionTimerPeriod(uint32_t periodMs) override;
    void OpenRingtoneScreen(std::u16string_view path) override;
    // Queues a message box and shows it when the program is in the foreground.
    void QueueMessage(uint32_t captionId, uint32_t textId, uint32_t style);
    void InvalidateAll();

    // --- RemoteControlHost: WindowControl, PlayerScreenControl, LibraryControl,
    // ActionScheduler ----------------------------------------------------------------
    void DismissOwnDialogs() override;
    void RefreshPlayer() override;
    void ShowPosition(int seconds) override;
    void PlayerPlayPause() override;
    void PlayerStartFastForward() override;
    void PlayerStartRewind() override;
    void PlayerEndScan() override;
    void OpenMusicPortal() override;
    void SetInCall(bool inCall) override;
    bool IsActive() override { return active_; }
    void SetPanelsActive(bool on) override;
    void RaiseWindow() override;
    void CloseProgram() override;
    void SetTimer(uint32_t id, uint32_t periodMs) override { StartTimer(id, periodMs); }
    void KillTimer(uint32_t id) override { StopTimer(id); }
    void PostAction(uint32_t action, intptr_t argument = 0) override;
    void SetPendingSeek(int seconds) override { pendingSeek_ = seconds; }
    bool HasAnySongs() override;
    bool IsLibraryBusy() override { return libraryBusy_; }
    bool HasContentAtCurrentLevel() override;
    void PlayAll(int switchFlag) override;
    void ReenterBrowser() override;

    // --- State ----------------------------------------------------------------------
    Settings* GetSettings() const { return program_.GetSettings(); }
    StringTable& Strings() const { return program_.Strings(); }
    SkinChoice& Skins() const { return program_.Skins(); }
    LibraryManager* Library() const { return program_.Library(); }
    PlaybackController* Controller() const { return program_.Controller(); }
    PlayerScreen* Player() const { return player_.get(); }
    BrowserPanel* Browser() const { return browser_.get(); }
    bool InCall() const { return inCall_; }
    bool IsAbandoned() const { return program_.IsAbandoned(); }
    // Why the window could not start, for a user who sees no window otherwise; empty
    // after a good start. In English: the texts of the language module may be the
    // very thing that is missing.
    const std::u16string& StartFailure() const { return startFailure_; }
    InformationValues& Published() { return program_.Published(); }
    int TitleHeight() const { return titleHeight_; }
    bool TimerRunning(uintptr_t id) const;
    // A message box now (the toolkit's, or the one ShellServices names).
    void ShowMessage(const std::u16string& text, const std::u16string& caption, uint32_t style);
    // String 200 of the module, "Load RC fail" when it has none.
    static std::u16string TitleFrom(const LanguageModule* module);

    // --- Interfaces -----------------------------------------------------------------
    int BrowserPageRows() override;
    void ShowPlayerScreen() override;
    void OnCallStarted() override;
    void OnCallEnded() override;
    void OnFileChange(const FileChange& change) override;

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  protected:
    int OnCreate() override;
    int OnDestroy() override;
    int OnSize(uint32_t type, int width, int height) override;
    int OnCommand(uint32_t id, uint32_t code, intptr_t sender) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    int OnChar(char16_t unit) override;
    int OnPaint(PaintContext& paint) override;
    int OnLButtonDown(uintptr_t keys, int x, int y) override;
    int OnLButtonUp(uintptr_t keys, int x, int y) override;
    int OnTimer(uintptr_t id) override;
    int OnHotKey(uint32_t key, uint32_t modifiers, uintptr_t wParam) override;
    int OnActivate(uint32_t state, uint32_t minimised, intptr_t other) override;
    int OnHelp() override;
    int OnClose() override;

  private:
    bool Build();
    bool EndOwnDialogs();  // true when one was open
    void FailStart();
    // Keeps the first reason of a failed start; returns false for Build to return.
    bool StartFails(std::u16string reason);
    bool TakeKeyDown(uint32_t key, intptr_t data);
    bool TakeKeyUp(uint32_t key);
    void FirstActivation();
    void LayOutTitleBar();
    void RunAction(uint32_t action, intptr_t argument);
    // The components' reports, on the reporting thread.
    void OnSkinEvent(SkinEvent event);
    void OnLibraryEvent(LibraryReport report);
    void OnControllerEvent(const playback::ControllerReport& report);
    void OnHeadsetButton(uint32_t operation);
    void OnPlayerEvent(PlayerEvent event);
    // The handler of a report source's listener: `handle`, then the window is
    // invalidated.
    auto Redrawing(auto handle);
    // The screens follow a controller report, on the UI thread (through reports_).
    void HandleControllerEvent(uint32_t code, const std::u16string* path,
                               const playback::ChoreRequest& chore);
    void MarkNowPlaying();
    void FirstActivationRefused();
    void StartTimer(uintptr_t id, uint32_t periodMs);
    void StopTimer(uintptr_t id);
    void HandleFileChange();
    std::u16string Text(uint32_t id) const;
    // The text of `id` with its "%s" replaced by `value`.
    std::u16string TextWith(uint32_t id, std::u16string_view value) const;

    ShellServices services_;
    // Built with the window object.
    std::unique_ptr<RegistryWatch> registryWatch_;
    std::unique_ptr<PendingMessages> pending_;
    TitleAnimation animation_;
    ControllerReportQueue reports_;
    // The listeners of the report sources, destroyed after the sources.
    ReportListener<SkinEvent> skinReports_;
    ReportListener<LibraryReport> libraryReports_;
    ReportListener<playback::ControllerReport> controllerReports_;
    ReportListener<uint32_t> headsetReports_;  // the operation id
    ReportListener<PlayerEvent> playerReports_;
    // The program's parts; destroyed after the window's own, which point into them.
    Program program_;

    // Built in OnCreate, in this order.
    // The songs' waveforms for the trim dialog, kept while the program runs.
    std::unique_ptr<WaveformCache> waveforms_;
    bool ringtoneOpen_ = false;  // the ringtone screen runs (its own modal loop)
    std::unique_ptr<MenuBar> menuBar_;
    std::unique_ptr<BrowserPanel> browser_;
    // The songs' covers: the player shows them, the media-player service publishes them.
    std::unique_ptr<posix::CoverArtFiles> coverArt_;
    std::unique_ptr<CoverCache> covers_;
    std::unique_ptr<PlayerScreen> player_;
    std::unique_ptr<FileChangeNotifier> notifier_;
    std::thread notifierStart_;  // sets the watches up off the UI thread
    std::array<std::unique_ptr<WorkView>, 6> views_;

    WorkView* current_ = nullptr;
    // By virtual key: the view that took the key's first press (see TakeKeyDown).
    std::array<WorkView*, 256> keyOwners_{};
    std::u16string title_;
    int titleHeight_ = 20;
    int width_ = 0;
    int height_ = 0;
    Colour titleColour_ = 0;
    Colour editTitleColour_ = 0;
    Font titleFont_;
    bool titleFontRead_ = false;
    std::atomic<bool> libraryBusy_{false};
    std::atomic<int> busyStarts_{0};
    bool stylusOnTitle_ = false;
    bool active_ = false;
    std::atomic<bool> inCall_{false};
    std::atomic<int> pendingSeek_{-1};
    std::atomic<bool> pauseAfterSeek_{false};
    int seekTarget_ = 0;
    std::array<std::atomic<bool>, 11> timers_{};  // by id - 4096
    bool closing_ = false;
    int closesPutOff_ = 0;  // closes posted again until a view's dialog had unwound
    std::u16string startFailure_;
    bool firstActivationPosted_ = false;
    bool backKeyRestorePosted_ = false;

    std::mutex changesMutex_;
    std::deque<FileChange> changes_;  // guarded by changesMutex_
};

}  // namespace melodeck
