/*
 * Disables the top-level window above a given window for this object's life, then enables and
 * activates it again.
 */
#include "platform/window/ModalOwner.h"

namespace melodeck {
namespace {

WindowHandle TopLevelOf(WindowSystem& system, WindowHandle window) {
    while (window != 0 && (system.GetStyle(window) & WS_CHILD)) window = system.GetParent(window);
    return window;
}

}  // namespace

ModalOwner::ModalOwner(WindowSystem& system, WindowHandle owner)
    : system_(system), owner_(TopLevelOf(system, owner)) {
    // An owner that was already disabled is not re-enabled later, so with nested objects the
    // outermost one does it.
    if (owner_ != 0 && system_.IsWindowEnabled(owner_)) {
        system_.EnableWindow(owner_, false);
        disabled_ = true;
    }
}

ModalOwner::~ModalOwner() {
    if (disabled_ && system_.IsWindow(owner_)) system_.EnableWindow(owner_, true);
    if (owner_ != 0 && system_.IsWindow(owner_)) system_.SetActiveWindow(owner_);
}

}  // namespace melodeck
