#pragma once
// All that the command paths (registry commands, remote-control messages, the
// desktop's media-player service) drive of the main window: a command may reach the
// window, the player screen, the library and the deferred work alike. The components
// that need less take the one role they use. The main window implements it; tests
// implement it with a recorder.
//
// Threads: as each role says.
#include "integration/ActionScheduler.h"
#include "integration/LibraryControl.h"
#include "integration/PlayerScreenControl.h"
#include "integration/WindowControl.h"

namespace melodeck {

class RemoteControlHost : public WindowControl,
                          public PlayerScreenControl,
                          public LibraryControl,
                          public ActionScheduler {};

}  // namespace melodeck
