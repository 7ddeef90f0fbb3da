#pragma once
// The sending side of the program's observer: a fixed number of listener slots set at
// construction (1 for most sources, 5 for the skin holder).
//
// Threads: any thread may attach, detach, clear and notify. The slot array and the
// table of running calls are guarded by mutex_, which is not held while listeners run,
// so a listener may detach itself or notify another source from OnEvent. A listener is
// called only while it is attached: DetachListener and ClearListeners wait until calls
// of the listener already running on other threads have returned, so after they
// return the listener may be destroyed. A call running on the detaching thread itself
// (a listener detaching from inside OnEvent) is not waited for.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/EventListener.h"

namespace melodeck {

class EventSource {
  public:
    explicit EventSource(int slots = 1);
    virtual ~EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    // Puts the listener into the first empty slot. True when it is attached afterwards
    // (also when it already was); false when every slot is taken or listener is null.
    bool AttachListener(EventListener* listener);
    // Empties the listener's slot; false when it was not attached.
    bool DetachListener(EventListener* listener);
    void ClearListeners();
    // Calls OnEvent on every filled slot in slot order.
    void Notify(uint32_t code, uintptr_t parameter = 0, void* data = nullptr);

  private:
    struct Call {
        EventListener* listener;
        std::thread::id thread;
    };
    // Waits until no other thread runs a call of `listener` (of any when null).
    void WaitForCallsLocked(std::unique_lock<std::mutex>& lock, const EventListener* listener);

    std::mutex mutex_;
    std::condition_variable callEnded_;
    std::vector<EventListener*> slots_;  // guarded by mutex_; null = empty slot
    std::vector<Call> calls_;            // guarded by mutex_; the OnEvent calls running now
};

}  // namespace melodeck
