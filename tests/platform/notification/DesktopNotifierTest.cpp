// The notifier on a session bus of the test's own: quiet and quick without a service,
// and with the stand-in service each notification replaces the one before, carries its
// picture and has its body escaped.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/notification/DesktopNotifier.h"

namespace melodeck {
namespace {

// A child process with its standard output in a pipe, read line by line.
class Child {
  public:
    explicit Child(std::vector<const char*> command) {
        command.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execvp(command[0], const_cast<char* const*>(command.data()));
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    // The next line; empty when none comes within 20 s (a loaded machine).
    std::string Line() {
        std::string line;
        char c = 0;
        while (true) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20000) != 1 || read(fd_, &c, 1) != 1) return {};
            if (c == '\n') return line;
            line += c;
        }
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

class DesktopNotifierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string address = bus_.Line();
        ASSERT_FALSE(address.empty()) << "no dbus-daemon";
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    Child bus_{{"dbus-daemon", "--session", "--nofork", "--print-address"}};
};

TEST_F(DesktopNotifierTest, WithoutAServiceNothingWaits) {
    DesktopNotifier notifier("Melodeck", "melodeck");
    notifier.Show({"One", "", ""});
    notifier.Show({"Two", "", ""});
    notifier.Stop();  // returns: nothing was started, nothing blocks
    notifier.Show({"Three", "", ""});
}

TEST_F(DesktopNotifierTest, EachReplacesTheOneBeforeWithItsPictureAndEscapedBody) {
    Child service({STANDIN});
    ASSERT_EQ(service.Line(), "ready");
    DesktopNotifier notifier("Melodeck", "melodeck");
    notifier.Show({"First", "Salt & <Pepper>", "/covers/a b.jpg"});
    EXPECT_EQ(service.Line(),
              "notify\tapp=Melodeck\treplaces=0\ticon=melodeck\tsummary=First\t"
              "body=Salt &amp; &lt;Pepper&gt;\timage=file:///covers/a%20b.jpg\ttimeout=5000\t"
              "autostart=0");
    notifier.Show({"Second", "", ""});
    EXPECT_EQ(service.Line(),
              "notify\tapp=Melodeck\treplaces=1\ticon=melodeck\tsummary=Second\tbody=\t"
              "image=\ttimeout=5000\tautostart=0");
}

}  // namespace
}  // namespace melodeck
