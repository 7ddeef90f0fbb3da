/*
 * Runs the player screen's window: it gathers what to show from the controller, the settings and
 * the skin, turns stylus input into commands, and repaints only the parts that changed. State
 * changes go through RefreshNow, SetItemNow or ShowPositionNow on the UI thread; calls from other
 * threads are posted to the window and land in the same methods. These end in InvalidateChanged or
 * InvalidateAll, and the later WM_PAINT draws from the members. Layout must have read the skin
 * before rectangles mean anything, so Create calls it before the first refresh. The equaliser
 * worker draws straight to the window between paints, from a copy of the look kept under
 * equalizerMutex_.
 */
#include "screens/PlayerScreen.h"

#include <algorithm>

#include "mediainfo/SongInfo.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "platform/window/Messages.h"
#include "playback/PlaybackController.h"
#include "screens/CoverCache.h"
#include "screens/PacedWorker.h"
#include "screens/PlayerPainter.h"
#include "screens/PlayerTime.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinToolkitTheme.h"
#include "settings/Settings.h"

namespace melodeck {
namespace {

// Requests made on another thread, run on the screen's window.
constexpr uint32_t kMsgRefresh = WM_USER + 1;          // wParam: flags
constexpr uint32_t kMsgItem = WM_USER + 2;             // the item waits in pendingItem_
constexpr uint32_t kMsgPositionDisplay = WM_USER + 3;  // wParam: on
constexpr uint32_t kMsgShowPosition = WM_USER + 4;     // wParam: seconds
constexpr uint32_t kMsgCoverReady = WM_USER + 5;       // the cover cache has one more

// 40 ms between ticks makes at most 25 pictures a second.
constexpr uint32_t kEqualizerPeriodMs = 40;

// The parts NoteParts names: the buttons by their numbers, then these.
enum Part : int {
    // Starts where the button numbers end, so that buttons and other parts can share one numbering
    // in parts_.
    PART_VOLUME = PlayerLayout::kButtonCount,
    PART_TIME,
    PART_THUMB,
    PART_TITLE,
};

}  // namespace

PlayerScreen::PlayerScreen() : EventSource(1) {}

PlayerScreen::~PlayerScreen() {
    Destroy();
}

bool PlayerScreen::Create(WindowSystem& system, ProcessStarter& starter,
                          PlaybackController* controller, Settings* settings,
                          ScreenSkinHolder* skin, WindowHandle parent, uint32_t id) {
    if (window_) return false;
    system_ = &system;
    controller_ = controller;
    settings_ = settings;
    skin_ = skin;
    controls_ = std::make_unique<PlayerControls>(starter, controller, settings);
    // Only made here; StartWorkerIfWanted decides when it runs.
    equalizer_ = std::make_unique<PacedWorker>(system.GetClock(), kEqualizerPeriodMs,
                                               [this] { EqualizerTick(); });
    if (skin_) skin_->AttachListener(this);

    WindowCreateInfo info;
    info.className = kPlayerScreenClass;
    info.title = kPlayerScreenTitle;
    info.style = WS_CHILD | WS_VISIBLE;
    info.x = 0;
    info.y = 0;
    info.width = 0;
    info.height = 0;
    info.parent = parent;
    info.id = id;
    info.procedure = this;
    window_ = system.CreateWindow(info);
    if (!window_) return false;
    // window_ is still 0 while CreateWindow runs, so the visibility is asked for here instead of
    // relying on a message during creation.
    visible_ = system.IsWindowVisible(window_);
    Layout();
    RefreshNow(PLAYER_REFRESH_NO_ITEM);
    return true;
}

// The order matters: the worker draws into window_, so it is halted before the window goes, and
// the skin listener is detached so that no skin change calls Layout on a dead screen. The null
// checks let this run on a screen that was never created, or a second time from the destructor.
void PlayerScreen::Destroy() {
    if (system_ && window_) {
        system_->KillTimer(window_, kPositionTimer);
        system_->KillTimer(window_, kSeekTimer);
        system_->KillTimer(window_, kVolumeRepeatTimer);
    }
    if (equalizer_) equalizer_->Halt(2000);
    if (skin_) skin_->DetachListener(this);
    skin_ = nullptr;
    if (system_ && window_) system_->DestroyWindow(window_);
    window_ = 0;
    layout_.ClearFonts();
}

// Also false before Create, when system_ is null. Refresh, ShowPosition and SetPositionDisplay
// then take their posting branch, find no window and do nothing.
bool PlayerScreen::OnUiThread() const {
    return system_ && system_->IsUiThread();
}

// ---- layout ----

void PlayerScreen::Layout() {
    // Remembered before the hold, so that a worker that was running is considered for a restart
    // below.
    const bool running = equalizer_ && equalizer_->IsRunning();
    if (running) equalizer_->Hold();
    // Makes EqualizerTick and StartWorkerIfWanted refuse to work until the new layout is complete.
    laidOut_ = false;
    layout_.Read(skin_);
    {
        // The worker reads this copy from its own thread and never touches layout_.
        std::lock_guard lock(equalizerMutex_);
        equalizerLook_ = layout_.Equalizer();
    }
    displayMode_ = settings_ ? settings_->DisplayMode() : 1;
    // The toolkit's windows (message boxes, menus, the soft-key bar) take the skin's look.
    if (skin_ && system_) system_->SetTheme(ToolkitThemeFromSkin(*skin_));
    // The marquee depends on the title's font and width and the cover on its place's size, so both
    // are made again after the read.
    RebuildMarquee();
    RequestCover();
    laidOut_ = skin_ != nullptr;
    // StartWorkerIfWanted checks the display mode again, so a change to display mode 1 leaves the
    // worker held.
    if (running || positionDisplay_) StartWorkerIfWanted();
    InvalidateAll();
}

void PlayerScreen::OnEvent(EventSource* source, uint32_t code, uintptr_t, void*) {
    if (source == skin_ && code == SKIN_EVENT_CHANGED) Layout();
}

// ---- state from the controller ----

void PlayerScreen::Refresh(uint32_t flags) {
    if (!OnUiThread()) {
        if (window_) system_->PostMessage(window_, kMsgRefresh, flags, 0);
        return;
    }
    RefreshNow(flags);
}

void PlayerScreen::RefreshNow(uint32_t flags, bool whole) {
    if (!controller_ || !window_) return;
    // Bit 0x1 asks for the current song to be read again. The song information is fetched only
    // when the path differs from the one shown, but the duration is read each time.
    if (flags & 0x1) {
        std::u16string path;
        controller_->GetCurrentPath(&path);
        if (path != path_) {
            path_ = path;
            SongInfo info;
            controller_->GetCurrentSongInfo(&info);
            SetLines(info);
        }
        const double duration = controller_->GetDuration();
        // An unknown duration is stored as 1, so the slider never works with 0, and durationKnown_
        // keeps the time text empty. A song of 0.6 seconds also counts as 1, and 187.9 becomes
        // 187.
        durationKnown_ = duration > 0.0;
        duration_ = durationKnown_ ? std::max(1, static_cast<int>(duration)) : 1;
    }
    // Nothing in the low 16 bits means no refresh at all. Bit 0x1 is one of them, so reading the
    // song always goes on to the rest.
    if ((flags & 0xFFFF) == 0) return;
    SetButtonState(BUTTON_MUTE, controller_->GetMute() ? STATE_ON : STATE_NORMAL);
    volumeText_ = text::FromUtf8(std::to_string(controller_->GetVolume()) + "%");
    // When volume is the sole request, just the mute button and the volume text are repainted and
    // the rest of the state isn't read.
    if (flags == PLAYER_REFRESH_VOLUME) {
        const Rect area = layout_.Volume().rect.Union(layout_.ButtonRect(BUTTON_MUTE));
        system_->InvalidateRect(window_, &area);
        return;
    }
    // The controller's switches, which every path changes (keys, commands, the
    // media-player service, the restore at start), not the settings' copy.
    SetButtonState(BUTTON_REPEAT, controller_->GetRepeat() ? STATE_ON : STATE_NORMAL);
    SetButtonState(BUTTON_SHUFFLE, controller_->GetShuffle() ? STATE_ON : STATE_NORMAL);
    const bool playing = controller_->GetPlayState() == PlayState::Playing;
    buttons_[BUTTON_PAUSE].visible = playing;
    buttons_[BUTTON_PLAY].visible = !playing;
    const double position = controller_->GetPosition();
    value_ = std::max(0, static_cast<int>(position));
    // The state is changed only into or out of disabled, so a refresh while the stylus is down
    // doesn't wipe the pressed look.
    ButtonLook& next = buttons_[BUTTON_NEXT];
    if (controller_->HasNext() == 0) {
        next.state = STATE_DISABLED;
    } else if (next.state == STATE_DISABLED) {
        next.state = STATE_NORMAL;
    }
    ButtonLook& previous = buttons_[BUTTON_PREVIOUS];
    // Previous stays usable from 3 seconds into the song even with no song before it: at 2.9 it is
    // disabled, at 3.0 enabled.
    if (controller_->HasPrevious() == 0 && position < 3.0) {
        previous.state = STATE_DISABLED;
    } else if (previous.state == STATE_DISABLED) {
        previous.state = STATE_NORMAL;
    }
    whole ? InvalidateAll() : InvalidateChanged();
}

// Records each part's place and a string that stands for its look, and adds to `dirty` what must
// be repainted. With a null `dirty` it only records. Anything new that can change on the screen
// needs its own entry here, or InvalidateChanged won't notice it.
void PlayerScreen::NoteParts(std::vector<Rect>* dirty) {
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonLook& b = buttons_[static_cast<std::size_t>(i)];
        // A visible pressed button gives "v2" and a hidden normal one "-0"; the state must stay a
        // single digit.
        const char16_t look[] = {b.visible ? u'v' : u'-', static_cast<char16_t>(u'0' + b.state), 0};
        parts_.Note(i, layout_.ButtonRect(i), look, dirty);
    }
    parts_.Note(PART_VOLUME, layout_.Volume().rect, volumeText_, dirty);
    parts_.Note(PART_TIME, layout_.Time().rect, TimeText(), dirty);
    // The thumb moves over a track that never changes: its old and new places are enough.
    parts_.Note(PART_THUMB, layout_.ThumbRect(SliderValue(), duration_),
                tracking_ ? u"down" : u"up", dirty);
    // The offset is part of the look, so a scroll step counts as a change even though the text is
    // the same.
    parts_.Note(PART_TITLE, layout_.Line(LINE_TITLE).rect,
                text::U(std::to_string(marquee_.Offset())) + u" " + marquee_.Text(), dirty);
}

