#pragma once
// What the trim dialog's states need of the dialog besides its controls: the state
// timer (id 101), the asterisk beep, and the wait for the preview to restart.
//
// Threads: the dialog's (UI) thread.
#include <cstdint>

namespace melodeck {

class CBmpSelection;
class CBmpSlider;
class TrimPreviewPlayer;

class TrimStateHost {
  public:
    virtual ~TrimStateHost() = default;
    virtual void SetStateTimer(uint32_t periodMs) = 0;
    virtual void KillStateTimer() = 0;
    virtual void Beep() = 0;
    // Enter, Left, Right and the item change are ignored until the preview reports that
    // it plays again.
    virtual void WaitForRestart() = 0;
};

// The dialog's parts every state works on; none is owned.
struct TrimStateParts {
    TrimStateHost* host = nullptr;
    CBmpSlider* slider = nullptr;
    CBmpSelection* items = nullptr;
    TrimPreviewPlayer* preview = nullptr;
};

}  // namespace melodeck
