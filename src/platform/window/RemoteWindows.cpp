#include "platform/window/RemoteWindows.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/FileLock.h"
#include "platform/text/Text.h"
#include "platform/window/Messages.h"

namespace melodeck {
namespace {

constexpr uint32_t kMagic = 0x4E57444D;  // "MDWN"
constexpr uint32_t kVersion = 1;
constexpr int kIoTimeoutMs = 2000;
// A send waits for the other process's UI thread; a hung peer must not hang us forever.
constexpr int kSendTimeoutMs = 5000;
// How long the listener waits for a connected client's request, and for how many
// clients at once.
constexpr int kRequestTimeoutMs = 500;
constexpr std::size_t kMaxWaiting = 16;
// A connection that cannot be accepted (no descriptor left, no kernel memory) stays in
// the backlog and keeps its listening socket readable, so polling that socket again at
// once would spin: the listening sockets rest this long, the connections waiting.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

// Sent as raw memory, which works because both ends run on the same machine. A change to the
// layout needs a new kVersion, or processes with the old one would misread it.
struct Wire {
    uint32_t magic;
    uint32_t version;
    uint32_t kind;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};
// Four 32-bit and two 64-bit fields make 16 + 16 = 32, so this also proves that there is no
// padding.
static_assert(sizeof(Wire) == 32);

// An interrupted poll starts again with the full timeout. An error or hangup reported without the
// wanted event counts as failure.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int r = 0;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & events) != 0;
}

// The timeout applies to each wait, not to the whole read. A peer that closes before `size` bytes
// have arrived makes it fail.
bool ReadAll(int fd, void* data, std::size_t size, int timeoutMs) {
    auto* bytes = static_cast<uint8_t*>(data);
    std::size_t got = 0;
    while (got < size) {
        if (!WaitFor(fd, POLLIN, timeoutMs)) return false;
        ssize_t n = recv(fd, bytes + got, size - got, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::size_t sent = 0;
    while (sent < size) {
        if (!WaitFor(fd, POLLOUT, kIoTimeoutMs)) return false;
        // MSG_NOSIGNAL turns writing to a closed peer into an error; otherwise SIGPIPE could end
        // the process.
        ssize_t n = send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path must leave room for its terminating zero. A longer one is refused, since cutting it
    // off would name a different socket.
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Also serves as the test for a living owner: a socket file left behind by a dead process refuses
// the connection, and the result is an empty descriptor.
posix::UniqueFd Connect(const std::string& path) {
    sockaddr_un address{};
    if (!MakeAddress(path, &address)) return {};
    posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid() ||
        connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    return fd;
}

// The kernel supplies these credentials, so a client cannot claim another user id.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

}  // namespace

// The thread starts in the constructor body, when all members are initialised. deliver_ is called
// on that thread, not on the one that created this object.
RemoteWindows::RemoteWindows(std::string runtimeDir, Deliver deliver)
    : dir_(std::move(runtimeDir)), deliver_(std::move(deliver)) {
    mkdir(dir_.c_str(), 0700);  // only when $XDG_RUNTIME_DIR is missing
    thread_ = std::thread([this] { Listen(); });
}

// The flag is set before the signal, so the woken listener sees it and leaves its loop. The socket
// files are removed once the thread has ended.
RemoteWindows::~RemoteWindows() {
    stop_ = true;
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (const auto& [folded, fd] : listeners_) unlink(SocketPath(names_[folded]).c_str());
}

std::string RemoteWindows::SocketPath(const std::u16string& className) const {
    // Letters and digits stay; everything else is written as %XX of its UTF-8 bytes.
    std::string name;
    // Case folding makes names that differ only in case share one socket. A space becomes %20 and
    // a slash %2F, so a class name cannot lead out of the directory.
    for (unsigned char c : text::ToUtf8(text::FoldCase(className))) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            name.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            name += hex;
        }
    }
    return dir_ + "/melodeck-window-" + name + ".sock";
}

// Checked at both ends: Request refuses before connecting, and Serve checks again because it
// cannot rely on what a client has sent.
bool RemoteWindows::IsAllowed(uint32_t message) {
    return message == WM_NULL || message == WM_CLOSE ||
           (message >= kFirstRegisteredMessage && message <= kLastRegisteredMessage);
}

bool RemoteWindows::Publish(const std::u16string& className) {
    std::u16string folded = text::FoldCase(className);
    std::string path = SocketPath(className);
    sockaddr_un address{};
    if (!MakeAddress(path, &address)) return false;
    // Two processes starting at once must not both take the name: the probe, the
    // removal of a dead process's file and the bind happen under a file lock.
    posix::FileLock nameLock(path.substr(0, path.size() - 5) + ".lock");
    // The lock file has the socket's path with .sock, five characters, replaced by .lock. nameLock
    // stays in scope until the function returns, so it covers bind and listen too.
    if (!nameLock.held()) return false;
    // A socket answering already belongs to a live process; a dead one's file goes.
    if (Connect(path).valid()) return false;
    // bind fails when the file exists, even if nobody listens on it any more, so it has to go
    // first. That is right only after the probe above has found no owner.
    unlink(path.c_str());
    posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) return false;
    // The mode is set before listen: nobody can connect until then, so the socket is never
    // reachable with wider permissions.
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd.get(), 16) != 0) {
        diag::Report("RemoteWindows::Publish: %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    {
        // A client that connects before this point waits in the socket's backlog until the
        // listener accepts it.
        std::lock_guard lock(mutex_);
        listeners_[folded] = std::move(fd);
        names_[folded] = className;
    }
    // Without the signal the listener would notice the new socket only when its current poll ends,
    // up to 500 ms later.
    wake_.Signal();
    return true;
}

