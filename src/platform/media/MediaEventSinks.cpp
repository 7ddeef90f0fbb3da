/*
 * Keeps the advised handlers as cookie and pointer pairs in one vector, in the order they came.
 * The pointers are not owned, so a handler must outlive its entry and any snapshot still in use.
 */
#include "platform/media/MediaEventSinks.h"

#include <algorithm>

namespace melodeck {

uint32_t MediaEventSinks::Add(MediaPlayerEvents* events) {
    if (!events) return 0;
    std::lock_guard lock(mutex_);
    const uint32_t cookie = nextCookie_++;
    cookies_.emplace_back(cookie, events);
    return cookie;
}

bool MediaEventSinks::Remove(uint32_t cookie) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(cookies_.begin(), cookies_.end(),
                           [&](const auto& entry) { return entry.first == cookie; });
    if (it == cookies_.end()) return false;
    cookies_.erase(it);
    return true;
}

// The copy is independent of the list: a handler removed after this returns is still in the
// caller's vector.
std::vector<MediaPlayerEvents*> MediaEventSinks::Snapshot() const {
    std::lock_guard lock(mutex_);
    std::vector<MediaPlayerEvents*> events;
    events.reserve(cookies_.size());
    for (const auto& entry : cookies_) events.push_back(entry.second);
    return events;
}

int MediaEventSinks::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(cookies_.size());
}

}  // namespace melodeck
