/*
 * Turns the player view's key presses and menu commands into calls on the screen's controls, the
 * playback controller and the host, then refreshes the screen and the menu's check marks. A held
 * arrow links the two key methods: the first press stores the key and its tick, later repeats may
 * start a fast seek, and the release either ends that seek or changes the song. While a call is
 * on, seeking, play/pause and song changes by key are held back. The check marks of repeat,
 * shuffle and ReplayGain are read back from the controller, so no second copy of that state is
 * kept here.
 */
#include "screens/PlayerViewHandler.h"

#include "mediainfo/SongInfo.h"
#include "platform/clock/Clock.h"
#include "platform/process/ProcessStarter.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "playback/PlaybackController.h"
#include "screens/PlayerScreen.h"
#include "screens/PlayerTime.h"
#include "screens/ScreenHost.h"
#include "settings/Settings.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

constexpr uint32_t kCmdLibrary = 143;
constexpr uint32_t kCmdAddToPlaylist = 2019;
constexpr uint32_t kCmdRepeat = 2020;
constexpr uint32_t kCmdShuffle = 2021;
// Elapsed and remaining are passed as the first and last id of a radio range, so no unrelated
// command may be numbered between them.
constexpr uint32_t kCmdElapsed = 2023;
constexpr uint32_t kCmdRemaining = 2024;
constexpr uint32_t kCmdSongInformation = 2026;
constexpr uint32_t kCmdRingtone = 2027;
constexpr uint32_t kCmdPortal = 2028;
constexpr uint32_t kCmdDisplaySongDetails = 2029;
constexpr uint32_t kCmdEnhancer = 2031;
// The ReplayGain radio group: off, track, auto (the settings' values 0, 1, 2 in order).
constexpr uint32_t kCmdGainOff = 5281;
// The three gain ids must stay consecutive and in the order of the setting's values: commands
// subtract kCmdGainOff to get the value, and RefreshMenu adds it back to find the item to mark.
constexpr uint32_t kCmdGainTrack = 5282;
constexpr uint32_t kCmdGainAuto = 5283;
constexpr uint32_t kTextSongInformation = 250;
constexpr uint32_t kFastSeekDelayMs = 301;
constexpr char16_t kEnhancer[] = u"\\Windows\\Sonaris.exe";

bool IsRepeat(intptr_t data) {
    return (data & kKeyRepeatBit) != 0;
}

// Removes the popup that holds `id` from the menu of either soft key.
void RemoveSubmenuHolding(MenuBar& bar, uint32_t id) {
    for (int key = 0; key < 2; ++key) {
        PopupMenu* menu = bar.SoftKeyMenu(key);
        if (!menu) continue;
        auto& entries = menu->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].submenu && entries[i].submenu->Find(id)) {
                // Stops at once, because RemoveAt changes the list that `entries` refers to while
                // both loops are still running. Only the first popup holding the id is removed.
                menu->RemoveAt(i);
                return;
            }
        }
    }
}

}  // namespace

// `settings` may be null, and its uses are guarded. `host` and `screen` are used without a check,
// so both must be valid for as long as the handler receives input.
PlayerViewHandler::PlayerViewHandler(WindowSystem& system, ProcessStarter& starter,
                                     ScreenHost* host, PlayerScreen* screen, Settings* settings,
                                     StringTable& strings)
    : system_(system),
      host_(host),
      screen_(screen),
      settings_(settings),
      strings_(strings),
      starter_(&starter) {}

bool PlayerViewHandler::InCall() const {
    return screen_->IsInCall();
}

// Does nothing during a call, and fastSeek_ then stays false, so the later key release does not
// try to end a seek that never began. The position timer runs at 100 ms while seeking so that the
// display keeps up.
void PlayerViewHandler::StartFastSeek(bool forward) {
    if (InCall()) return;
    forward ? screen_->Controls().StartFastForward() : screen_->Controls().StartRewind();
    fastSeek_ = true;
    host_->SetPositionTimerPeriod(100);
}

// Puts the position timer back to 300 ms and refreshes everything, the item included, unlike the
// key paths that leave the item out.
void PlayerViewHandler::EndFastSeek() {
    fastSeek_ = false;
    host_->SetPositionTimerPeriod(300);
    if (!InCall()) screen_->Controls().StopFastSeek();
    screen_->Refresh(PLAYER_REFRESH_ALL);
}

