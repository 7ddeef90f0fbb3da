#pragma once
// Top-level windows across processes. Each published window class has a UNIX stream
// socket "melodeck-window-<class>.sock" in the runtime folder (mode 0600, the folder
// being the user's own); a peer connects, sends one fixed-size request and, for a
// send, reads the result. Requests from another user (SO_PEERCRED) and malformed or
// disallowed requests are dropped. A socket file left by a dead process is replaced;
// taking a name happens under the lock file "melodeck-window-<class>.lock".
//
// Threads: any. The listener thread accepts connections, reads their requests side by
// side (one idle client blocks no other: each has a short time to send its request)
// and hands them to the delivery callback; the listener table is guarded by mutex_.
// When a connection cannot be accepted (no descriptor left), the listening sockets rest
// a moment and the connections wait in their backlog: the listener never spins.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/UniqueFd.h"
#include "platform/posix/WakeEvent.h"

namespace melodeck {

enum class RemoteRequest : uint32_t {
    Ping = 0,
    Post = 1,
    Send = 2,
    Show = 3,  // wParam: show command
    Foreground = 4,
};

class RemoteWindows {
  public:
    // deliver(className, kind, message, wParam, lParam) -> result, on the listener thread.
    using Deliver = std::function<intptr_t(const std::u16string& className, RemoteRequest kind,
                                           uint32_t message, uint64_t wParam, int64_t lParam)>;
    RemoteWindows(std::string runtimeDir, Deliver deliver);
    ~RemoteWindows();
    RemoteWindows(const RemoteWindows&) = delete;
    RemoteWindows& operator=(const RemoteWindows&) = delete;

    // False when another live process publishes the class already.
    bool Publish(const std::u16string& className);
    void Unpublish(const std::u16string& className);
    bool IsPublished(const std::u16string& className) const;

    // A request to the process publishing `className`; false when none answers.
    // `result` receives a Send's result.
    bool Request(const std::u16string& className, RemoteRequest kind, uint32_t message,
                 uint64_t wParam, int64_t lParam, intptr_t* result = nullptr) const;

    // The processes of this user that publish a window class in the runtime folder (not
    // this one), each once: the owners of the sockets that answer. A socket file left by
    // a dead process does not answer and is skipped.
    std::vector<int> PeerProcesses() const;

    // Which messages may cross: registered ones, WM_CLOSE and WM_NULL.
    static bool IsAllowed(uint32_t message);
    std::string SocketPath(const std::u16string& className) const;

  private:
    struct Waiting;  // a connection whose request is still arriving
    void Listen();
    // Reads what arrived; true when the connection is done (answered or dropped).
    bool Read(Waiting& waiting);
    void Serve(const Waiting& waiting);

    std::string dir_;
    Deliver deliver_;
    mutable std::mutex mutex_;
    std::map<std::u16string, posix::UniqueFd> listeners_;  // folded class -> socket; guarded
    std::map<std::u16string, std::u16string> names_;       // folded -> as published; guarded
    std::vector<posix::UniqueFd> retired_;  // unpublished sockets the listener closes; guarded
    posix::WakeEvent wake_;                 // wakes the listener
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace melodeck
