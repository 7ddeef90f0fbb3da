#pragma once
// The player actions that the player screen, the work views and the remote paths share:
// volume in steps of 5, mute, repeat and shuffle (toggled from the controller's state;
// the settings' values follow), play or pause, the fast seeks, and the music portal in
// the user's web browser.
//
// Threads: the UI thread.
#include <string>

#include "platform/window/WindowSystem.h"

namespace melodeck {

class PlaybackController;
class ProcessStarter;
class Settings;

inline constexpr char16_t kPortalBrowser[] = u"\\Windows\\iexplore.exe";

class PlayerControls {
  public:
    // `starter` (the music portal's browser) must outlive the controls.
    PlayerControls(ProcessStarter& starter, PlaybackController* controller, Settings* settings);

    void VolumeUp();
    void VolumeDown();
    void ToggleMute();
    void ToggleRepeat();
    void ToggleShuffle();
    void PlayPause();
    void StartFastForward();
    void StartRewind();
    void StopFastSeek();
    // Starts the browser on the configured address; false when none is configured or it
    // cannot be started. `owner` is the window the browser is started for.
    bool OpenMusicPortal(WindowHandle owner);

    PlaybackController* Controller() const { return controller_; }

  private:
    bool HasCurrentMedia() const;

    PlaybackController* controller_;
    Settings* settings_;
    ProcessStarter* starter_;
};

}  // namespace melodeck
