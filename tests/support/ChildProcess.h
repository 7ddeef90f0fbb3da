#pragma once
// Runs a program as a child process for the cross-process tests: with XDG_CONFIG_HOME
// pointing at the test's own folder, further environment variables, and standard input
// /dev/null, closed, a pipe the test holds open, or a descriptor of the test's (a
// terminal). Stdout and stderr go to pipes read by Wait. Test code only;
// single-threaded use.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace melodeck::test {

class ChildProcess {
  public:
    enum class Input { DevNull, Closed, OpenPipe, Descriptor };
    struct Options {
        std::vector<std::string> env;  // "NAME=value", replacing inherited ones
        Input input = Input::DevNull;
        int inputFd = -1;  // for Input::Descriptor
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& xdgConfigHome)
        : ChildProcess(program, args, xdgConfigHome, Options{}) {}
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& xdgConfigHome, Options options) {
        options.env.push_back("XDG_CONFIG_HOME=" + xdgConfigHome);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& o : options.env) {
                replaced =
                    replaced || entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
            }
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), options.env.begin(), options.env.end());
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvp, envp;
        for (auto& a : argv) argvp.push_back(a.data());
        argvp.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int fds[2], errFds[2], inFds[2] = {-1, -1};
        if (::pipe(fds) != 0) return;
        if (::pipe(errFds) != 0) return;
        if (options.input == Input::OpenPipe && ::pipe(inFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        switch (options.input) {
            case Input::DevNull:
                posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
                break;
            case Input::Closed:
                posix_spawn_file_actions_addclose(&actions, 0);
                break;
            case Input::OpenPipe:
                posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
                posix_spawn_file_actions_addclose(&actions, inFds[1]);
                break;
            case Input::Descriptor:
                posix_spawn_file_actions_adddup2(&actions, options.inputFd, 0);
                break;
        }
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, errFds[0]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (options.input == Input::Descriptor) {
            // A session of its own, so that the terminal can be its controlling one.
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        }
        if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argvp.data(), envp.data()) !=
            0) {
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(errFds[1]);
        if (inFds[0] >= 0) ::close(inFds[0]);
        input_ = inFds[1];
        out_ = fds[0];
        err_ = errFds[0];
    }
    ~ChildProcess() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0 && !WaitFor(std::chrono::seconds(10))) ::kill(pid_, SIGKILL);
        Wait();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Exit code (-1 when it did not start or was killed); reads stdout and stderr first.
    int Wait() {
        Drain(&out_, &stdout_);
        Drain(&err_, &stderr_);
        Reap(0);
        return code_;
    }
    // Waits up to `limit` for the child to end (reading its output meanwhile); false
    // when it is still running.
    bool WaitFor(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            if (Reap(WNOHANG)) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            ReadReady(static_cast<int>(std::min<long>(left.count(), 20)));
        }
        return true;
    }
    // Waits up to `limit` until stdout holds `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (stdout_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || out_ < 0) return false;
            ReadReady(20);
        }
        return true;
    }
    const std::string& Stdout() const { return stdout_; }
    const std::string& Stderr() const { return stderr_; }
    // The exit signal, or 0 when it exited.
    int Signal() const { return signal_; }

  private:
    bool Reap(int flags) {
        if (pid_ <= 0) return true;
        int status = 0;
        pid_t done;
        while ((done = ::waitpid(pid_, &status, flags)) < 0 && errno == EINTR) {
        }
        if (done == 0) return false;
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return true;
    }
    // Reads what stdout and stderr hold within `timeoutMs`, so that neither pipe fills
    // and stops the child.
    void ReadReady(int timeoutMs) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) <= 0) return;
        if (fds[0].revents) ReadSome(&out_, &stdout_);
        if (fds[1].revents) ReadSome(&err_, &stderr_);
    }
    static void ReadSome(int* fd, std::string* into) {
        if (*fd < 0) return;
        char buf[4096];
        const ssize_t n = ::read(*fd, buf, sizeof buf);
        if (n > 0) {
            into->append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    static void Drain(int* fd, std::string* into) {
        if (*fd < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(*fd, buf, sizeof buf)) > 0) into->append(buf, static_cast<size_t>(n));
        ::close(*fd);
        *fd = -1;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int out_ = -1;
    int err_ = -1;
    int code_ = -1;
    int signal_ = 0;
    std::string stdout_;
    std::string stderr_;
};

}  // namespace melodeck::test
