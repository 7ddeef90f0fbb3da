#pragma once
// Where registry change notifications by window message go. Until the window system
// exists, tests and tools implement this; the window layer implements it for real
// windows (posting into the window's queue, or across processes to its socket).
//
// Threads: PostMessage is called from the registry's notification thread (and may be
// called from any thread), so implementations must be thread-safe. It must not block
// for long: it queues the message and returns.
#include <cstdint>

namespace melodeck {

using WindowHandle = std::uintptr_t;

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Queues `message` for `window`; false when the window is gone or the queue is full.
    virtual bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) = 0;
};

}  // namespace melodeck
