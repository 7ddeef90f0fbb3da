#pragma once
// A folder only this user may use, such as the runtime folder that holds the window
// sockets: created with mode 0700 when missing, and otherwise accepted only when it is a
// real folder (not a link to one), owned by this user, with no access for group or
// others. An existing folder's mode is never changed. Pure function of the file
// system, thread-safe.
#include <string>

namespace melodeck::posix {

// False, with the reason in *why, when the folder cannot be made or is not private.
bool EnsurePrivateFolder(const std::string& path, std::string* why);

}  // namespace melodeck::posix
