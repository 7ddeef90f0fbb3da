#pragma once
// Work that the main window does later on the UI thread, asked for by the components
// that follow the controller, the buttons and calls: its timers, its internal actions
// (message 0x402) and the seek that waits for playback to start. The ids are those of
// integration/MainWindowIds.h.
//
// Threads: any. The UI thread, the controller's event thread (the published state
// follows the controller's reports there) and the media-player service's thread.
#include <cstdint>

#include "integration/MainWindowIds.h"

namespace melodeck {

class ActionScheduler {
  public:
    virtual ~ActionScheduler() = default;

    virtual void SetTimer(uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;
    // Posts internal action `action` (message 0x402) with `argument`.
    virtual void PostAction(uint32_t action, intptr_t argument) = 0;
    // Seconds to seek to once playback starts; -1 = none.
    virtual void SetPendingSeek(int seconds) = 0;
};

}  // namespace melodeck
