#pragma once
// The sending side of the program's observer: a fixed number of listener slots set at
// construction (1 for most sources, 5 for the skin holder).
//
// Threads: any thread may attach, detach, clear and notify. The slot array is guarded
// by mutex_, which is not held while listeners run, so a listener may detach itself or
// notify another source from OnEvent.
#include <cstdint>
#include <mutex>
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
    std::mutex mutex_;
    std::vector<EventListener*> slots_;  // guarded by mutex_; null = empty slot
};

}  // namespace melodeck