void PlayerScreen::InvalidateChanged() {
    if (!window_) return;
    std::vector<Rect> dirty;
    NoteParts(&dirty);
    for (const Rect& r : dirty) system_->InvalidateRect(window_, &r);
}

void PlayerScreen::InvalidateAll() {
    if (!window_) return;
    // The whole window will be painted, so the parts are recorded as shown; the next
    // InvalidateChanged then compares with this picture.
    NoteParts(nullptr);
    system_->InvalidateRect(window_);
}

void PlayerScreen::SetItem(std::u16string_view path) {
    {
        std::lock_guard lock(itemMutex_);
        // A message can't carry the string, so it waits here. If two calls come before the first
        // message is handled, both messages show the later path.
        pendingItem_ = std::u16string(path);
    }
    if (!OnUiThread()) {
        if (window_) system_->PostMessage(window_, kMsgItem, 0, 0);
        return;
    }
    std::u16string item;
    {
        // Copies under the lock and lets go of it before SetItemNow calls the controller.
        std::lock_guard lock(itemMutex_);
        item = pendingItem_;
    }
    SetItemNow(item);
}

void PlayerScreen::SetItemNow(const std::u16string& path) {
    if (!controller_) return;
    SongInfo info;
    // When the song can't be read, the item shown before stays.
    if (!controller_->GetSongInfo(path, &info)) return;
    path_ = path;
    SetLines(info);
    InvalidateAll();
}

