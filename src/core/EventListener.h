#pragma once
// The receiving side of the program's observer. A listener of several sources tells
// them apart by the source argument. OnEvent runs synchronously on the notifying
// thread, so an implementation that touches UI state posts itself a message instead.
#include <cstdint>

namespace melodeck {

class EventSource;

class EventListener {
  public:
    virtual ~EventListener() = default;
    virtual void OnEvent(EventSource* source, uint32_t code, uintptr_t parameter, void* data) = 0;
};

}  // namespace melodeck
