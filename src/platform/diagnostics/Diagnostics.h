#pragma once
// The program's diagnostics, in one place: debug traces and the messages a user must
// see. Both go to stderr, one line each, written with one call so that lines of
// different threads never interleave. The line end is this module's: a message is
// given without one (a trailing line end is dropped) and ends with exactly one "\n".
//
// Debug traces name the function and the reason ("CClipwright::Open %s"); they are
// written only while the MELODECK_DEBUG environment variable is set to anything but ""
// or "0" (read once). Reports are written always: what went wrong that a user can act
// on or should know of ("melodeck: the playlist ... is read only"). A condition that
// lasts and would be met again on every try (a full descriptor table, a lock file that
// cannot be opened) is reported once per process: ReportOnce writes each distinct text
// once.
//
// The command-line tools print to their terminal themselves.
//
// Threads: any thread.

namespace melodeck::diag {

// printf-style.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// False when the same text was written before.
bool ReportOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when debug traces are written (callers may skip building expensive arguments).
bool TraceEnabled();

}  // namespace melodeck::diag