// Callers set path_ first, because RequestCover looks the cover up by path_ and the album line set
// here.
void PlayerScreen::SetLines(const SongInfo& info) {
    lines_[LINE_TITLE] = info.title;
    lines_[LINE_ARTIST] = info.artist;
    lines_[LINE_ALBUM] = info.album;
    lines_[LINE_GENRE] = info.genre;
    RebuildMarquee();
    RequestCover();
}

// ---- cover ----

void PlayerScreen::SetCovers(CoverCache* covers) {
    // May come before Create: RequestCover does nothing without a window, and Layout asks again
    // once there is one.
    covers_ = covers;
    RequestCover();
}

// The cover of the song shown, at the place's size: at once when the cache knows it,
// else after kMsgCoverReady (the placeholder shows meanwhile).
void PlayerScreen::RequestCover() {
    if (!covers_ || !window_) return;
    if (path_.empty()) {
        cover_ = nullptr;
        return;
    }
    const Rect place = layout_.Cover();
    // The cover is asked for as a square that fits the place: 90 by 120 gives 90. The max below
    // keeps a negative size from reaching the cache.
    const int side = std::min(place.Width(), place.Height());
    cover_ = covers_->Request(path_, lines_[LINE_ALBUM], std::max(side, 0), *system_, window_,
                              kMsgCoverReady);
    if (!cover_) return;
    if (!place.IsEmpty()) system_->InvalidateRect(window_, &place);
    // Layout and kMsgCoverReady can ask again for the same song; listeners are told only when the
    // path differs from the last one reported.
    if (coverReported_ != path_) {
        coverReported_ = path_;
        Notify(PLAYER_EVENT_COVER);
    }
}

