/*
 * Keeps a list of open registry notifications so that they can be closed singly or together. Both
 * Add methods pass the registry's result through Keep, which stores a valid handle and reports a
 * refused one. Closing takes handles out of the list under mutex_ and calls the registry after the
 * lock is released.
 */
#include "core/RegistryWatch.h"

#include <algorithm>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

RegistryWatch::RegistryWatch(Registry& registry) : registry_(registry) {}

RegistryWatch::~RegistryWatch() {
    CloseAll();
}

NotificationHandle RegistryWatch::Keep(NotificationHandle handle) {
    if (handle == 0) {
        diag::Report(
            "RegistryWatch::Keep: the registry refused the notification (invalid key or no "
            "inotify)");
        return 0;
    }
    std::lock_guard lock(mutex_);
    handles_.push_back(handle);
    return handle;
}

NotificationHandle RegistryWatch::AddWindowMessage(RegRoot root, std::u16string_view key,
                                                   std::u16string_view name, MessageSink* sink,
                                                   WindowHandle window, uint32_t message) {
    return Keep(registry_.NotifyMessage(root, key, name, sink, window, message));
}

NotificationHandle RegistryWatch::AddCallback(RegRoot root, std::u16string_view key,
                                              std::u16string_view name, RegistryCallback callback) {
    return Keep(registry_.NotifyCallback(root, key, name, std::move(callback)));
}

bool RegistryWatch::Close(NotificationHandle handle) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(handles_.begin(), handles_.end(), handle);
        if (it == handles_.end()) return false;
        // Removed before it is closed, so when two threads close the same handle, one gets it and
        // the other returns false.
        handles_.erase(it);
    }
    // Outside mutex_: closing waits for a running callback, which may call back in here.
    return registry_.CloseNotification(handle);
}

void RegistryWatch::CloseAll() {
    std::vector<NotificationHandle> handles;
    {
        std::lock_guard lock(mutex_);
        // The swap leaves handles_ empty: a callback that now calls Close on one of these handles
        // gets false, and a handle added later is not closed by this pass.
        handles.swap(handles_);
    }
    for (NotificationHandle h : handles) registry_.CloseNotification(h);
}

std::size_t RegistryWatch::Count() const {
    std::lock_guard lock(mutex_);
    return handles_.size();
}

}  // namespace melodeck
