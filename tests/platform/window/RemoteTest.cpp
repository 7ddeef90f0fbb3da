// Top-level windows across processes: FindWindow, registered messages, posting, a
// synchronous close, requests that must not cross, and a listener out of descriptors.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/window/RemoteWindows.h"

extern char** environ;

namespace melodeck::test {
namespace {

// The accept calls of this process (the listeners' only), and those that found no
// descriptor left.
std::atomic<int> g_accepts{0};
std::atomic<int> g_acceptsOutOfDescriptors{0};

}  // namespace
}  // namespace melodeck::test

extern "C" int accept4(int fd, sockaddr* address, socklen_t* length, int flags) {
    using Accept = int (*)(int, sockaddr*, socklen_t*, int);
    static const auto real = reinterpret_cast<Accept>(dlsym(RTLD_NEXT, "accept4"));
    const int result = real(fd, address, length, flags);
    const int error = errno;
    ++melodeck::test::g_accepts;
    if (result < 0 && error == EMFILE) ++melodeck::test::g_acceptsOutOfDescriptors;
    errno = error;
    return result;
}

namespace melodeck::test {
namespace {

using std::chrono::steady_clock;

// Pumps until `done` or the deadline (real time: another process is involved).
bool PumpUntil(WindowSystem& system, const std::function<bool()>& done, int seconds = 10) {
    auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (steady_clock::now() > deadline) return false;
        system.PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

WindowSystemOptions HeadlessIn(const TempDir& dir) {
    WindowSystemOptions options;
    options.display = DisplayKind::Headless;
    options.runtimeDir = dir.str();
    return options;
}

// A top-level window of `className` whose messages `recorder` keeps.
WindowHandle CreateRecorded(WindowSystem& system, Recorder& recorder, std::u16string className,
                            uint32_t style) {
    WindowCreateInfo info;
    info.className = std::move(className);
    info.style = style;
    info.procedure = &recorder;
    return system.CreateWindow(info);
}

// A client of the sockets in `dir` that answers nothing itself.
RemoteWindows Probe(const TempDir& dir) {
    return RemoteWindows(dir.str(),
                         [](const std::u16string&, RemoteRequest, uint32_t, uint64_t,
                            int64_t) -> intptr_t { return 0; });
}

sockaddr_un UnixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

std::string PeerPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "window_peer").string();
}

TEST(RemoteWindowTest, FindPostRegisteredMessageAndCloseAcrossProcesses) {
    TempDir dir;
    WindowSystem system(HeadlessIn(dir));
    std::string error;
    ASSERT_TRUE(system.Start(&error)) << error;
    Recorder self(system);
    ASSERT_NE(CreateRecorded(system, self, u"MelodeckTest", WS_VISIBLE), 0u);

    pid_t pid = 0;
    std::string peer = PeerPath();
    std::string folder = dir.str();
    char* argv[] = {peer.data(), folder.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, peer.c_str(), nullptr, nullptr, argv, environ), 0);

    WindowHandle remote = 0;
    ASSERT_TRUE(
        PumpUntil(system, [&] { return (remote = system.FindWindow(u"melodeckpeer")) != 0; }));
    EXPECT_TRUE(system.IsRemoteWindow(remote));
    EXPECT_TRUE(system.IsWindow(remote));
    EXPECT_EQ(system.FindWindow(u"MelodeckPeer"), remote);

    uint32_t ping = system.RegisterWindowMessage(u"PEER PING");
    uint32_t pong = system.RegisterWindowMessage(u"peer pong");
    EXPECT_FALSE(system.PostMessage(remote, WM_USER + 1, 0, 0));  // may not cross
    EXPECT_TRUE(system.PostMessage(remote, ping, 0, 0));
    ASSERT_TRUE(PumpUntil(system, [&] { return self.Count(pong) > 0; }));
    Message answer = self.Of(pong)[0];
    EXPECT_EQ(answer.wParam, ping);  // the peer's id for the name is ours
    EXPECT_EQ(answer.lParam, 0);

    // The single-instance path: show the other instance and bring it to the front.
    uint32_t shown = system.RegisterWindowMessage(u"Peer Shown");
    EXPECT_TRUE(system.ShowWindow(remote, SW_SHOWNORMAL));
    EXPECT_TRUE(system.SetForegroundWindow(remote | 1));
    ASSERT_TRUE(PumpUntil(system, [&] { return self.Count(shown) > 0; }));