KeyResult PlayerViewHandler::OnKeyDown(uint32_t key, intptr_t data) {
    PlayerControls& controls = screen_->Controls();
    switch (key) {
        case VK_UP:
        case VK_DOWN: {
            const bool up = key == VK_UP;
            screen_->PressButton(
                up ? PlayerScreen::BUTTON_VOLUME_UP : PlayerScreen::BUTTON_VOLUME_DOWN, true);
            // Auto-repeat is not filtered here, so holding the key goes on changing the volume
            // with each repeat.
            up ? controls.VolumeUp() : controls.VolumeDown();
            break;
        }
        // Only the look changes on the way down. PlayPause waits for the release, so auto-repeat
        // of a held Enter cannot toggle playback again and again.
        case VK_RETURN:
            screen_->PressButton(PlayerScreen::BUTTON_PLAY, true);
            screen_->PressButton(PlayerScreen::BUTTON_PAUSE, true);
            break;
        case VK_LEFT:
        case VK_RIGHT: {
            const bool forward = key == VK_RIGHT;
            const int button = forward ? PlayerScreen::BUTTON_NEXT : PlayerScreen::BUTTON_PREVIOUS;
            const uint32_t now = system_.GetClock().TickCount();
            // A different key than the stored one means a new press: its tick starts the hold time
            // and nothing is played yet, since only the release or a long hold tells what is
            // wanted.
            if (heldArrow_ != key) {
                heldArrow_ = key;
                arrowDownTick_ = now;
                if (screen_->GetButtonState(button) != PlayerScreen::STATE_DISABLED) {
                    screen_->PressButton(button, true);
                }
                break;
            }
            // With the key down at tick 1000, a repeat at 1300 has waited 300 ms and is too early;
            // one at 1301 or later starts the seek. Once fastSeek_ is set, further repeats fall
            // through to the return below. The button is raised here because the release that ends
            // a seek returns before it would do so.
            if (!fastSeek_ && IsRepeat(data) && Elapsed(arrowDownTick_, now) >= kFastSeekDelayMs) {
                StartFastSeek(forward);
                if (screen_->GetButtonState(button) != PlayerScreen::STATE_DISABLED) {
                    screen_->PressButton(button, false);
                }
            }
            return {true, false};
        }
        case '1':
        case '3':
            StartFastSeek(key == '3');
            break;
        case '4':
        case '7':
            // A repeat is claimed but ignored; otherwise holding the key would flip the mode back
            // and forth.
            if (IsRepeat(data)) return {true, false};
            key == '4' ? controls.ToggleShuffle() : controls.ToggleRepeat();
            RefreshMenu();
            break;
        case VK_ESCAPE:
            host_->SwitchToView(WORK_VIEW_BROWSER, false, 1, 0);
            return {true, true};
        default:
            return {};
    }
    screen_->Refresh(PLAYER_REFRESH_NO_ITEM);
    return {true, true};
}

KeyResult PlayerViewHandler::OnKeyUp(uint32_t key, intptr_t) {
    switch (key) {
        case VK_UP:
        case VK_DOWN:
            screen_->PressButton(
                key == VK_UP ? PlayerScreen::BUTTON_VOLUME_UP : PlayerScreen::BUTTON_VOLUME_DOWN,
                false);
            return {true, false};
        case VK_RETURN:
            if (!InCall()) screen_->Controls().PlayPause();
            screen_->PressButton(PlayerScreen::BUTTON_PLAY, false);
            screen_->PressButton(PlayerScreen::BUTTON_PAUSE, false);
            screen_->Refresh(PLAYER_REFRESH_NO_ITEM);
            return {true, false};
        case VK_LEFT:
        case VK_RIGHT: {
            // Ignores the release of an arrow that is no longer the stored one, for example Left
            // let go after Right was pressed over it. Clearing heldArrow_ next makes the following
            // press count as new.
            if (heldArrow_ != key) return {true, false};
            heldArrow_ = 0;
            // A release after a seek must return here, or letting go of the key would also skip to
            // another song.
            if (fastSeek_) {
                EndFastSeek();
                return {true, false};
            }
            PlaybackController* controller = screen_->Controls().Controller();
            if (!InCall() && controller) {
                key == VK_RIGHT ? controller->NextSong() : controller->PreviousSong();
            }
            const int button =
                key == VK_RIGHT ? PlayerScreen::BUTTON_NEXT : PlayerScreen::BUTTON_PREVIOUS;
            if (screen_->GetButtonState(button) != PlayerScreen::STATE_DISABLED) {
                screen_->PressButton(button, false);
            }
            screen_->Refresh(PLAYER_REFRESH_NO_ITEM);
            return {true, false};
        }
        case '1':
        case '3':
            if (fastSeek_) EndFastSeek();
            return {true, false};
        case '4':
        case '7':
        case VK_ESCAPE:
            return {true, false};
        default:
            return {};
    }
}

