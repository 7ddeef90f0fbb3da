#pragma once
// Holds the registry change notifications of one owner and closes all of them when
// destroyed. Two kinds, as the registry offers them: a window message (the new 32-bit
// value in wParam, posted through a MessageSink to a window) and a callback (the
// notification handle and the new data, or nullptr when the value was removed). Only a
// real change of the value notifies; see platform/registry/Registry.h.
//
// Threads: every operation may be called from any thread; list_ is guarded by mutex_.
// Callbacks and messages come from the registry's notification thread. The destructor
// (and Close/CloseAll) waits for a callback that is running, so a callback may use its
// owner until the owner's RegistryWatch is destroyed; destroy the watch first.
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/registry/MessageSink.h"
#include "platform/registry/Registry.h"

namespace melodeck {

class RegistryWatch {
  public:
    // `registry` must outlive the watch.
    explicit RegistryWatch(Registry& registry);
    ~RegistryWatch();
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;

    // Both return the notification handle, 0 on failure. `sink` must outlive the watch.
    NotificationHandle AddWindowMessage(RegRoot root, std::u16string_view key,
                                        std::u16string_view name, MessageSink* sink,
                                        WindowHandle window, uint32_t message);
    NotificationHandle AddCallback(RegRoot root, std::u16string_view key, std::u16string_view name,
                                   RegistryCallback callback);

    // Closes one notification held here; false when it is not held.
    bool Close(NotificationHandle handle);
    void CloseAll();
    std::size_t Count() const;

  private:
    NotificationHandle Keep(NotificationHandle handle);

    Registry& registry_;
    mutable std::mutex mutex_;
    std::vector<NotificationHandle> handles_;
};

}  // namespace melodeck
