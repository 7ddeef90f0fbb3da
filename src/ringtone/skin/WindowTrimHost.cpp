/*
 * Forwards the trimmer controls' requests to the window system, aimed at the dialog except for the
 * beep.
 */
#include "ringtone/skin/WindowTrimHost.h"

#include "platform/window/Messages.h"

namespace melodeck {

void WindowTrimHost::PostNotification(uint32_t code, int controlId) {
    system_.PostMessage(dialog_, TRIM_NOTIFY_MESSAGE, code, static_cast<intptr_t>(controlId));
}

void WindowTrimHost::Invalidate(const Rect* rect) {
    system_.InvalidateRect(dialog_, rect);
}

void WindowTrimHost::Beep() {
    system_.MessageBeep(MB_ICONASTERISK);
}

void WindowTrimHost::SendKey(uint32_t message, uint32_t key, intptr_t keyData) {
    // Sent rather than posted, so the dialog has handled the key when this returns.
    system_.SendMessage(dialog_, message, key, keyData);
}

}  // namespace melodeck