void PlayerScreen::RebuildMarquee() {
    const SkinTextStyle& title = layout_.Line(LINE_TITLE);
    marquee_.Rebuild(lines_[LINE_TITLE], layout_.FontOf(title), title.rect.Width(),
                     system_ ? system_->GetClock().TickCount() : 0);
}

// ---- position display ----

void PlayerScreen::SetActive(bool on) {
    // Set first, because ApplyPositionDisplay reads it together with the flag set next.
    active_ = on;
    SetPositionDisplay(on);
}

void PlayerScreen::SetPositionDisplay(bool on) {
    if (!OnUiThread()) {
        if (window_) system_->PostMessage(window_, kMsgPositionDisplay, on ? 1 : 0, 0);
        return;
    }
    SetPositionDisplayNow(on);
}

void PlayerScreen::SetPositionDisplayNow(bool on) {
    positionDisplay_ = on;
    ApplyPositionDisplay();
}

// The timer and the worker run only while the display is on and the screen is seen.
void PlayerScreen::ApplyPositionDisplay() {
    // Without a window the wish stays in positionDisplay_, and Layout takes it up when it runs.
    if (!window_) return;
    if (positionDisplay_ && visible_ && active_) {
        system_->SetTimer(window_, kPositionTimer, 300);
        StartWorkerIfWanted();
    } else {
        system_->KillTimer(window_, kPositionTimer);
        // Held rather than halted, so that Run can start it again when the screen is back.
        if (equalizer_) equalizer_->Hold();
    }
}

void PlayerScreen::StartWorkerIfWanted() {
    // All the conditions for animation stand here, so callers may call it whenever one of them may
    // have become true.
    if (equalizer_ && displayMode_ == 0 && visible_ && active_ && positionDisplay_ && laidOut_) {
        equalizer_->Run();
    }
}

bool PlayerScreen::IsEqualizerRunning() const {
    return equalizer_ && equalizer_->IsRunning();
}

void PlayerScreen::ShowPosition(double seconds) {
    // Drops the fraction and turns negative times into 0, so 12.9 shows as 12.
    const int whole = std::max(0, static_cast<int>(seconds));
    if (!OnUiThread()) {
        if (window_)
            system_->PostMessage(window_, kMsgShowPosition, static_cast<uintptr_t>(whole), 0);
        return;
    }
    ShowPositionNow(whole);
}

