/*
 * Gives the screens a shared fallback for menu commands and for the digit keys that work the
 * player. A key-down starts a seek, presses a button or acts at once, and marks the press as this
 * view's; the key-up finishes the work only when that mark is set. The mark and the seek flag are
 * kept per view.
 */
#include "shell/WorkView.h"

#include "playback/PlaybackController.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerControls.h"
#include "screens/PlayerScreen.h"
#include "shell/MainWindow.h"

namespace melodeck {

WorkView::WorkView(MainWindow* main, Settings* settings, StringTable& strings,
                   LibraryManager* library)
    : main_(main), settings_(settings), strings_(strings), library_(library) {}

int WorkView::OnCommand(uint32_t id, uint32_t) {
    switch (id) {
        case kCommandClose:
        case kCommandExit:
            main_->CloseProgram();
            return 1;
        case kCommandGoToPlayer: {
            PlaybackController* controller = main_->Controller();
            // With nothing to play the view stays as it is, but the command still counts as
            // handled.
            if (controller && controller->HasPlayableSongs()) {
                main_->SwitchToView(WORK_VIEW_PLAYER, false, kEnterPlain, 0);
            }
            return 1;
        }
        case kCommandAbout:
            main_->ShowAbout();
            return 1;
        default:
            return 0;
    }
}

int WorkView::TypeToFind(char16_t unit) {
    BrowserPanel* panel = main_->Browser();
    return panel && panel->TypeToFind(unit) ? 1 : 0;
}

int WorkView::OnKeyDown(uint32_t key, intptr_t) {
    PlayerScreen* screen = main_->Player();
    if (!screen) return 0;
    PlayerControls& controls = screen->Controls();
    const bool inCall = main_->InCall();
    // Set ahead of the switch for the player keys; the default case takes it back for other keys.
    keyWentDownHere_ = true;
    switch (key) {
        case '0':
            controls.OpenMusicPortal(main_->Window());
            return 0;
        case '1':
        case '3':
            // A held key repeats its key-down; the flag lets only the first one start the seek.
            if (!fastSeekHeld_ && !inCall) {
                fastSeekHeld_ = true;
                key == '1' ? controls.StartRewind() : controls.StartFastForward();
            }
            return 0;
        case '2':
            screen->PressButton(PlayerScreen::BUTTON_PLAY, true);
            return 0;
        case '6':
            screen->PressButton(PlayerScreen::BUTTON_VOLUME_UP, true);
            return 0;
        case '9':
            screen->PressButton(PlayerScreen::BUTTON_VOLUME_DOWN, true);
            return 0;
        case '8':
            controls.ToggleMute();
            screen->Refresh(PLAYER_REFRESH_VOLUME);
            return 0;
        default:
            keyWentDownHere_ = false;
            return 0;
    }
}

int WorkView::OnKeyUp(uint32_t key, intptr_t) {
    const bool mine = keyWentDownHere_;
    // Cleared before the early return, so one key-down answers for one key-up at most.
    keyWentDownHere_ = false;
    PlayerScreen* screen = main_->Player();
    if (!mine || !screen) return 0;
    PlayerControls& controls = screen->Controls();
    const bool inCall = main_->InCall();
    switch (key) {
        case '1':
        case '3':
            if (fastSeekHeld_ && !inCall) controls.StopFastSeek();
            // Cleared during a call too, since a flag left set would keep the next press from
            // starting a seek.
            fastSeekHeld_ = false;
            return 1;
        case '2':
            // In a call playback is left alone, but the button must still be released on the
            // screen.
            if (!inCall) controls.PlayPause();
            screen->PressButton(PlayerScreen::BUTTON_PLAY, false);
            screen->Refresh(PLAYER_REFRESH_NO_ITEM);
            return 1;
        case '6':
            controls.VolumeUp();
            screen->PressButton(PlayerScreen::BUTTON_VOLUME_UP, false);
            screen->Refresh(PLAYER_REFRESH_VOLUME);
            return 1;
        case '9':
            controls.VolumeDown();
            screen->PressButton(PlayerScreen::BUTTON_VOLUME_DOWN, false);
            screen->Refresh(PLAYER_REFRESH_VOLUME);
            return 1;
        default:
            return 0;
    }
}

}  // namespace melodeck
