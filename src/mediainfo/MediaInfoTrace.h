#pragma once
// The media-information debug trace: the few places where damage in a file changes what
// is read (a dropped tag, a walk that stops early). Lines go to the program's debug
// output, which is stderr while the MELODECK_DEBUG environment variable is set to
// anything but "0" or the empty string; otherwise they are dropped. The setting is read
// once.
//
// Threads: any thread; each line is written with one call.

namespace melodeck {

// printf-style; the text names the function and the reason.
void MediaInfoTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace melodeck