void PlayerScreen::ShowPositionNow(int seconds) {
    if (!window_ || !visible_ || !active_) return;
    // In the first seconds the whole state is refreshed, because the previous button changes at 3
    // seconds: position 3 still gets here and enables it. From 4 on, only the value moves.
    if (seconds < 4) {
        RefreshNow(PLAYER_REFRESH_NO_ITEM, false);
        return;
    }
    value_ = seconds;
    InvalidateChanged();
}

// ---- what is shown ----

int PlayerScreen::GetButtonState(int number) const {
    return number >= 0 && number < kButtonCount ? buttons_[static_cast<std::size_t>(number)].state
                                                : 0;
}

bool PlayerScreen::IsButtonVisible(int number) const {
    return number >= 0 && number < kButtonCount &&
           buttons_[static_cast<std::size_t>(number)].visible;
}

Rect PlayerScreen::GetButtonRect(int number) const {
    return layout_.ButtonRect(number);
}

const std::u16string& PlayerScreen::LineText(int line) const {
    // Gives the returned reference something lasting to point to when the line number is out of
    // range.
    static const std::u16string empty;
    return line >= 0 && line < kLineCount ? lines_[static_cast<std::size_t>(line)] : empty;
}

int PlayerScreen::SliderValue() const {
    // While the stylus drags, the thumb follows it, and new positions from playback go into value_
    // without moving the thumb.
    return tracking_ ? trackValue_ : seeks_.Shown(value_);
}

std::u16string PlayerScreen::TimeText() const {
    if (!durationKnown_) return {};
    // Uses the slider's value, so the time text follows a drag too.
    return FormatPlayerTime(SliderValue(), duration_,
                            settings_ ? settings_->TimeMode() : kTimeElapsed);
}

bool PlayerScreen::IsDragging() const {
    return seeks_.IsDragging();
}

std::size_t PlayerScreen::QueuedSeeks() const {
    return seeks_.Size();
}

// ---- buttons ----

void PlayerScreen::SetButtonState(int number, int state) {
    // The number isn't checked here: callers pass a button constant or a pressed_ they have
    // tested.
    ButtonLook& b = buttons_[static_cast<std::size_t>(number)];
    if (b.state == state) return;
    b.state = state;
    InvalidateButton(number);
}

void PlayerScreen::InvalidateButton(int number) {
    if (!window_) return;
    const Rect r = layout_.ButtonRect(number);
    if (!r.IsEmpty()) system_->InvalidateRect(window_, &r);
}

void PlayerScreen::PressButton(int number, bool down) {
    if (number < 0 || number >= kButtonCount) return;
    ButtonLook& b = buttons_[static_cast<std::size_t>(number)];
    b.state = down ? STATE_ON : STATE_NORMAL;
    InvalidateButton(number);
    // Paints at once, so the press is seen even if the caller keeps the thread busy afterwards.
    if (window_) system_->UpdateWindow(window_);
}

int PlayerScreen::ButtonAt(Point p) const {
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonLook& b = buttons_[static_cast<std::size_t>(i)];
        // Hidden buttons are passed over, so play and pause can share a place. Where visible
        // rectangles overlap, the lower number wins.
        if (b.visible && b.state != STATE_DISABLED && layout_.ButtonRect(i).Contains(p)) return i;
    }
    return -1;
}

// ---- stylus ----

