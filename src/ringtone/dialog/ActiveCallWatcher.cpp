/*
 * Forwards registry notifications to the dialog as posted messages, so the dialog reacts on its
 * own thread.
 */
#include "ringtone/dialog/ActiveCallWatcher.h"

namespace melodeck {

bool ActiveCallWatcher::Register(MessageSink& sink, WindowHandle dialog, uint32_t message) {
    auto changed = [this, &sink, dialog, message](NotificationHandle, const RegValue* value) {
        // Stored before the post, so the message's handler already sees this change's result.
        lastHadData_ = value != nullptr;
        sink.PostMessage(dialog, message, 0, 0);
    };
    return watch_.AddCallback(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCount, changed) !=
           0;
}

}  // namespace melodeck
