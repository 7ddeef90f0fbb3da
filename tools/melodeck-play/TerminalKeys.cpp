/*
 * Reads single keys from standard input with line buffering and echo switched off, and turns stop
 * signals into a return value of Next. The handler cannot reach the object, so the constructor
 * leaves a copy of the terminal settings and a raw flag in globals for it. The handler puts the
 * terminal back and records the signal, which Next and StopSignal read.
 */
#include "TerminalKeys.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace melodeck {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_stopSignal = 0;
// What the handler restores; set before the handlers are installed.
termios g_saved{};
volatile sig_atomic_t g_raw = 0;

void OnStopSignal(int signal) {
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);  // async-signal-safe
    g_stopSignal = signal;
}

}  // namespace

void TerminalKeys::KeepStandardInput() {
    if (fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF) {
        // open() takes the lowest free descriptor: 0.
        const int fd = open("/dev/null", O_RDONLY);
        if (fd > STDIN_FILENO) close(fd);
    }
}

TerminalKeys::TerminalKeys() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        g_saved = saved_;
        termios raw = saved_;
        // ISIG is left as it was, so Ctrl-C can still raise SIGINT instead of arriving as a key.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        g_raw = raw_;
    }
    struct sigaction action {};
    // The zeroed flags leave out SA_RESTART, so a signal breaks off a blocked read and Next can
    // return.
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals) sigaction(s, &action, nullptr);
}

TerminalKeys::~TerminalKeys() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals) sigaction(s, &action, nullptr);
    g_raw = 0;
    if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

int TerminalKeys::Next(int timeoutMs) {
    if (g_stopSignal) return kStop;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    // Checked again because the signal may have arrived during the wait.
    if (g_stopSignal) return kStop;
    if (ready <= 0) return kNone;  // time-out, or a signal that does not stop us
    char key = 0;
    const ssize_t n = read(STDIN_FILENO, &key, 1);
    if (n < 0 && errno == EINTR) return g_stopSignal ? kStop : kNone;
    if (n <= 0) return kStop;  // end of input
    return static_cast<unsigned char>(key);
}

int TerminalKeys::StopSignal() {
    return g_stopSignal;
}

}  // namespace melodeck
