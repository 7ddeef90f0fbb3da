#pragma once
// Watches the phone's call count, the DWORD "Active Call Count" of HKEY_LOCAL_MACHINE
// "System\State\Phone": every change that leaves a value present is a call start
// (OnCallStarted), the removal of the value is the end of the calls (OnCallEnded). The
// platform removes the value when the last call ends.
//
// Threads: constructed and destroyed on the UI thread; the listener is called on the
// registry's notification thread. Destruction closes the notification and waits for a
// running callback, so the listener may be destroyed right after the watcher.
#include <atomic>

#include "core/RegistryWatch.h"

namespace melodeck {

class CallStateListener;

inline constexpr char16_t kPhoneStateKey[] = u"System\\State\\Phone";
inline constexpr char16_t kActiveCallCountValue[] = u"Active Call Count";

class CallStateWatcher {
  public:
    // `registry` must outlive the watcher.
    CallStateWatcher(CallStateListener* listener, Registry& registry);
    ~CallStateWatcher();
    CallStateWatcher(const CallStateWatcher&) = delete;
    CallStateWatcher& operator=(const CallStateWatcher&) = delete;

    // False when the notification could not be registered (start-up goes on).
    bool IsWatching() const { return handle_ != 0; }

  private:
    void OnChange(NotificationHandle handle, const RegValue* value);

    CallStateListener* listener_;
    RegistryWatch watch_;
    std::atomic<NotificationHandle> handle_{0};
};

}  // namespace melodeck