void PlayerScreen::OnStylusDown(Point p) {
    // Keeps moves and the release coming to this window when the stylus leaves it; otherwise a
    // press or drag could stay open.
    system_->SetCapture(window_);
    pressed_ = ButtonAt(p);
    if (pressed_ >= 0) {
        ButtonLook& b = buttons_[static_cast<std::size_t>(pressed_)];
        // Kept so that the release can give back the earlier look, such as "on" for a repeat
        // button that was switched on.
        lookBeforePress_ = b.state;
        SetButtonState(pressed_, STATE_PRESSED);
        if (pressed_ == BUTTON_VOLUME_UP || pressed_ == BUTTON_VOLUME_DOWN) {
            pressed_ == BUTTON_VOLUME_UP ? controls_->VolumeUp() : controls_->VolumeDown();
            // Volume acts on the press and again every 300 ms until the release stops the timer.
            system_->SetTimer(window_, kVolumeRepeatTimer, 300);
            RefreshNow(PLAYER_REFRESH_VOLUME);
        }
        return;
    }
    if (!inCall_ && layout_.Slider().Contains(p)) {
        tracking_ = true;
        trackValue_ = layout_.SliderValueAt(p.x, duration_);
        InvalidateChanged();
    }
}

void PlayerScreen::OnStylusMove(Point p) {
    if (pressed_ >= 0) {
        // Sliding off the button shows its earlier look and sliding back shows it pressed again;
        // pressed_ itself stays until the release.
        SetButtonState(pressed_,
                       layout_.ButtonRect(pressed_).Contains(p) ? STATE_PRESSED : lookBeforePress_);
        return;
    }
    if (tracking_ && !inCall_) {
        trackValue_ = layout_.SliderValueAt(p.x, duration_);
        InvalidateChanged();
    }
}

void PlayerScreen::OnStylusUp(Point p) {
    if (system_->GetCapture() == window_) system_->ReleaseCapture();
    system_->KillTimer(window_, kVolumeRepeatTimer);
    const int button = pressed_;
    // Cleared before any action runs, so later moves and timer ticks no longer see a held button.
    pressed_ = -1;
    if (button >= 0) {
        SetButtonState(button, lookBeforePress_);
        // A release outside the button cancels the press: the look is already restored and no
        // command is sent.
        if (!layout_.ButtonRect(button).Contains(p)) return;
        switch (button) {
            case BUTTON_PAUSE:
                // During a call the playback buttons do nothing, while mute, repeat and shuffle
                // still work.
                if (!inCall_) controller_->Pause();
                break;
            case BUTTON_PLAY:
                if (!inCall_) controller_->Play();
                break;
            case BUTTON_PREVIOUS:
                if (!inCall_) controller_->PreviousSong();
                break;
            case BUTTON_NEXT:
                if (!inCall_) controller_->NextSong();
                break;
            case BUTTON_MUTE:
                controls_->ToggleMute();
                break;
            case BUTTON_REPEAT:
                controls_->ToggleRepeat();
                Notify(PLAYER_EVENT_MENU);
                break;
            case BUTTON_SHUFFLE:
                controls_->ToggleShuffle();
                Notify(PLAYER_EVENT_MENU);
                break;
            default:
                return;  // the volume buttons acted when they went down
        }
        RefreshNow(PLAYER_REFRESH_NO_ITEM);
        return;
    }
    if (!tracking_) return;
    tracking_ = false;
    // A call that began during the drag discards it; the repaint puts the thumb back from the
    // tracked place.
    if (inCall_) {
        InvalidateAll();
        return;
    }
    // The seek isn't made here: kSeekTimer takes it from the queue, and seekTimer_ keeps a second
    // quick drag from starting the 50 ms timer anew.
    seeks_.Push(trackValue_);
    if (!seekTimer_) {
        seekTimer_ = true;
        system_->SetTimer(window_, kSeekTimer, 50);
    }
    InvalidateAll();
}

// ---- timers ----

