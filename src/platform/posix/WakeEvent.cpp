#include "platform/posix/WakeEvent.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace melodeck::posix {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::Signal() const {
    const uint64_t one = 1;
    // Only a counter at its maximum refuses, and then the descriptor is readable anyway.
    [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

void WakeEvent::Drain() const {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(fd_.get(), &count, sizeof count);
}

}  // namespace melodeck::posix