bool PlayerViewHandler::OnCommand(uint32_t id, uint32_t) {
    PlayerControls& controls = screen_->Controls();
    switch (id) {
        case kCmdLibrary:
            host_->SwitchToView(WORK_VIEW_BROWSER, false, 1, 0);
            return true;
        case kCmdAddToPlaylist:
            host_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 1, 0);
            return true;
        case kCmdRepeat:
        case kCmdShuffle:
            id == kCmdRepeat ? controls.ToggleRepeat() : controls.ToggleShuffle();
            RefreshMenu();
            screen_->Refresh(PLAYER_REFRESH_NO_ITEM);
            return true;
        case kCmdElapsed:
        case kCmdRemaining:
            if (settings_)
                settings_->SetTimeMode(id == kCmdElapsed ? kTimeElapsed : kTimeRemaining);
            // The mark is moved directly because RefreshMenu does not cover the time mode.
            if (MenuBar* bar = host_->CurrentMenuBar())
                bar->CheckMenuRadioItem(kCmdElapsed, kCmdRemaining, id);
            screen_->Refresh(PLAYER_REFRESH_NO_ITEM);
            return true;
        case kCmdSongInformation:
            ShowSongInformation();
            return true;
        case kCmdRingtone: {
            std::u16string path;
            if (controls.Controller() && controls.Controller()->GetCurrentPath(&path)) {
                host_->OpenRingtoneScreen(path);
            }
            return true;
        }
        case kCmdPortal:
            controls.OpenMusicPortal(host_->MainWindowHandle());
            return true;
        case kCmdEnhancer:
            starter_->Start(kEnhancer, u"");
            return false;
        case kCmdGainOff:
        case kCmdGainTrack:
        case kCmdGainAuto: {
            // Id 5282 gives 5282 - 5281 = 1, the track mode. The value goes both to the settings
            // and to the controller, and RefreshMenu then marks what the controller reports.
            const ReplayGainSetting setting =
                ReplayGainSettingFrom(static_cast<int32_t>(id - kCmdGainOff));
            if (settings_) settings_->SetReplayGain(static_cast<int32_t>(setting));
            if (controls.Controller()) controls.Controller()->SetReplayGain(setting);
            RefreshMenu();
            return true;
        }
        default:
            return false;
    }
}

// Reuses the current menu bar when it is already the player's and creates it otherwise. The time
// mode is marked on each entry, with elapsed as the default when there are no settings.
void PlayerViewHandler::Enter(int) {
    MenuBar* bar = host_->CurrentMenuBar();
    if (!bar || bar->ResourceId() != kPlayerMenuBar) bar = host_->CreateMenuBar(kPlayerMenuBar);
    if (!bar) return;
    bar->OverrideBackKey(true);
    const int timeMode = settings_ ? settings_->TimeMode() : kTimeElapsed;
    bar->CheckMenuRadioItem(kCmdElapsed, kCmdRemaining,
                            timeMode == kTimeElapsed ? kCmdElapsed : kCmdRemaining);
    if (settings_ && settings_->DisableSetRingtone()) bar->RemoveMenuItem(kCmdRingtone);
    // The removals below are done once per menu bar: adjusted_ remembers the bar already stripped,
    // and a different one is stripped afresh.
    if (adjusted_ != bar) {
        adjusted_ = bar;
        if (!settings_ || !settings_->HasMusicPortal()) bar->RemoveMenuItem(kCmdPortal);
        RemoveSubmenuHolding(*bar, kCmdDisplaySongDetails);
        // Without a configured enhancer program the command could only fail.
        if (!settings_ || !settings_->SoundEffectEnabled() || !starter_->HasCommand(kEnhancer)) {
            bar->RemoveMenuItem(kCmdEnhancer);
        }
    }
    RefreshMenu();
}

// Leaves the marks as they are when there is no menu bar or no controller. A gain mode of 2 marks
// 5281 + 2 = 5283.
void PlayerViewHandler::RefreshMenu() {
    MenuBar* bar = host_->CurrentMenuBar();
    PlaybackController* controller = screen_->Controls().Controller();
    if (!bar || !controller) return;
    bar->CheckMenuItem(kCmdRepeat, controller->GetRepeat());
    bar->CheckMenuItem(kCmdShuffle, controller->GetShuffle());
    bar->CheckMenuRadioItem(kCmdGainOff, kCmdGainAuto,
                            kCmdGainOff + static_cast<uint32_t>(controller->GetReplayGain()));
}

void PlayerViewHandler::ShowSongInformation() {
    PlaybackController* controller = screen_->Controls().Controller();
    if (!controller || !settings_) return;
    std::u16string path;
    controller->GetCurrentPath(&path);
    SongInfo info;
    controller->GetCurrentSongInfo(&info);
    // Splits after the last backslash: "\Music\a.mp3" gives the file "a.mp3" and the folder
    // "\Music\". A path without a backslash is all file name, with an empty folder line.
    const std::size_t slash = path.find_last_of(u'\\');
    const std::u16string file = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
    // Passed as both position and duration in elapsed mode, so the formatter gives the song's
    // whole length.
    const int duration = static_cast<int>(controller->GetDuration());
    std::u16string text = info.title + u"\n" + info.album + u"\n" + info.artist + u"\n" +
                          info.genre + u"\n" + FormatPlayerTime(duration, duration, kTimeElapsed) +
                          u"\n" + file + u"\n" + folder;
    const std::u16string caption(strings_.Text(kTextSongInformation));
    MessageBox(system_, host_->MainWindowHandle(), text, caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace melodeck
