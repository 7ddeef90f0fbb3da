#pragma once
// The folder where this user's programs meet: the window sockets, the registered
// message table and the registry's volatile keys. $XDG_RUNTIME_DIR, else /tmp/melodeck-<uid>; in
// /tmp anyone may have made that folder first, so it is used only when it is private, else the
// result is empty (nothing is shared) and stderr says why.
//
// Threads: any.
#include <string>

namespace melodeck {

std::string DefaultRuntimeFolder();

}  // namespace melodeck
