#pragma once
// Runs a program as a child process for the cross-process registry tests, with
// XDG_CONFIG_HOME pointing at the test's own folder. Test code only; single-threaded use.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace melodeck::test {

class ChildProcess {
  public:
    // Starts `program` with `args`; stdin is /dev/null, stdout and stderr go to pipes
    // read by Wait (enough for the few lines the tests' children print).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& xdgConfigHome) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*e);
        }
        env.push_back("XDG_CONFIG_HOME=" + xdgConfigHome);
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvp, envp;
        for (auto& a : argv) argvp.push_back(a.data());
        argvp.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int fds[2], errFds[2];
        if (::pipe(fds) != 0) return;
        if (::pipe(errFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, errFds[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvp.data(), envp.data()) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(errFds[1]);
        out_ = fds[0];
        err_ = errFds[0];
    }
    ~ChildProcess() { Wait(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Exit code (-1 when it did not start or was killed); reads stdout and stderr first.
    int Wait() {
        Drain(&out_, &stdout_);
        Drain(&err_, &stderr_);
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return code_;
    }
    const std::string& Stdout() const { return stdout_; }
    const std::string& Stderr() const { return stderr_; }

  private:
    static void Drain(int* fd, std::string* into) {
        if (*fd < 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(*fd, buf, sizeof buf)) > 0) into->append(buf, static_cast<size_t>(n));
        ::close(*fd);
        *fd = -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int code_ = -1;
    std::string stdout_;
    std::string stderr_;
};

}  // namespace melodeck::test
