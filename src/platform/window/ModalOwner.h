#pragma once
// Disables the top-level owner of a modal window while the modal window runs (its own
// loop), and enables and activates it again when destroyed. Message boxes, the edit
// dialog and the program's own modal dialogs (the trim dialog) use it.
//
// Threads: UI thread only.
#include "platform/window/WindowSystem.h"

namespace melodeck {

class ModalOwner {
  public:
    ModalOwner(WindowSystem& system, WindowHandle owner);
    ~ModalOwner();
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    // The top-level window that owns the modal one (0 without an owner).
    WindowHandle Owner() const { return owner_; }

  private:
    WindowSystem& system_;
    WindowHandle owner_;
    bool disabled_ = false;
};

}  // namespace melodeck