void RemoteWindows::Unpublish(const std::u16string& className) {
    std::u16string folded = text::FoldCase(className);
    std::lock_guard lock(mutex_);
    auto it = listeners_.find(folded);
    if (it == listeners_.end()) return;
    // The listener thread may be polling this descriptor: it closes it itself after
    // its poll, so that the number is not reused under it.
    unlink(SocketPath(className).c_str());
    // Listen empties this list after each poll; the signal below makes that happen soon.
    retired_.push_back(std::move(it->second));
    listeners_.erase(it);
    names_.erase(folded);
    wake_.Signal();
}

bool RemoteWindows::IsPublished(const std::u16string& className) const {
    std::lock_guard lock(mutex_);
    return listeners_.count(text::FoldCase(className)) != 0;
}

// Blocks the caller while the other process answers. Once an answer has arrived `result` is filled
// in, even when the function then returns false because the answer is 0. For Send a 0 is an
// ordinary result and still counts as success.
bool RemoteWindows::Request(const std::u16string& className, RemoteRequest kind, uint32_t message,
                            uint64_t wParam, int64_t lParam, intptr_t* result) const {
    if ((kind == RemoteRequest::Post || kind == RemoteRequest::Send) && !IsAllowed(message)) {
        return false;
    }
    posix::UniqueFd fd = Connect(SocketPath(className));
    if (!fd.valid()) return false;
    Wire wire{kMagic, kVersion, static_cast<uint32_t>(kind), message, wParam, lParam};
    int64_t answer = 0;
    bool ok = WriteAll(fd.get(), &wire, sizeof wire) &&
              ReadAll(fd.get(), &answer, sizeof answer,
                      kind == RemoteRequest::Send ? kSendTimeoutMs : kIoTimeoutMs);
    if (ok && result != nullptr) *result = static_cast<intptr_t>(answer);
    // Ping, post and the show requests answer whether they reached a window.
    return ok && (kind == RemoteRequest::Send || answer != 0);
}

// Finds the processes by connecting to every window socket in the directory and asking the kernel
// who owns the other end. Those connections close without a request, which the listeners there
// treat as a client that left early.
std::vector<int> RemoteWindows::PeerProcesses() const {
    std::vector<int> pids;
    DIR* dir = opendir(dir_.c_str());
    if (!dir) return pids;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with("melodeck-window-") || !name.ends_with(".sock")) continue;
        const posix::UniqueFd fd = Connect(dir_ + "/" + name);
        if (!fd.valid()) continue;
        ucred peer{};
        socklen_t length = sizeof peer;
        // This process is left out, and a process that has published several classes is listed
        // once.
        if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
            peer.uid == getuid() && peer.pid != getpid() &&
            std::find(pids.begin(), pids.end(), peer.pid) == pids.end()) {
            pids.push_back(peer.pid);
        }
    }
    closedir(dir);
    return pids;
}

// The listener never waits on one client: a connection is read as its bytes arrive and
// dropped when its request is not complete within kRequestTimeoutMs; at most
// kMaxWaiting connections wait at once, the oldest going first, so a flood of idle
// clients cannot keep a real one out for long.
struct RemoteWindows::Waiting {
    posix::UniqueFd fd;
    std::u16string className;
    Wire wire{};
    // Bytes of `wire` received so far; the request is served when it is complete.
    std::size_t got = 0;
    std::chrono::steady_clock::time_point deadline;
};