void PlayerScreen::OnTimer(uint32_t id) {
    switch (id) {
        case kPositionTimer: {
            const bool playing = controller_ && controller_->GetPlayState() == PlayState::Playing;
            // Only the title is moved here; the played position arrives through ShowPosition.
            marquee_.Tick(system_->GetClock().TickCount(), playing);
            InvalidateChanged();
            break;
        }
        case kSeekTimer: {
            int position = 0;
            // One seek is taken per tick, and the first tick that finds the queue empty stops the
            // timer.
            if (!seeks_.Take(&position)) {
                seekTimer_ = false;
                system_->KillTimer(window_, kSeekTimer);
                break;
            }
            // Listeners hear of the seek before the controller is asked to move.
            Notify(PLAYER_EVENT_SEEK);
            if (controller_) controller_->Seek(position);
            // Set here as well, because ShowPositionNow returns early when the screen is hidden or
            // inactive.
            value_ = position;
            ShowPositionNow(position);
            break;
        }
        case kVolumeRepeatTimer:
            // Tests pressed_, not the stylus position, so the volume goes on changing when the
            // stylus slides off the button.
            if (pressed_ == BUTTON_VOLUME_UP) controls_->VolumeUp();
            if (pressed_ == BUTTON_VOLUME_DOWN) controls_->VolumeDown();
            RefreshNow(PLAYER_REFRESH_VOLUME);
            break;
        default:
            break;
    }
}

// ---- painting ----

void PlayerScreen::EqualizerTick() {
    if (!laidOut_ || !controller_ || controller_->GetPlayState() != PlayState::Playing) return;
    // Phase 0 means bars at rest, so the lowest bit is set to keep the tick from ever being 0:
    // 5000 becomes 5001.
    const uint32_t phase = system_->GetClock().TickCount() | 1;
    PlayerLayout::EqualizerLook look;
    {
        // A copy, so that the screen lock DrawDirect takes is never held with this one.
        std::lock_guard lock(equalizerMutex_);
        look = equalizerLook_;
    }
    system_->DrawDirect(window_, [this, &look, phase](Canvas& canvas) {
        // The returned strips tell DrawDirect which parts of the window were drawn.
        return PlayerPainter::DrawEqualizerChanges(canvas, look, phase, &equalizerShown_);
    });
}

void PlayerScreen::Draw(Canvas& canvas) {
    // Buttons, lines, title and volume refer to the members rather than copying them, so this must
    // not outlive the call.
    const PlayerPainter::Shown shown{.buttons = buttons_,
                                     .volume = volumeText_,
                                     .lines = lines_,
                                     .title = marquee_,
                                     .time = TimeText(),
                                     .sliderValue = SliderValue(),
                                     .duration = duration_,
                                     .sliderPressed = tracking_,
                                     .displayMode = displayMode_,
                                     .cover = cover_ ? cover_->bitmap.get() : nullptr};
    PlayerPainter(skin_, layout_).Draw(canvas, shown);
}

// ---- window ----

intptr_t PlayerScreen::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintContext paint(*system_, window);
            Draw(paint.canvas());
            // A paint shows the equaliser at rest where it met it, so the worker draws the
            // whole area again next time.
            if (displayMode_ == 0 && paint.rect().Intersects(layout_.Equalizer().area)) {
                equalizerShown_ = PlayerPainter::EqualizerUnknown();
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Says the background is dealt with: Draw fills the whole canvas, and a separate erase
            // could flicker.
            return 1;
        case WM_SHOWWINDOW:
            visible_ = wParam != 0;
            ApplyPositionDisplay();
            return 0;
        case WM_LBUTTONDOWN:
            OnStylusDown({XFromLParam(lParam), YFromLParam(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            OnStylusMove({XFromLParam(lParam), YFromLParam(lParam)});
            return 0;
        case WM_LBUTTONUP:
            OnStylusUp({XFromLParam(lParam), YFromLParam(lParam)});
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<uint32_t>(wParam));
            return 0;
        case kMsgRefresh:
            RefreshNow(static_cast<uint32_t>(wParam));
            return 0;
        case kMsgItem: {
            std::u16string item;
            {
                std::lock_guard lock(itemMutex_);
                item = pendingItem_;
            }
            SetItemNow(item);
            return 0;
        }
        case kMsgPositionDisplay:
            SetPositionDisplayNow(wParam != 0);
            return 0;
        case kMsgShowPosition:
            ShowPositionNow(static_cast<int>(wParam));
            return 0;
        case kMsgCoverReady:
            // A late message finds the cover already there and does nothing. Otherwise the request
            // is for the song shown now, whichever song the message was about.
            if (!cover_) RequestCover();
            return 0;
        default:
            return system_->DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace melodeck
