#pragma once
// Thread ids and priorities. Priorities use the 0 (highest) to 7 (idle) scale of the
// program, 3 normal and 5 the lowest normal one, mapped to the thread's nice value.
// Thread-safe.

namespace melodeck {

// The calling thread's kernel id (never 0).
int CurrentThreadId();
// Raising a priority above normal usually needs privileges; false when refused.
bool SetThreadPriority(int threadId, int priority);

}  // namespace melodeck
