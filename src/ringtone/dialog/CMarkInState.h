#pragma once
// The trim dialog's Mark in item (see CMarkState): it moves mark-in, and the preview
// restarts from mark-in.
//
// Threads: the dialog's (UI) thread.
#include "ringtone/dialog/CMarkState.h"

namespace melodeck {

class CMarkInState final : public CMarkState {
  public:
    using CMarkState::CMarkState;

  protected:
    bool SetMark(int seconds) override;
    bool StepMark(int delta) override;
    int RestartPosition() const override;
    const char* Name() const override { return "CMarkInState"; }
};

}  // namespace melodeck
