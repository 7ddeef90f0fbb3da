#pragma once
// What the remote-control components need of the main window: its own dialogs, the
// player screen and its controls, the library's play-all, the window's activity, its
// timers and internal actions, and the pending seek position. The main window
// implements it; tests implement it with a recorder.
//
// Threads: the UI thread calls every operation, except that SetTimer, KillTimer,
// PostAction and RefreshPlayer may also come from the controller's event thread (the
// published state follows the controller's reports there); PostAction also from the
// media-player service's thread.
#include <cstdint>

namespace melodeck {

class RemoteControlHost {
  public:
    virtual ~RemoteControlHost() = default;

    // Closes every dialog box of this program (run before each remote command).
    virtual void DismissOwnDialogs() = 0;

    // The player screen and its controls.
    virtual void RefreshPlayer() = 0;
    virtual void ShowPosition(int seconds) = 0;
    // When the media player has a current item: pause when playing, else play.
    virtual void PlayerPlayPause() = 0;
    virtual void PlayerStartFastForward() = 0;
    virtual void PlayerStartRewind() = 0;
    // Ends a scan at the scanned position.
    virtual void PlayerEndScan() = 0;
    virtual void OpenMusicPortal() = 0;
    // The player screen's copy of the in-call flag.
    virtual void SetInCall(bool inCall) = 0;

    // The window.
    virtual bool IsActive() = 0;
    // SetActive(on) of the player screen and the browser panel.
    virtual void SetPanelsActive(bool on) = 0;
    // Shows the window and brings it to the front.
    virtual void RaiseWindow() = 0;
    // A normal close, with saving.
    virtual void CloseProgram() = 0;
    virtual void SetTimer(uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;
    // Posts internal action `action` (message 0x402) with `argument`.
    virtual void PostAction(uint32_t action, intptr_t argument) = 0;
    // Seconds to seek to once playback starts; -1 = none.
    virtual void SetPendingSeek(int seconds) = 0;

    // The library.
    virtual bool HasAnySongs() = 0;  // the list of all songs is not empty
    virtual bool IsLibraryBusy() = 0;
    // The library has songs and the current browse level has rows.
    virtual bool HasContentAtCurrentLevel() = 0;
    // Play all songs; switchFlag 0 leaves the first one paused, 1 plays it.
    virtual void PlayAll(int switchFlag) = 0;
    // Re-enter the browser view (mode 0).
    virtual void ReenterBrowser() = 0;
};

// The main window's private messages, actions and timers that these components use.
inline constexpr uint32_t kMsgCommandChanged = 0x401;
inline constexpr uint32_t kMsgAction = 0x402;
inline constexpr uint32_t kMsgBluetoothChanged = 0x403;

inline constexpr uint32_t kActionPause = 4107;
inline constexpr uint32_t kActionPlay = 4109;
inline constexpr uint32_t kActionLibraryState = 4112;
inline constexpr uint32_t kActionSeek = 4117;
inline constexpr uint32_t kActionPlayAfter = 4121;
inline constexpr uint32_t kActionBluetoothResume = 4123;
// The media-player service's requests wait (MprisBridge::RunSubmitted).
inline constexpr uint32_t kActionMprisCalls = 4127;

inline constexpr uint32_t kTimerPlayAllPrepared = 4098;
inline constexpr uint32_t kTimerPosition = 4100;
inline constexpr uint32_t kTimerPlayAllNow = 4102;
inline constexpr uint32_t kTimerFastSeekHold = 4103;
// The resume delay of action 4121.
inline constexpr uint32_t kTimerPlayAfter = 4105;

}  // namespace melodeck
