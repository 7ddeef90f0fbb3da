#pragma once
// The trim dialog's Play item: Enter plays the selection from mark-in or stops it;
// holding Left or Right while it plays pauses it and moves the current position by a
// second every 80 ms (while the item's zone is pressed); releasing plays from there.
// After a slider drag, the state timer plays from the slider's current position, so
// that the wait for the preview to restart ends here too.
//
// Threads: the dialog's (UI) thread.
#include "ringtone/dialog/CState.h"

namespace melodeck {

class CPlayState final : public CState {
  public:
    using CState::CState;

    void Reset() override;
    void OnActionKey(bool keyDown, int press) override;
    void OnLeftKey(bool keyDown, int press) override { OnScrubKey(keyDown, press, false); }
    void OnRightKey(bool keyDown, int press) override { OnScrubKey(keyDown, press, true); }
    void OnTimer() override;

  private:
    void OnScrubKey(bool keyDown, int press, bool forward);
    void PlayFromCurrent();
};

}  // namespace melodeck
