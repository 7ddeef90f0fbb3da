#pragma once
// The trimming engine's debug trace. Lines go to the program's debug output, which is
// stderr while the MELODECK_DEBUG environment variable is set to anything but "0" or
// the empty string; otherwise they are dropped. The setting is read once.
//
// Threads: any thread; each line is written with one call, so lines of different
// threads do not interleave within a line.

namespace melodeck {

// printf-style; the text should name the function and the reason.
void ClipwrightTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the debug output is on (callers may skip building expensive arguments).
bool ClipwrightTraceEnabled();

}  // namespace melodeck
