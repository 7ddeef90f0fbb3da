#include "core/EventSource.h"

#include <algorithm>

namespace melodeck {

EventSource::EventSource(int slots)
    : slots_(static_cast<std::size_t>(std::max(slots, 1)), nullptr) {}

bool EventSource::AttachListener(EventListener* listener) {
    if (!listener) return false;
    std::lock_guard lock(mutex_);
    if (std::find(slots_.begin(), slots_.end(), listener) != slots_.end()) return true;
    auto empty = std::find(slots_.begin(), slots_.end(), nullptr);
    if (empty == slots_.end()) return false;
    *empty = listener;
    return true;
}

bool EventSource::DetachListener(EventListener* listener) {
    if (!listener) return false;
    std::lock_guard lock(mutex_);
    auto it = std::find(slots_.begin(), slots_.end(), listener);
    if (it == slots_.end()) return false;
    *it = nullptr;
    return true;
}

void EventSource::ClearListeners() {
    std::lock_guard lock(mutex_);
    std::fill(slots_.begin(), slots_.end(), nullptr);
}

void EventSource::Notify(uint32_t code, uintptr_t parameter, void* data) {
    std::vector<EventListener*> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = slots_;
    }
    for (EventListener* listener : snapshot) {
        if (listener) listener->OnEvent(this, code, parameter, data);
    }
}

}  // namespace melodeck
