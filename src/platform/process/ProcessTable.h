#pragma once
// The process table: the executable of a process (from /proc/<pid>/exe). A process whose
// executable was replaced on disk reads as its old path (the " (deleted)" mark is cut).
//
// Threads: any.
#include <sys/types.h>

#include <string>

namespace melodeck {

// Empty when the process is gone or belongs to someone we may not look at.
std::string ExecutablePath(pid_t pid);
std::string OwnExecutablePath();

}  // namespace melodeck
