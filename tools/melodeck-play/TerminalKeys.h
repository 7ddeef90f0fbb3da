#pragma once
// The terminal side of melodeck-play: single keys from standard input, without Enter
// and without echo while the object lives when the input is a terminal. The terminal is
// restored on destruction and at once when SIGINT, SIGTERM or SIGHUP arrives; the
// signal then asks the program to stop (Next returns kStop) so that it can clean up.
//
// Threads: the main thread; one object per process (it owns the signal handlers).
#include <termios.h>

namespace melodeck {

class TerminalKeys {
  public:
    static constexpr int kNone = 0;   // no key within the time-out
    static constexpr int kStop = -1;  // end of input, or a stop signal

    // Call first, before anything opens a descriptor: a standard input that is closed
    // at start becomes /dev/null, so that no socket or file the program opens later
    // takes descriptor 0 and the end of the input is seen.
    static void KeepStandardInput();

    TerminalKeys();
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // Waits up to `timeoutMs` for a key: the key, kNone or kStop.
    int Next(int timeoutMs);
    // The signal that asked the program to stop, or 0.
    static int StopSignal();

  private:
    termios saved_{};
    bool raw_ = false;
};

}  // namespace melodeck
