// What the main window does later and on its own: the internal actions of message
// 0x402, the timers, the components' reports, the file changes and what the remote
// paths ask of the window.
#include "integration/BluetoothRoute.h"
#include "integration/CallPause.h"
#include "integration/ExternalCommands.h"
#include "integration/HeadsetButtons.h"
#include "integration/MprisBridge.h"
#include "integration/RemoteMessages.h"
#include "integration/SongNotifier.h"
#include "integration/StatePublisher.h"
#include "library/FileChangeRouter.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/LibraryManager.h"
#include "platform/window/MenuBar.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"
#include "screens/BrowserPanel.h"
#include "screens/BrowserViewHandler.h"
#include "screens/CoverCache.h"
#include "screens/PlayerControls.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"
#include "shell/BrowserView.h"
#include "shell/MainWindow.h"
#include "shell/WorkView.h"

namespace melodeck {
namespace {

constexpr uint32_t kCaptionPlayback = 215;
constexpr uint32_t kTextNothingToPlay = 216;
constexpr uint32_t kTextNoSongs = 241;
constexpr uint32_t kTextSongUnplayable = 251;

// Timer 4099: song requests that follow the first of a burst closer together than this
// cost one switch together.
constexpr uint32_t kCoalescingWindowMs = 100;

// Index into timers_: id 4104 gives slot 8, and the highest id, 4106, gives 10, the last of the 11
// slots. The subtraction is unsigned, so an id below 4096 would wrap to a huge number; callers
// test the lower bound first.
std::size_t Slot(uintptr_t id) {
    return static_cast<std::size_t>(id - TIMER_TITLE_HOLD);
}

}  // namespace

// ---- timers ----

bool MainWindow::TimerRunning(uintptr_t id) const {
    // The order of the tests matters: timers_ is read only once the id is known to lie in 4096 to
    // 4106. The slots are atomic, so other threads may ask as well.
    return id >= TIMER_TITLE_HOLD && Slot(id) < timers_.size() && timers_[Slot(id)];
}

// Also called from the library's worker. Ids outside the range of timers_ are ignored.
void MainWindow::StartTimer(uintptr_t id, uint32_t periodMs) {
    if (id < TIMER_TITLE_HOLD || Slot(id) >= timers_.size()) return;
    // Set before the system timer starts, because OnTimer discards a tick whose flag is not set.
    timers_[Slot(id)] = true;
    System().SetTimer(Window(), id, periodMs);
}

void MainWindow::StopTimer(uintptr_t id) {
    if (id < TIMER_TITLE_HOLD || Slot(id) >= timers_.size()) return;
    // The exchange lets just one of several callers go on to kill the timer, and makes stopping a
    // timer that is not running harmless.
    if (!timers_[Slot(id)].exchange(false)) return;
    System().KillTimer(Window(), id);
}

void MainWindow::SetPositionTimerPeriod(uint32_t ms) {
    if (StatePublisher* publisher = program_.Publisher()) publisher->SetPositionPeriod(ms);
}

int MainWindow::OnTimer(uintptr_t id) {
    if (!current_ || !TimerRunning(id)) return 0;
    switch (id) {
        case TIMER_TITLE_HOLD:
            if (stylusOnTitle_) {
                stylusOnTitle_ = false;
                PostAction(ACTION_GO_TO_ROOT);
            }
            StopTimer(id);
            break;
        case TIMER_TITLE_ANIMATION: {
            animation_.Advance();
            const Rect bounds = animation_.Bounds();
            System().InvalidateRect(Window(), &bounds);
            break;
        }
        case TIMER_PLAY_EVERYTHING:
            program_.Commands()->OnPlayAllPreparedTimer();
            break;
        case TIMER_PENDING_REQUEST:
            if (!program_.Answers()->Run({playback::Chore::ProcessPending})) StopTimer(id);
            break;
        case TIMER_POSITION:
            program_.Publisher()->OnPositionTimer();
            if (MprisBridge* mpris = program_.Mpris()) mpris->Refresh();
            break;
        case TIMER_PLAY_WHEN_READY:
            program_.Remote()->OnPlayAllNowTimer();
            break;
        case TIMER_FAST_SEEK_HOLD:
            program_.Remote()->OnFastSeekHoldTimer();
            break;
        case TIMER_SEEK_DELAY:
            StopTimer(id);
            Controller()->Seek(seekTarget_);
            Controller()->SetStartPosition(-1);
            if (pauseAfterSeek_.exchange(false)) PostAction(ACTION_PAUSE_SILENT_START);
            break;
        case TIMER_PLAY_AFTER_DELAY:
            program_.Bluetooth()->OnPlayAfterTimer();
            break;
        case TIMER_BACK_KEY_DELAY:
            StopTimer(id);
            PostAction(ACTION_RESTORE_BACK_KEY);
            break;
        case kTimerSongNotice:
            program_.Songs()->OnCoverWaitOver();
            break;
        default:
            return 0;
    }
    return 1;
}

// ---- internal actions ----

void MainWindow::RunAction(uint32_t action, intptr_t argument) {
    switch (action) {
        case ACTION_GO_TO_ROOT:
            static_cast<BrowserView*>(View(WORK_VIEW_BROWSER))->Handler().GoToRoot();
            InvalidateAll();
            break;
        case ACTION_NOTHING_TO_PLAY:
            QueueMessage(kCaptionPlayback, kTextNothingToPlay, MB_ICONEXCLAMATION);
            break;
        case ACTION_NEXT:
            program_.Answers()->Run(ChoreOfArgument(playback::Chore::GoOn, argument));
            break;
        case ACTION_PAUSE_SILENT_START:
            if (program_.Answers()->Run(
                    ChoreOfArgument(playback::Chore::PauseSilentStart, argument)))
                RefreshPlayer();
            break;
        case ACTION_PLAY:
            Controller()->Play();
            break;
        case ACTION_CHECK_CONTENT:
            if (HasContentAtCurrentLevel()) {
                if (!Controller()->HasPlayableSongs()) program_.Publisher()->PublishNothingQueued();
            } else {
                Controller()->ClearQueue();
                program_.Publisher()->PublishNothingQueued();
                SwitchToView(WORK_VIEW_BROWSER, false, kEnterPlain, 0);
                QueueMessage(kCaptionPlayback, kTextNoSongs, MB_ICONEXCLAMATION);
            }
            if (MprisBridge* mpris = program_.Mpris())
                mpris->Refresh();  // whether anything can play
            break;
        case ACTION_NOTHING_PLAYABLE:
            DismissOwnDialogs();
            QueueMessage(kCaptionPlayback, kTextNothingToPlay, MB_ICONEXCLAMATION);
            if (current_ == View(WORK_VIEW_BROWSER)) current_->Enter(kEnterPlain, 0);
            SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
            break;
        case ACTION_PLAY_INDEX:
            program_.Answers()->Run(ChoreOfArgument(playback::Chore::PlayIndex, argument));
            break;
        case ACTION_REENTER_VIEW:
            current_->Enter(kEnterPlain, 0);
            break;
        case ACTION_SEEK:
            seekTarget_ = static_cast<int>(argument);
            StartTimer(TIMER_SEEK_DELAY, 300);
            break;
        case ACTION_ENABLE_WINDOW:
            System().EnableWindow(Window(), true);
            break;
        case ACTION_PLAY_AFTER:
            program_.Bluetooth()->OnPlayAfter(static_cast<int>(argument));
            break;
        case ACTION_RESTORE_BACK_KEY:
            // Given back on the second pass, about 500 ms later, so that the Back press
            // that led to the root is not taken by the shell as well; only while the
            // library's root is still shown (a quick user may have gone on to a view
            // that takes the Back key by then).
            if (!backKeyRestorePosted_) {
                backKeyRestorePosted_ = true;
                StartTimer(TIMER_BACK_KEY_DELAY, 500);
            } else {
                backKeyRestorePosted_ = false;
                if (menuBar_ && current_ == View(WORK_VIEW_BROWSER) &&
                    Library()->CurrentDepth() == 0) {
                    menuBar_->OverrideBackKey(false);
                }
            }
            break;
        case ACTION_BLUETOOTH_RESUME:
            program_.Bluetooth()->OnResume();
            break;
        case ACTION_APPLY_VOLUME:
            program_.Answers()->Run({playback::Chore::ApplyVolume});
            break;
        case ACTION_QUEUE_ENDED:
            SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
            break;
        case ACTION_REENTER_BROWSER:
            if (current_ == View(WORK_VIEW_BROWSER)) current_->Enter(kEnterPlain, 0);
            break;
        case ACTION_MPRIS_CALLS:
            if (MprisBridge* mpris = program_.Mpris()) mpris->RunSubmitted();
            break;
        default:
            break;
    }
}

// ---- component reports ----

void MainWindow::OnSkinEvent(SkinEvent event) {
    if (event != SKIN_EVENT_CHANGED) return;
    LayOutTitleBar();
    if (browser_) {
        System().MoveWindow(
            browser_->Window(),
            Rect::FromSize(0, titleHeight_, width_,
                           height_ - titleHeight_ - (menuBar_ ? menuBar_->Height() : 0)));
    }
}

// On the library's worker: flags and timers here, what depends on the view later.
void MainWindow::OnLibraryEvent(LibraryReport report) {
    switch (report) {
        case LIBRARY_UPDATE_STARTED:
            libraryBusy_ = true;
            StartTimer(TIMER_TITLE_ANIMATION, 300);
            if (++busyStarts_ == 2) PostAction(ACTION_REENTER_BROWSER);
            break;
        case LIBRARY_UPDATE_FINISHED:
        case LIBRARY_PLAYLISTS_CHANGED:
            libraryBusy_ = false;
            StopTimer(TIMER_TITLE_ANIMATION);
            PostAction(ACTION_REENTER_BROWSER);
            if (report == LIBRARY_UPDATE_FINISHED) PostAction(ACTION_CHECK_CONTENT);
            break;
        default:
            break;
    }
}

// On the reader's thread: the button is carried out on the UI thread.
void MainWindow::OnHeadsetButton(uint32_t operation) {
    System().PostMessage(Window(), kMsgHeadsetButton, operation, 0);
}

void MainWindow::OnPlayerEvent(PlayerEvent event) {
    switch (event) {
        case PLAYER_EVENT_MENU:
            if (current_) current_->RefreshMenu(0);
            break;
        case PLAYER_EVENT_COVER:
            if (player_->ShownCover()) {
                const std::string& art = player_->ShownCover()->artPath;
                if (program_.Mpris()) program_.Mpris()->SetCoverArt(player_->ShownPath(), art);
                if (program_.Songs()) program_.Songs()->OnCover(player_->ShownPath(), art);
            }
            break;
        case PLAYER_EVENT_SEEK:
            if (CallPause* pause = program_.Pause()) pause->ForgetSavedPosition();
            // After the screen's seek, which follows this report.
            System().PostMessage(Window(), kMsgSeekDone, 0, 0);
            break;
        default:
            break;
    }
}

// The browser marks the playing song only in the list the queue was built from.
void MainWindow::MarkNowPlaying() {
    if (!browser_) return;
    std::u16string path;
    if (Library()->IsPlayingPath() && Controller()->GetCurrentPath(&path)) {
        browser_->SetNowPlayingMark(path, Controller()->GetCurrentIndex());
    } else {
        browser_->ClearNowPlayingMark();
    }
}

void MainWindow::OnControllerEvent(const playback::ControllerReport& report) {
    // The published values and the kept values of the answers follow at once, on the
    // reporting thread; the screens are brought up to date on the UI thread.
    program_.Publisher()->OnControllerEvent(report);
    const playback::ChoreRequest chore = program_.Answers()->Note(report);
    reports_.Report(report.code, report.path, chore, System().IsUiThread());
}

void MainWindow::HandleControllerEvent(uint32_t code, const std::u16string* path,
                                       const playback::ChoreRequest& chore) {
    using namespace playback;
    if (closing_) return;
    switch (code) {
        case kNothingPlayable:
            // Best effort: the records are written again at the close.
            if (LibraryDatabase* database = Library()->Database()) (void)database->SaveCaches();
            Library()->MarkAllViewsStale();
            PostAction(ACTION_NOTHING_PLAYABLE);
            break;
        case kSongChanged:
            // First: the player screen reports a cover the cache knows at once.
            if (SongNotifier* songs = program_.Songs(); songs && path)
                songs->OnSong(*path, player_ != nullptr);
            if (player_ && path) player_->SetItem(*path);
            MarkNowPlaying();
            if (browser_) browser_->Invalidate();
            break;
        case kChangeRequested: {
            // The timer is the coalescing window: the request that opens it is carried
            // out at once, and the ones within it (each restarting it) together when it
            // expires. It is started first, so that a request made while this one is
            // carried out (a missing song skipped) waits for the window.
            const bool open = TimerRunning(TIMER_PENDING_REQUEST);
            StartTimer(TIMER_PENDING_REQUEST, kCoalescingWindowMs);
            if (!open) program_.Answers()->Run(chore);
            break;
        }
        case kStartIndex:
            PostAction(ACTION_PLAY_INDEX, ChoreArgument(chore));
            break;
        case kSilentStartPlays:
            PostAction(ACTION_PAUSE_SILENT_START, ChoreArgument(chore));
            break;
        case kSongEndedGoOn:
            PostAction(ACTION_NEXT, ChoreArgument(chore));
            break;
        case kMediaOpened:
            if (player_) player_->Refresh(PLAYER_REFRESH_ALL);
            MarkNowPlaying();
            if (browser_ && current_ == View(WORK_VIEW_BROWSER)) browser_->Invalidate();
            break;
        case kDurationChanged:
            if (player_) player_->Refresh(PLAYER_REFRESH_ALL);  // the slider's range
            break;
        case kPlaying: {
            const int seek = pendingSeek_.exchange(-1);
            if (seek != -1) PostAction(ACTION_SEEK, seek);
            RefreshPlayer();
            if (player_) player_->SetPositionDisplay(true);
            break;
        }
        case kPaused:
        case kStopped:
            RefreshPlayer();
            if (player_) player_->SetPositionDisplay(false);
            break;
        case kSeekToStart:
            pauseAfterSeek_ = true;
            break;
        case kQueueEnded:
            PostAction(ACTION_QUEUE_ENDED);
            break;
        case kVolumeRequest:
            PostAction(ACTION_APPLY_VOLUME);
            break;
        case kSwitchesChanged:
            RefreshPlayer();
            if (current_) current_->RefreshMenu(0);
            break;
        case kSongUnplayable:
            // Said once for each file the queue gives up on (stderr has the reason).
            if (path) {
                const std::u16string name = path->substr(path->find_last_of(u'\\') + 1);
                pending_->Queue(TextWith(kTextSongUnplayable, name), Text(kCaptionPlayback),
                                MB_ICONEXCLAMATION);
                pending_->Flush();
            }
            break;
        default:
            break;
    }
    if (MprisBridge* mpris = program_.Mpris()) mpris->OnControllerEvent(code);
}

// ---- calls and the headset ----

void MainWindow::OnCallStarted() {
    System().PostMessage(Window(), kMsgCallState, 1, 0);
}

void MainWindow::OnCallEnded() {
    System().PostMessage(Window(), kMsgCallState, 0, 0);
}

// ---- what the remote paths ask of the window ----

void MainWindow::RefreshPlayer() {
    // Like the other requests to the player below, this does nothing while the player screen does
    // not exist.
    if (player_) player_->Refresh(PLAYER_REFRESH_NO_ITEM);
}

void MainWindow::ShowPosition(int seconds) {
    if (player_) player_->ShowPosition(seconds);
}

void MainWindow::PlayerPlayPause() {
    // Goes through the screen's own controls rather than straight to the controller.
    if (player_) player_->Controls().PlayPause();
}

void MainWindow::PlayerStartFastForward() {
    if (player_) player_->Controls().StartFastForward();
}

void MainWindow::PlayerStartRewind() {
    if (player_) player_->Controls().StartRewind();
}

void MainWindow::PlayerEndScan() {
    if (player_) player_->Controls().StopFastSeek();
}

void MainWindow::OpenMusicPortal() {
    if (player_) player_->Controls().OpenMusicPortal(Window());
}

void MainWindow::SetInCall(bool inCall) {
    // Kept even without a player screen, so InCall() answers correctly during start-up.
    inCall_ = inCall;
    if (player_) player_->SetInCall(inCall);
}

void MainWindow::SetPanelsActive(bool on) {
    if (player_) player_->SetActive(on);
    if (browser_) browser_->SetActive(on);
}

bool MainWindow::HasAnySongs() {
    KeyedList* all = Library() ? Library()->AllSongsItems() : nullptr;
    return all && all->Count() > 0;
}

// Counted afresh: a level the browser has not shown since the start (in player mode)
// is not loaded yet. The root's fixed rows are no songs: without a song in the library
// there is nothing at any level.
bool MainWindow::HasContentAtCurrentLevel() {
    return HasAnySongs() && Library()->ItemCount(true) > 0;
}

void MainWindow::PlayAll(int switchFlag) {
    Library()->PlayAll(switchFlag != 0);
}

void MainWindow::ReenterBrowser() {
    // Enters the view at once instead of posting, so it must be called on the UI thread.
    if (current_ && current_ == View(WORK_VIEW_BROWSER)) current_->Enter(kEnterPlain, 0);
}

// ---- file changes ----

void MainWindow::OnFileChange(const FileChange& change) {
    {
        std::lock_guard lock(changesMutex_);
        // One message is posted for each queued change, which matches HandleFileChange taking one
        // change per message.
        changes_.push_back(change);
    }
    System().PostMessage(Window(), kFileChangeMessage, 0, 0);
}

void MainWindow::HandleFileChange() {
    FileChange change;
    {
        std::lock_guard lock(changesMutex_);
        if (changes_.empty()) return;
        change = std::move(changes_.front());
        changes_.pop_front();
    }
    LibraryDatabase* database = Library() ? Library()->Database() : nullptr;
    if (!database) return;
    RouteFileChange(*database, change, [this] { OnLibraryEvent(LIBRARY_UPDATE_STARTED); });
}

}  // namespace melodeck
