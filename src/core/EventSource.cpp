/*
 * Delivers events to the attached listeners and keeps a record of the calls in progress. Notify
 * adds a record to calls_ before it releases mutex_ for OnEvent and removes it once it holds the
 * lock again. Detaching empties the slot first, then waits on callEnded_ until the matching
 * records of other threads are gone.
 */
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
    std::unique_lock lock(mutex_);
    auto it = std::find(slots_.begin(), slots_.end(), listener);
    if (it == slots_.end()) return false;
    *it = nullptr;
    // The slot is already empty, so Notify cannot pick the listener up from it again. The caller
    // must not hold a lock that the listener's OnEvent needs, or neither would go on.
    WaitForCallsLocked(lock, listener);
    return true;
}

void EventSource::ClearListeners() {
    std::unique_lock lock(mutex_);
    std::fill(slots_.begin(), slots_.end(), nullptr);
    WaitForCallsLocked(lock, nullptr);
}

void EventSource::WaitForCallsLocked(std::unique_lock<std::mutex>& lock,
                                     const EventListener* listener) {
    const std::thread::id self = std::this_thread::get_id();
    callEnded_.wait(lock, [&] {
        // Records of the calling thread are skipped: those calls cannot end before this returns.
        return std::none_of(calls_.begin(), calls_.end(), [&](const Call& c) {
            return c.thread != self && (listener == nullptr || c.listener == listener);
        });
    });
}

void EventSource::Notify(uint32_t code, uintptr_t parameter, void* data) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    // Each slot is read afresh, so a listener detached by an earlier one is not called.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        EventListener* listener = slots_[i];
        if (!listener) continue;
        calls_.push_back({listener, self});
        lock.unlock();
        listener->OnEvent(this, code, parameter, data);
        lock.lock();
        // Other threads may have changed calls_ meanwhile, so the record is searched for anew;
        // equal records from nested calls are interchangeable.
        auto call = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) {
            return c.listener == listener && c.thread == self;
        });
        calls_.erase(call);
        callEnded_.notify_all();
    }
}

}  // namespace melodeck