    // A synchronous close: the peer's window goes and its process ends.
    system.SendMessage(remote, WM_CLOSE, 0, 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(system.IsWindow(remote));
    EXPECT_EQ(system.FindWindow(u"MelodeckPeer"), 0u);
    EXPECT_FALSE(system.PostMessage(remote, ping, 0, 0));
}

// The peer makes nothing where it is started: not for --help, nor for a folder that
// is not there.
TEST(RemoteWindowTest, ThePeerTakesOnlyAnExistingRuntimeFolder) {
    const struct Case {
        const char* argument;
        int exitCode;
    } cases[] = {{"--help", 0}, {"-h", 0}, {"missing", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        TempDir dir;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.str().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string peer = PeerPath();
        std::string argument = c.argument;
        char* argv[] = {peer.data(), argument.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, peer.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST(RemoteWindowTest, ASocketLeftByADeadProcessIsTakenOver) {
    TempDir dir;
    RemoteWindows probe = Probe(dir);
    std::string path = probe.SocketPath(u"Stale");
    {
        // Bound and closed without listening: what a killed process leaves behind.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = UnixAddress(path);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    EXPECT_FALSE(probe.Request(u"Stale", RemoteRequest::Ping, 0, 0, 0));
    WindowSystem system(HeadlessIn(dir));
    std::string error;
    ASSERT_TRUE(system.Start(&error)) << error;
    Recorder self(system);
    CreateRecorded(system, self, u"Stale", 0);
    EXPECT_TRUE(probe.Request(u"stale", RemoteRequest::Ping, 0, 0, 0));
    // A second publisher of a live name is turned away.
    EXPECT_FALSE(probe.Publish(u"STALE"));
}

// A headless window system in a folder of its own that publishes the visible window
// "MELODECK", and a probe of its sockets.
class PublishedWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(system.Start(&error)) << error;
        CreateRecorded(system, self, u"MELODECK", WS_VISIBLE);
    }

    TempDir dir;
    WindowSystem system{HeadlessIn(dir)};
    Recorder self{system};
    RemoteWindows probe = Probe(dir);
};

TEST_F(PublishedWindowTest, TheSocketRefusesMessagesThatCarryNoMeaningElsewhere) {
    std::string path = probe.SocketPath(u"MELODECK");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A hand-made request for a private message (its lParam would be a pointer here).
    auto raw = [&](uint32_t kind, uint32_t message) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = UnixAddress(path);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        struct {
            uint32_t magic, version, kind, message;
            uint64_t wParam;
            int64_t lParam;
        } wire{0x4E57444D, 1, kind, message, 1, 0x1234};
        EXPECT_EQ(write(fd, &wire, sizeof wire), static_cast<ssize_t>(sizeof wire));
        int64_t answer = -1;
        EXPECT_EQ(read(fd, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
        close(fd);
        return answer;
    };
    uint32_t forward = system.RegisterWindowMessage(u"Forward");
    std::thread client([&] {
        EXPECT_EQ(raw(1, 0x8101), 0);
        EXPECT_EQ(raw(1, forward), 1);
    });
    ASSERT_TRUE(PumpUntil(system, [&] { return self.Count(forward) > 0; }));
    client.join();
    EXPECT_EQ(self.Count(0x8101), 0);
    EXPECT_EQ(self.Of(forward)[0].lParam, 0x1234);
}

TEST_F(PublishedWindowTest, IdleClientsDoNotKeepOthersWaiting) {
    sockaddr_un address = UnixAddress(probe.SocketPath(u"MELODECK"));

    // More silent clients than the listener keeps waiting at once, each connected and
    // sending nothing: the single-instance check still gets through at once.
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }
    auto start = steady_clock::now();
    EXPECT_TRUE(probe.Request(u"MELODECK", RemoteRequest::Ping, 0, 0, 0));
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1));
    // A silent client is let go after a short while.
    char byte = 0;
    pollfd p{idle.back(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(read(idle.back(), &byte, 1), 0);
    for (int fd : idle) close(fd);
}

// While it lives, this process has no descriptor left: the limit is lowered and every
// number below it taken.
class FullDescriptorTable {
  public:
    FullDescriptorTable() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = dup(STDIN_FILENO)) >= 0;) taken_.push_back(fd);
        full_ = errno == EMFILE;
    }
    ~FullDescriptorTable() {
        for (int fd : taken_) close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool full() const { return full_; }

  private:
    rlimit saved_{};
    std::vector<int> taken_;
    bool full_ = false;
};

// A connection the listener cannot accept stays readable in the backlog: the listener
// must rest rather than try again and again, and serve it once descriptors are free.
TEST(RemoteWindowTest, WithNoDescriptorLeftTheListenerWaitsInsteadOfSpinning) {
    TempDir dir;
    RemoteWindows server(dir.str(),
                         [](const std::u16string&, RemoteRequest, uint32_t, uint64_t,
                            int64_t) -> intptr_t { return 7; });
    ASSERT_TRUE(server.Publish(u"Full"));
    const sockaddr_un address = UnixAddress(server.SocketPath(u"Full"));
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);  // made while there is room
    ASSERT_GE(client, 0);
    const struct {
        uint32_t magic, version, kind, message;
        uint64_t wParam;
        int64_t lParam;
    } ping{0x4E57444D, 1, 0, 0, 0, 0};
    ::testing::internal::CaptureStderr();
    int restingAccepts = -1;
    {
        FullDescriptorTable full;
        ASSERT_TRUE(full.full());
        ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(client, &ping, sizeof ping), static_cast<ssize_t>(sizeof ping));
        const auto deadline = steady_clock::now() + std::chrono::seconds(10);
        while (g_acceptsOutOfDescriptors == 0 && steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(g_acceptsOutOfDescriptors, 0);
        // A spinning listener tries thousands of times in this half second.
        const int before = g_accepts;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        restingAccepts = g_accepts - before;
    }
    EXPECT_LE(restingAccepts, 20);
    // With descriptors free again, the connection that waited is served.
    int64_t answer = 0;
    pollfd p{client, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_EQ(read(client, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    EXPECT_EQ(answer, 7);
    close(client);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(std::strerror(EMFILE)), std::string::npos) << err;
}

TEST(RemoteWindowTest, NoLinkInTheRuntimeFolderIsFollowed) {
    TempDir dir, elsewhere;
    auto victim = elsewhere.Write("victim", "keep\n");
    ASSERT_EQ(symlink(victim.c_str(), (dir.str() + "/melodeck-messages").c_str()), 0);
    WindowSystem system(HeadlessIn(dir));
    ::testing::internal::CaptureStderr();
    EXPECT_NE(system.RegisterWindowMessage(u"Forward"), 0u);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(elsewhere.Read("victim"), "keep\n");
}

}  // namespace
}  // namespace melodeck::test
