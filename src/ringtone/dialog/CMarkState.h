#pragma once
// What the Mark in and Mark out items share: Enter sets the mark to the play position
// while the preview plays; Left and Right stop the preview and step the mark by a
// second, and while the key is held (and the item's zone pressed) by a further second
// every 80 ms until a limit; one second after the release the preview plays from the
// state's restart position. A mark that cannot move beeps (asterisk) and stays.
//
// Threads: the dialog's (UI) thread.
#include "ringtone/dialog/CState.h"

namespace melodeck {

class CMarkState : public CState {
  public:
    using CState::CState;

    void Reset() override;
    void OnActionKey(bool keyDown, int press) override;
    void OnLeftKey(bool keyDown, int press) override { OnStepKey(keyDown, press, false); }
    void OnRightKey(bool keyDown, int press) override { OnStepKey(keyDown, press, true); }
    void OnTimer() override;

  protected:
    virtual bool SetMark(int seconds) = 0;
    virtual bool StepMark(int delta) = 0;
    // Where the preview plays from after a mark moved.
    virtual int RestartPosition() const = 0;
    // "CMarkInState" or "CMarkOutState", for the traces.
    virtual const char* Name() const = 0;

  private:
    void OnStepKey(bool keyDown, int press, bool forward);
};

}  // namespace melodeck
