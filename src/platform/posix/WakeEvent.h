#pragma once
// A wake-up event for a thread that polls descriptors (an eventfd): Signal makes the
// descriptor readable until Drain. Signals that come before a Drain count as one.
//
// Threads: Signal and Drain may be called from any thread once the object exists;
// construction and destruction belong to the owner.
#include "platform/posix/UniqueFd.h"

namespace melodeck::posix {

class WakeEvent {
  public:
    WakeEvent();  // valid() tells whether the descriptor could be made (errno says why)

    bool valid() const { return fd_.valid(); }
    // The descriptor to poll for POLLIN.
    int fd() const { return fd_.get(); }
    void Signal() const;
    void Drain() const;

  private:
    UniqueFd fd_;
};

}  // namespace melodeck::posix