void RemoteWindows::Listen() {
    std::deque<Waiting> waiting;
    std::chrono::steady_clock::time_point acceptAgain;  // the listening sockets rest until then
    while (!stop_) {
        std::vector<pollfd> fds;
        std::vector<std::u16string> classes;
        fds.push_back({wake_.fd(), POLLIN, 0});
        auto now = std::chrono::steady_clock::now();
        // No time limit of its own: publishing, withdrawing and stopping all signal wake_.
        int timeoutMs = -1;
        if (now < acceptAgain) {
            timeoutMs = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(acceptAgain - now).count());
        } else {
            std::lock_guard lock(mutex_);
            for (const auto& [folded, fd] : listeners_) {
                fds.push_back({fd.get(), POLLIN, 0});
                classes.push_back(names_[folded]);
            }
        }
        const std::size_t firstWaiting = fds.size();
        for (const Waiting& w : waiting) {
            fds.push_back({w.fd.get(), POLLIN, 0});
            auto left = std::chrono::ceil<std::chrono::milliseconds>(w.deadline - now).count();
            const int leftMs = static_cast<int>(std::clamp<int64_t>(left, 0, kRequestTimeoutMs));
            timeoutMs = timeoutMs < 0 ? leftMs : std::min(timeoutMs, leftMs);
        }
        int r = poll(fds.data(), fds.size(), timeoutMs);
        {
            std::lock_guard lock(mutex_);
            retired_.clear();
        }
        if (r < 0) continue;
        if (fds[0].revents & POLLIN) wake_.Drain();
        now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (fds[firstWaiting + i].revents != 0 && Read(waiting[i])) waiting[i].fd.Reset();
        }
        std::erase_if(waiting,
                      [&](const Waiting& w) { return !w.fd.valid() || now >= w.deadline; });
        for (std::size_t i = 1; i < firstWaiting; ++i) {
            if ((fds[i].revents & POLLIN) == 0) continue;
            std::lock_guard lock(mutex_);
            // Only sockets still published are accepted from.
            auto it = listeners_.find(text::FoldCase(classes[i - 1]));
            if (it == listeners_.end() || it->second.get() != fds[i].fd) continue;
            for (;;) {
                posix::UniqueFd connection(
                    accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!connection.valid()) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    if (errno != EAGAIN && errno != EWOULDBLOCK) {
                        diag::ReportOnce(
                            "RemoteWindows::Listen: cannot accept a connection: %s; "
                            "connections wait meanwhile",
                            std::strerror(errno));
                        acceptAgain = now + kAcceptRest;
                    }
                    break;
                }
                if (!SameUser(connection.get())) {
                    diag::Report("RemoteWindows::Listen: a peer of another user was refused");
                    continue;
                }
                if (waiting.size() >= kMaxWaiting) waiting.pop_front();
                waiting.push_back({std::move(connection),
                                   classes[i - 1],
                                   {},
                                   0,
                                   now + std::chrono::milliseconds(kRequestTimeoutMs)});
            }
        }
    }
}

// Takes whatever has arrived without blocking. True means that the connection is finished with,
// served or not, and may be closed; false keeps it waiting for more bytes.
bool RemoteWindows::Read(Waiting& w) {
    auto* bytes = reinterpret_cast<uint8_t*>(&w.wire);
    ssize_t n = recv(w.fd.get(), bytes + w.got, sizeof w.wire - w.got, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    if (n <= 0) return true;  // closed early or failed: dropped
    w.got += static_cast<std::size_t>(n);
    if (w.got < sizeof w.wire) return false;
    Serve(w);
    return true;
}

// Runs on the listener thread without holding mutex_, so deliver_ can lead to a Publish or
// Unpublish without a deadlock. Other clients wait until it returns.
void RemoteWindows::Serve(const Waiting& w) {
    const Wire& wire = w.wire;
    // Dropped without an answer: the connection closes, the client's read fails and its Request
    // returns false.
    if (wire.magic != kMagic || wire.version != kVersion || wire.kind > 4) return;
    auto kind = static_cast<RemoteRequest>(wire.kind);
    int64_t answer = 0;
    // A refused message is still answered, with 0, so the client does not have to wait for its
    // timeout.
    if ((kind == RemoteRequest::Post || kind == RemoteRequest::Send) && !IsAllowed(wire.message)) {
        diag::Report("RemoteWindows::Serve: message 0x%x may not cross processes", wire.message);
    } else {
        answer = deliver_(w.className, kind, wire.message, wire.wParam, wire.lParam);
    }
    // The answer fits into any socket buffer: a client that reads nothing blocks nobody.
    [[maybe_unused]] ssize_t sent =
        send(w.fd.get(), &answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace melodeck
