#pragma once
// The player screen and its controls as the remote paths drive them: what a button,
// a command or the published position shows there.
//
// Threads: the UI thread; RefreshPlayer also the controller's event thread.

namespace melodeck {

class PlayerScreenControl {
  public:
    virtual ~PlayerScreenControl() = default;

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
};

}  // namespace melodeck
