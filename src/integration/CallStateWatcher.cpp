/*
 * Turns registry notifications about the call count into start and end reports: the constructor
 * subscribes, OnChange runs for each change, and the destructor unsubscribes.
 */
#include "integration/CallStateWatcher.h"

#include "integration/CallStateListener.h"

namespace melodeck {

CallStateWatcher::CallStateWatcher(CallStateListener* listener, Registry& registry)
    : listener_(listener), watch_(registry) {
    handle_ = watch_.AddCallback(
        RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue,
        [this](NotificationHandle handle, const RegValue* value) { OnChange(handle, value); });
}

CallStateWatcher::~CallStateWatcher() {
    // handle_ is declared after watch_ and so is destroyed before it; closing here keeps a late
    // callback from reading it.
    watch_.CloseAll();
}

void CallStateWatcher::OnChange(NotificationHandle handle, const RegValue* value) {
    if (handle != handle_ || !listener_) return;
    if (value) {
        listener_->OnCallStarted();
    } else {
        listener_->OnCallEnded();
    }
}

}  // namespace melodeck
