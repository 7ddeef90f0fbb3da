/*
 * Sets a thread's nice value through setpriority, which on Linux accepts the kernel thread id that
 * gettid returns and takes 0 as the calling thread.
 */
#include "platform/thread/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace melodeck {

int CurrentThreadId() {
    return static_cast<int>(syscall(SYS_gettid));
}

bool SetThreadPriority(int threadId, int priority) {
    // Linux keeps a nice value per thread: 3 -> 0, 5 -> 10, 7 -> 19, 0 -> -15.
    const int nice = std::clamp((priority - 3) * 5, -20, 19);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}

}  // namespace melodeck
