/*
 * Runs the modal trim dialog, from the window and skin to the saved piece. Initialise connects the
 * skin's slider and items, the preview player and three key-handling states; WindowProc then
 * routes keys, pointer events, timers and posted media messages to them. Controls and the preview
 * report back through OnNotify, which updates the texts and timers. TearDown may run while the
 * modal loop or a message box is still active, so handlers test slider_, preview_ or current_
 * before using them. A nonzero result_ marks the end of the dialog.
 */
#include "ringtone/dialog/CTrimDialog.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/media/MediaPlayerControl.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/ModalOwner.h"
#include "platform/window/ProgressPopup.h"
#include "ringtone/dialog/ActiveCallWatcher.h"
#include "ringtone/dialog/CMarkInState.h"
#include "ringtone/dialog/CMarkOutState.h"
#include "ringtone/dialog/CPlayState.h"
#include "ringtone/dialog/RingtonePaths.h"
#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/dialog/TrimPieceWriter.h"
#include "ringtone/dialog/TrimPreviewPlayer.h"
#include "ringtone/dialog/WaveformCache.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/CBmpStatic.h"
#include "ringtone/skin/WindowTrimHost.h"

namespace melodeck {
namespace {

// How long the dialog waits for a duration the control learns only after it plays.
constexpr int kDurationPolls = 30;
constexpr uint32_t kDurationPollMs = 100;

// The user-interface language ("MUI" "CurLang"), which picks the skin's fonts; the
// language of the texts where it cannot be read.
uint16_t UserInterfaceLanguage(const TrimDialogServices& services) {
    // Only values from 1 to 0xFFFF are taken, because the result is narrowed to 16 bits; 0 or
    // anything larger falls back to the text language.
    uint32_t language = 0;
    if (services.registry &&
        services.registry->QueryDword(RegRoot::CurrentUser, u"MUI", u"CurLang", &language) &&
        language > 0 && language <= 0xFFFF) {
        return static_cast<uint16_t>(language);
    }
    return services.languageId;
}

}  // namespace

// The system and files pointers are dereferenced here, so both must be set. lengthSeconds may be
// null and is written only after a successful save.
CTrimDialog::CTrimDialog(const TrimDialogServices& services, std::u16string_view source,
                         std::u16string_view destination, int volume, int* lengthSeconds)
    : services_(services),
      system_(*services.system),
      source_(source),
      destination_(destination),
      volume_(volume),
      length_(lengthSeconds),
      container_(*services.files) {}

// Timers and the preview are stopped while the window still exists. WM_DESTROY sets window_ to 0,
// so a window that has already gone is not destroyed again.
CTrimDialog::~CTrimDialog() {
    TearDown();
    if (window_ != 0) system_.DestroyWindow(window_);
}

// A missing language module or string yields an empty text instead of a failure.
std::u16string CTrimDialog::Text(uint32_t id) const {
    const std::u16string* text = services_.language ? services_.language->String(id) : nullptr;
    return text ? *text : std::u16string();
}

// A failed Initialise releases its parts at once, but the window itself stays until the
// destructor.
bool CTrimDialog::Create(WindowHandle owner) {
    WindowCreateInfo info;
    info.className = u"Dialog";
    info.title = Text(IDS_TRIM_CAPTION);
    info.style = WS_POPUP | WS_VISIBLE;
    info.parent = owner;
    info.procedure = this;
    window_ = system_.CreateWindow(info);
    if (window_ == 0) return false;
    if (!Initialise()) {
        TearDown();
        return false;
    }
    return true;
}

// Builds the parts in the order of their dependencies: the skin supplies the controls, the player
// needs the window, and the states need both. Each false return relies on Create to call TearDown
// for whatever was built so far.
bool CTrimDialog::Initialise() {
    if (services_.language) {
        if (const MenuBarResource* keys = services_.language->MenuBar(IDM_TRIM_SOFTKEYS)) {
            menuBar_ = std::make_unique<MenuBar>(system_, window_, *keys);
            menuBar_->OverrideBackKey(true);
        }
    }
    const Size screen = system_.ScreenSize();
    // A square of the longer side fits both orientations: a 240 x 320 screen gets 320 x 320.
    // WM_SIZE therefore only lays out the skin again and leaves the bitmap alone.
    const int side = std::max(screen.width, screen.height);
    if (!offscreen_.Resize(side, side, 0)) return false;

    host_ = std::make_unique<WindowTrimHost>(system_, window_);
    const std::u16string skin = services_.skinPath.empty() ? kTrimSkinPath : services_.skinPath;
    if (!container_.LoadTrimSkin(host_.get(), UserInterfaceLanguage(services_), skin)) return false;
    container_.Relayout(screen.width, screen.height);
    slider_ = container_.FindAs<CBmpSlider>(TRIM_ID_SLIDER);
    items_ = container_.FindAs<CBmpSelection>(TRIM_ID_ITEMS);
    // The three items correspond to the three states, and a selected item's number is used as the
    // index into states_.
    if (!slider_ || !items_ || items_->Count() < 3) return false;
    SetStatic(TRIM_ID_TITLE, TitleOf(destination_));
    items_->SetItemText(TRIM_ITEM_PLAY, 0, Text(IDS_TRIM_PLAY));
    items_->SetItemText(TRIM_ITEM_MARK_IN, 0, Text(IDS_TRIM_MARK_IN));
    items_->SetItemText(TRIM_ITEM_MARK_OUT, 0, Text(IDS_TRIM_MARK_OUT));

    // A supplied factory takes precedence; the GStreamer player is the default.
    std::unique_ptr<MediaPlayerControl> control = services_.createPlayer
                                                      ? services_.createPlayer()
                                                      : GstMediaPlayerFactory(*services_.files)();
    preview_ = std::make_unique<TrimPreviewPlayer>(std::move(control), system_, window_);
    preview_->SetVolume(volume_);
    if (!preview_->Initialise() || !preview_->Open(source_)) return false;

    // The states receive plain pointers to the controls and the preview, so they must not outlive
    // them.
    const TrimStateParts parts{this, slider_, items_, preview_.get()};
    states_[TRIM_ITEM_PLAY] = std::make_unique<CPlayState>(parts);
    states_[TRIM_ITEM_MARK_IN] = std::make_unique<CMarkInState>(parts);
    states_[TRIM_ITEM_MARK_OUT] = std::make_unique<CMarkOutState>(parts);
    current_ = states_[TRIM_ITEM_PLAY].get();

    // The language lookup can do without a registry, but the call watcher cannot, so the dialog
    // does not open without one.
    if (!services_.registry) return false;
    calls_ = std::make_unique<ActiveCallWatcher>(*services_.registry);
    return calls_->Register(system_, window_, TRIM_MSG_CALL_CHANGED);
}

// Returns null for an item number outside 0 to 2.
const CState* CTrimDialog::StateOfItem(int item) const {
    return item >= 0 && item < 3 ? states_[item].get() : nullptr;
}

std::u16string CTrimDialog::TextOf(int controlId) const {
    auto* text = container_.FindAs<CBmpStatic>(controlId);
    return text ? text->Text() : std::u16string();
}

void CTrimDialog::SetStatic(int id, std::u16string_view text) {
    if (auto* control = container_.FindAs<CBmpStatic>(id)) control->SetText(text);
}

// All states share one timer id. Setting it again replaces the earlier period, so a key repeat and
// a delayed restart cannot both be pending.
void CTrimDialog::SetStateTimer(uint32_t periodMs) {
    system_.SetTimer(window_, TRIM_TIMER_STATE, periodMs);
}

void CTrimDialog::KillStateTimer() {
    system_.KillTimer(window_, TRIM_TIMER_STATE);
}

void CTrimDialog::Beep() {
    system_.MessageBeep(MB_ICONASTERISK);
}

// Tears down before result_ is set. A result of 0 means the dialog is still running, which
// WM_DESTROY relies on.
void CTrimDialog::End(int result) {
    TearDown();
    result_ = result;
}

// Teardown keeps the window (the owner of the modal loop destroys it) but stops
// everything that could still post to it or play.
void CTrimDialog::TearDown() {
    if (window_ != 0) {
        for (uintptr_t id :
             {TRIM_TIMER_PROGRESS, TRIM_TIMER_STATE, TRIM_TIMER_RESTART, TRIM_TIMER_DURATION}) {
            system_.KillTimer(window_, id);
        }
    }
    // Goes first among the parts: its destruction waits for a running callback, and that callback
    // posts to this window.
    calls_.reset();
    // The player is closed but the object is kept, so a non-null preview_ does not mean the dialog
    // is still alive.
    if (preview_) preview_->Close();
    current_ = nullptr;
    // The states go before the container is cleared, because they point to its controls.
    for (auto& state : states_) state.reset();
    // A null slider_ is the sign of a finished teardown that other handlers look for. Repeating
    // the teardown is harmless to these members.
    slider_ = nullptr;
    items_ = nullptr;
    container_.Clear();
    offscreen_.Resize(0, 0);
}

void CTrimDialog::OnCancel() {
    End(IDCANCEL);
}

// Stops the preview, asks, writes the piece and closes only on success. After a failed write the
// dialog stays open with its marks, so the user can try again.
void CTrimDialog::OnOk() {
    if (!slider_ || !preview_) return;
    // Sent rather than posted, so the preview has been stopped before the question appears.
    system_.SendMessage(window_, TRIM_MSG_STOP, 0, 0);
    if (MessageBox(system_, window_, Text(IDS_TRIM_SAVE_QUESTION), Text(IDS_TRIM_CAPTION),
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    if (!slider_) return;  // the dialog was torn down meanwhile (a media error)
    // Read once, so the written piece and the reported length come from the same marks.
    const int in = slider_->MarkIn();
    const int out = slider_->MarkOut();
    const int duration = slider_->Maximum();
    bool written = false;
    {
        // The block ends the popup's life before a failure message can appear.
        ProgressPopup progress(system_, window_, Text(IDS_TRIM_SAVING));
        progress.Show(Text(IDS_TRIM_SAVING), {}, 0);
        system_.SetWaitCursor(true);
        // Paints the popup now, because the write below keeps this thread busy until it ends.
        system_.UpdateAll();
        written = WriteTrimPiece(*services_.files, source_, destination_, in, out, duration);
        system_.SetWaitCursor(false);
    }
    if (!written) {
        diag::Trace("CTrimDialog::OnOk: the piece could not be written");
        MessageBox(system_, window_, Text(IDS_TRIM_SAVE_FAILED), Text(IDS_TRIM_CAPTION),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Marks at 12 and 42 report 30 seconds.
    if (length_) *length_ = out - in;
    End(IDOK);
}

// Composes the update rectangle in the offscreen bitmap and copies it in one step, so no
// half-drawn state shows. The clip keeps controls that overlap the rectangle from drawing outside
// it.
void CTrimDialog::OnPaint() {
    PaintContext paint(system_, window_);
    const Rect& update = paint.rect();
    if (update.IsEmpty()) return;
    offscreen_.SetClip(update);
    offscreen_.Fill(update, 0);
    container_.Draw(offscreen_, update);
    offscreen_.ResetClip();
    paint.canvas().Blit(offscreen_.GetBitmap(), update, Point{update.left, update.top});
}

// The old state is reset first, so its timer and held key do not carry over to the new one. An
// item number outside the range keeps the current state.
void CTrimDialog::SelectState(int item) {
    if (current_) current_->Reset();
    if (item >= 0 && item < 3) current_ = states_[item].get();
}

void CTrimDialog::OnKeyDown(uint32_t key, intptr_t keyData) {
    if (!current_) return;
    // The container sees the key first; a key it consumes does not reach the state.
    if (container_.OnKeyDown(key, keyData)) return;
    const int press = (keyData & kKeyRepeatBit) ? 2 : 1;
    switch (key) {
        case VK_RETURN:
            // Enter, Left and Right presses are ignored while a restart is pending, so they cannot
            // disturb the wait.
            if (!waitingForRestart_) current_->OnActionKey(true, press);
            break;
        case VK_ESCAPE:
            OnCancel();
            break;
        case VK_LEFT:
            if (!waitingForRestart_) current_->OnLeftKey(true, press);
            break;
        case VK_RIGHT:
            if (!waitingForRestart_) current_->OnRightKey(true, press);
            break;
        case '1':
        case '2':
        case '3':
            current_->Reset();
            // '2' - '1' = 1 selects the second item. The digit then acts as Enter on that item.
            items_->Select(static_cast<int>(key - '1'));
            // Passing on keyData keeps the repeat bit, so a held digit arrives as press 2 and the
            // states ignore its repeats.
            system_.PostMessage(window_, WM_KEYDOWN, VK_RETURN, keyData);
            system_.PostMessage(window_, WM_KEYUP, VK_RETURN, kKeyUpBits | 1);
            break;
        default:
            break;
    }
}

// Releases are passed on even while a restart is pending, so a state can finish a key it is
// handling. The press value is 1, as the states expect for a release.
void CTrimDialog::OnKeyUp(uint32_t key, intptr_t keyData) {
    if (!current_) return;
    container_.OnKeyUp(key, keyData);
    switch (key) {
        case VK_RETURN:
            current_->OnActionKey(false, 1);
            break;
        case VK_LEFT:
            current_->OnLeftKey(false, 1);
            break;
        case VK_RIGHT:
            current_->OnRightKey(false, 1);
            break;
        default:
            break;
    }
}

void CTrimDialog::StartProgressTimer() {
    diag::Trace("SetProgressTimer()");
    // Drops a stop requested for the previous run, which would otherwise end the new timer at its
    // first tick.
    stopProgressAtNextTick_ = false;
    progressTimer_ = true;
    system_.SetTimer(window_, TRIM_TIMER_PROGRESS, kTrimProgressMs);
}

void CTrimDialog::KillProgressTimer() {
    diag::Trace("KillProgressTimer()");
    progressTimer_ = false;
    stopProgressAtNextTick_ = false;
    system_.KillTimer(window_, TRIM_TIMER_PROGRESS);
}

void CTrimDialog::OnProgressTimer() {
    if (!preview_ || !slider_) return;
    // Checked before the slider is updated, so the player's position does not overwrite the one
    // being scrubbed.
    if (stopProgressAtNextTick_) {
        KillProgressTimer();
        return;
    }
    const int position = preview_->Position();
    slider_->SetCurrent(position);
    // The end of the selection is noticed on a tick, so playing can pass mark-out by up to about
    // one timer period.
    if (position >= slider_->MarkOut()) preview_->Stop();
    system_.UpdateWindow(window_);
}

void CTrimDialog::OnTimer(uintptr_t id) {
    switch (id) {
        case TRIM_TIMER_PROGRESS:
            OnProgressTimer();
            break;
        case TRIM_TIMER_STATE:
            if (current_) current_->OnTimer();
            break;
        case TRIM_TIMER_RESTART:
            // Killing the timer makes it a one-shot check. If the player claims to play but has
            // not moved since it resumed, it is sent again to the last requested position.
            system_.KillTimer(window_, TRIM_TIMER_RESTART);
            if (preview_ && preview_->State() == TrimPreviewPlayer::kPlaying &&
                preview_->Position() == positionAtPlayingAgain_) {
                preview_->SetPosition(preview_->LastAskedPosition());
            }
            break;
        case TRIM_TIMER_DURATION:
            system_.KillTimer(window_, TRIM_TIMER_DURATION);
            OnMediaReady();
            break;
        default:
            break;
    }
}

// Reached from the media-ready message and from the duration timer. Once the media is set up, a
// further call only pauses the preview.
void CTrimDialog::OnMediaReady() {
    if (!slider_) return;
    preview_->Pause();
    if (mediaSetUp_) return;
    const int duration = preview_->Duration();
    // With the counter starting at 0, calls 1 to 29 each wait another 100 ms, about 2.9 seconds in
    // total; the 30th gives up and the dialog is cancelled below.
    if (duration == 0 && ++durationPolls_ < kDurationPolls) {
        // Some files tell their length only once they play a little.
        system_.SetTimer(window_, TRIM_TIMER_DURATION, kDurationPollMs);
        return;
    }
    if (duration < 1) {
        // Nothing to cut: the caller's state stays as it was.
        End(IDCANCEL);
        return;
    }
    SetUpMedia(duration);
}

void CTrimDialog::SetUpMedia(int duration) {
    mediaSetUp_ = true;
    // The range has to be set first, because the texts below are read back from the slider.
    slider_->Initialise(0, duration, kTrimMinimumSelection);
    ShowLength();
    SetStatic(TRIM_ID_TIME, CBmpSlider::FormatTime(slider_->Current()));
    items_->SetItemText(TRIM_ITEM_MARK_IN, 1, CBmpSlider::FormatTime(slider_->MarkIn()));
    items_->SetItemText(TRIM_ITEM_MARK_OUT, 1, CBmpSlider::FormatTime(slider_->MarkOut()));
    if (services_.waveforms) {
        // The cache may report later through TRIM_MSG_WAVEFORM_READY, whose handler fetches the
        // waveform with Find.
        slider_->SetWaveform(
            services_.waveforms->Request(source_, system_, window_, TRIM_MSG_WAVEFORM_READY));
    }
}

void CTrimDialog::ShowLength() {
    SetStatic(TRIM_ID_LENGTH, CBmpSlider::FormatTime(slider_->MarkOut() - slider_->MarkIn()));
}

void CTrimDialog::OnNotify(uint32_t code) {
    if (!slider_ || !items_ || !preview_) return;
    switch (code) {
        case TRIM_NOTIFY_SELECTION_CHANGED:
            // Switching during the wait would reset the current state and kill the timer that is
            // to restart the preview.
            if (!waitingForRestart_) SelectState(items_->Selected());
            break;
        case TRIM_NOTIFY_PREVIEW_STARTED:
            // The preview is playing again, so the wait is over and keys reach the states once
            // more.
            waitingForRestart_ = false;
            SetStatic(TRIM_ID_TIME, CBmpSlider::FormatTime(slider_->Current()));
            items_->SetItemText(TRIM_ITEM_PLAY, 0, Text(IDS_TRIM_STOP));
            StartProgressTimer();
            break;
        case TRIM_NOTIFY_PREVIEW_STOPPED:
            // The timer goes first, so no later tick moves the slider away from mark-in.
            KillProgressTimer();
            slider_->SetCurrent(slider_->MarkIn());
            items_->SetItemText(TRIM_ITEM_PLAY, 0, Text(IDS_TRIM_PLAY));
            break;
        case TRIM_NOTIFY_SCRUB_FORWARD:
        case TRIM_NOTIFY_SCRUB_BACKWARD:
            // The timer is not killed here; the next tick sees the flag and ends it without moving
            // the slider.
            if (progressTimer_) stopProgressAtNextTick_ = true;
            break;
        case TRIM_NOTIFY_CURRENT_CHANGED:
            SetStatic(TRIM_ID_TIME, CBmpSlider::FormatTime(slider_->Current()));
            break;
        case TRIM_NOTIFY_MARK_IN_CHANGED:
            ShowLength();
            items_->SetItemText(TRIM_ITEM_MARK_IN, 1, CBmpSlider::FormatTime(slider_->MarkIn()));
            break;
        case TRIM_NOTIFY_MARK_OUT_CHANGED:
            ShowLength();
            items_->SetItemText(TRIM_ITEM_MARK_OUT, 1, CBmpSlider::FormatTime(slider_->MarkOut()));
            break;
        case TRIM_NOTIFY_DRAG_BEGIN:
            // Playing stops before the drag, so progress ticks do not compete with the pointer for
            // the slider.
            if (preview_->State() == TrimPreviewPlayer::kPlaying) preview_->Stop();
            if (current_) current_->Reset();
            break;
        case TRIM_NOTIFY_DRAG_END:
            waitingForRestart_ = true;
            // The reset at the drag's start cleared the key flag, so this tick restarts the
            // preview: the play state from the slider's position, a mark state from its restart
            // position.
            if (current_) current_->StartTimer(kTrimRestartMs);
            break;
        default:
            break;
    }
}

intptr_t CTrimDialog::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LoWord(wParam) == IDOK) OnOk();
            if (LoWord(wParam) == IDCANCEL) OnCancel();
            return 0;
        case WM_CLOSE:
            OnCancel();
            return 0;
        case WM_HOTKEY:
            // The high word holds the key and the low word the modifiers; the release of the back
            // key is skipped so that it cancels only once.
            if (HiWord(static_cast<uintptr_t>(lParam)) == VK_ESCAPE &&
                !(LoWord(static_cast<uintptr_t>(lParam)) & MOD_KEYUP)) {
                OnCancel();
            }
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_ERASEBKGND:
            // Claims the background as erased; OnPaint fills it itself, which avoids flicker.
            return 1;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<uint32_t>(wParam), lParam);
            return 0;
        case WM_KEYUP:
            OnKeyUp(static_cast<uint32_t>(wParam), lParam);
            return 0;
        case WM_LBUTTONDOWN:
            // With the capture, a drag still gets its moves and its release outside the window.
            system_.SetCapture(window);
            container_.OnPointerDown(XFromLParam(lParam), YFromLParam(lParam));
            return 0;
        case WM_MOUSEMOVE:
            container_.OnPointerMove(XFromLParam(lParam), YFromLParam(lParam));
            return 0;
        case WM_LBUTTONUP:
            // The real position is delivered before the capture is released, since the release can
            // itself cause WM_CAPTURECHANGED.
            container_.OnPointerUp(XFromLParam(lParam), YFromLParam(lParam));
            if (system_.GetCapture() == window) system_.ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the pointer's release will not arrive; an
            // off-window release ends the press instead.
            if (static_cast<WindowHandle>(lParam) != window) container_.OnPointerUp(-1, -1);
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_ACTIVATE:
            // The key release may go to another window, so a held key must not keep its timer
            // running.
            if (LoWord(wParam) == WA_INACTIVE && current_) current_->Reset();
            return 0;
        case WM_SIZE: {
            const Size screen = system_.ScreenSize();
            container_.Relayout(screen.width, screen.height);
            system_.InvalidateRect(window);
            return 0;
        }
        case TRIM_MSG_MEDIA_READY:
            OnMediaReady();
            return 0;
        case TRIM_MSG_SEEK:
            if (preview_) preview_->SetPosition(static_cast<int>(wParam));
            return 0;
        case TRIM_MSG_MEDIA_ERROR:
            if (!slider_) return 0;  // torn down already
            // Torn down before the message box, whose own message loop could otherwise deliver
            // messages to a broken player. A second error then finds slider_ null and shows no
            // second box.
            TearDown();
            MessageBox(system_, window, Text(IDS_TRIM_MEDIA_ERROR), Text(IDS_TRIM_CAPTION),
                       MB_OK | MB_ICONEXCLAMATION);
            OnCancel();
            return 0;
        case TRIM_MSG_PLAYING_AGAIN:
            if (!slider_) return 0;
            // Remembered for the restart timer, which compares it with the position after the
            // delay.
            positionAtPlayingAgain_ = preview_->Position();
            system_.SetTimer(window, TRIM_TIMER_RESTART, kTrimBufferingCheckMs);
            return 0;
        case TRIM_MSG_STOP:
            if (current_) current_->Reset();
            if (preview_) preview_->Stop();
            return 0;
        case TRIM_NOTIFY_MESSAGE:
            OnNotify(static_cast<uint32_t>(wParam));
            return 0;
        case TRIM_MSG_CALL_CHANGED:
            // A change with data stops the preview, also when the count falls to 0; a removed
            // value is ignored.
            if (calls_ && calls_->LastChangeHadData()) {
                system_.SendMessage(window, TRIM_MSG_STOP, 0, 0);
            }
            return 0;
        case TRIM_MSG_WAVEFORM_READY:
            if (slider_ && services_.waveforms) {
                slider_->SetWaveform(services_.waveforms->Find(source_));
            }
            return 0;
        case WM_DESTROY:
            // Cleared before End, so TearDown does not touch timers of a window that is going
            // away. A dialog without a result counts as cancelled, which lets the modal loop
            // finish.
            window_ = 0;
            if (result_ == 0) End(IDCANCEL);
            return 0;
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

// Returns true only when a piece was saved. The dialog is declared after the modal owner and so is
// destroyed before it, taking its window down while the owner still exists.
bool ShowTrimDialog(const TrimDialogServices& services, WindowHandle parent,
                    std::u16string_view source, std::u16string_view destination, int volume,
                    int* lengthSeconds) {
    WindowSystem& system = *services.system;
    ModalOwner modal(system, parent);
    CTrimDialog dialog(services, source, destination, volume, lengthSeconds);
    if (!dialog.Create(modal.Owner())) return false;
    if (!system.RunModalLoop([&] { return dialog.Done(); })) return false;
    return dialog.Result() == IDOK;
}

}  // namespace melodeck
