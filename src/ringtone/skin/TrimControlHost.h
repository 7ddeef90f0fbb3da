#pragma once
// What the trimmer's bitmap controls need of the window they live in (the trim
// dialog): posting a notification, invalidating a part of it, the asterisk beep, and
// sending it a key as a key press would. WindowTrimHost implements it on the window
// system; tests and the skin preview use their own.
//
// Threads: the dialog's thread.
#include <cstdint>

#include "platform/canvas/Geometry.h"

namespace melodeck {

// The dialog's notification message: wParam = code, lParam = the control id.
inline constexpr uint32_t TRIM_NOTIFY_MESSAGE = 0x405;

class TrimControlHost {
  public:
    virtual ~TrimControlHost() = default;
    virtual void PostNotification(uint32_t code, int controlId) = 0;
    // Null: the whole window.
    virtual void Invalidate(const Rect* rect) = 0;
    virtual void Beep() = 0;
    // message is WM_KEYDOWN or WM_KEYUP.
    virtual void SendKey(uint32_t message, uint32_t key, intptr_t keyData) = 0;
};

}  // namespace melodeck
