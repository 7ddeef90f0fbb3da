#pragma once
// Watches the phone's "Active Call Count" (HKEY_LOCAL_MACHINE "System\State\Phone") for
// the trim dialog: every change posts 0x406 to the dialog and records whether the
// notification carried data (a removed value carries none).
//
// Threads: Register and destruction on the dialog's thread; the registry's
// notification thread runs the callback. lastHadData_ is atomic. Destruction closes
// the notification and waits for a running callback.
#include <atomic>

#include "core/RegistryWatch.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

inline constexpr char16_t kPhoneStateKey[] = u"System\\State\\Phone";
inline constexpr char16_t kActiveCallCount[] = u"Active Call Count";

class ActiveCallWatcher {
  public:
    explicit ActiveCallWatcher(Registry& registry) : watch_(registry) {}

    // False when the notification cannot be registered.
    bool Register(MessageSink& sink, WindowHandle dialog, uint32_t message);
    bool LastChangeHadData() const { return lastHadData_.load(); }

  private:
    std::atomic<bool> lastHadData_{false};
    RegistryWatch watch_;  // last: closed first, before lastHadData_ goes
};

}  // namespace melodeck
