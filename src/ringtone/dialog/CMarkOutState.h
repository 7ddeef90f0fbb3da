#pragma once
// The trim dialog's Mark out item (see CMarkState): it moves mark-out, and the preview
// restarts 5 seconds before mark-out (not before mark-in).
//
// Threads: the dialog's (UI) thread.
#include "ringtone/dialog/CMarkState.h"

namespace melodeck {

class CMarkOutState final : public CMarkState {
  public:
    using CMarkState::CMarkState;

  protected:
    bool SetMark(int seconds) override;
    bool StepMark(int delta) override;
    int RestartPosition() const override;
    const char* Name() const override { return "CMarkOutState"; }
};

}  // namespace melodeck
