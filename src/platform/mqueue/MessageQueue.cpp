/*
 * Opens, reads and writes a POSIX message queue that belongs to this user alone. Both ways of
 * opening go through Open, which stores the descriptor and the queue's real limits once owner,
 * mode and wake event have passed their checks. Receive polls the queue together with the wake
 * event, so another thread can end a blocked read, and Send waits against an absolute deadline.
 * Until an opening call has succeeded, Receive returns Failed and Send returns false.
 */
#include "platform/mqueue/MessageQueue.h"

#include <fcntl.h>
#include <mqueue.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

namespace {

std::atomic<bool> fallbackSaid{false};

std::string Describe(const char* what, const std::string& name) {
    return std::string(what) + " message queue " + name + ": " + std::strerror(errno);
}

}  // namespace

std::string UserQueueName(const std::string& base) {
    std::string name = "/" + base + "-" + std::to_string(::getuid());
    if (const char* tag = std::getenv("MELODECK_QUEUE_TAG"); tag && *tag) {
        name += "-";
        name += tag;
    }
    return name;
}

long MessageQueue::SystemMessageCap() {
    std::ifstream in("/proc/sys/fs/mqueue/msg_max");
    long cap = 0;
    if (in >> cap && cap > 0) return cap;
    return 10;
}

bool MessageQueue::Unlink(const std::string& name) {
    return ::mq_unlink(name.c_str()) == 0;
}

MessageQueue::~MessageQueue() = default;

bool MessageQueue::Open(const std::string& name, int access, long maxMessages, long maxMessageSize,
                        std::string* error, bool* foreign) {
    if (foreign) *foreign = false;
    mq_attr attr{};
    attr.mq_maxmsg = maxMessages;
    attr.mq_msgsize = maxMessageSize;
    // A maxMessages of 0 means an existing queue only: no O_CREAT and no attributes, so a missing
    // name fails.
    const int flags = access | O_CLOEXEC | (maxMessages > 0 ? O_CREAT : 0);
    mqd_t q = ::mq_open(name.c_str(), flags, 0600, maxMessages > 0 ? &attr : nullptr);
    if (q == static_cast<mqd_t>(-1) && errno == EINVAL && maxMessages > 0) {
        // Above the system's cap: ask for the cap instead.
        attr.mq_maxmsg = std::min(maxMessages, SystemMessageCap());
        q = ::mq_open(name.c_str(), flags, 0600, &attr);
        if (q != static_cast<mqd_t>(-1) && !fallbackSaid.exchange(true)) {
            diag::Report(
                "melodeck: message queue %s holds %ld messages, the system's cap "
                "(/proc/sys/fs/mqueue/msg_max), not %ld",
                name.c_str(), attr.mq_maxmsg, maxMessages);
        }
    }
    if (q == static_cast<mqd_t>(-1)) {
        // The name exists and this user may not open it: another user made it first.
        const bool taken = errno == EACCES;
        if (foreign) *foreign = taken;
        if (error) {
            *error = taken ? "message queue " + name + " was made by another user"
                           : Describe("cannot open", name);
        }
        return false;
    }
    posix::UniqueFd fd(q);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        if (foreign) *foreign = true;
        if (error)
            *error = "message queue " + name + " belongs to another user or is open to others";
        return false;
    }
    // mq_open ignores the attributes when the queue already exists, so the limits in force are
    // read back; Receive sizes its buffer by them.
    mq_attr actual{};
    if (::mq_getattr(fd.get(), &actual) != 0) {
        if (error) *error = Describe("cannot read", name);
        return false;
    }
    if (!wake_.valid()) {
        if (error) *error = Describe("no wake event for", name);
        return false;
    }
    // Set last, so a failed Open leaves the earlier queue and limits in place.
    queue_ = std::move(fd);
    capacity_ = actual.mq_maxmsg;
    messageSize_ = actual.mq_msgsize;
    return true;
}

bool MessageQueue::OpenForReading(const std::string& name, long maxMessages, long maxMessageSize,
                                  std::string* error, bool dropLeftovers, bool* foreign) {
    if (!Open(name, O_RDWR, maxMessages, maxMessageSize, error, foreign)) return false;
    if (!dropLeftovers) return true;
    // Messages written before this reader opened the queue were meant for an earlier
    // one (among them the stop message a reader writes to itself at its end).
    std::vector<char> drop(static_cast<size_t>(messageSize_));
    timespec now{};
    for (;;) {
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The descriptor is a blocking one; a deadline of now makes the receive fail at once on an
        // empty queue, which ends the loop.
        if (::mq_timedreceive(queue_.get(), drop.data(), drop.size(), nullptr, &now) < 0) break;
    }
    return true;
}

bool MessageQueue::OpenForWriting(const std::string& name, std::string* error) {
    return Open(name, O_WRONLY, 0, 0, error, nullptr);
}

MessageQueue::Result MessageQueue::Receive(std::span<uint8_t> buffer, size_t* length) {
    if (!queue_.valid()) return Result::Failed;
    // mq_timedreceive fails with EMSGSIZE when given less room than the queue's message size, so
    // the message lands here first and is cut to the caller's buffer afterwards.
    std::vector<char> message(static_cast<size_t>(messageSize_));
    for (;;) {
        pollfd fds[2] = {{queue_.get(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return Result::Failed;
        }
        // Checked before the queue, so a wake wins over waiting messages; the event is not reset
        // here, which keeps later calls returning Woken.
        if (fds[1].revents & POLLIN) return Result::Woken;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLERR | POLLNVAL)) return Result::Failed;
            continue;
        }
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const ssize_t got =
            ::mq_timedreceive(queue_.get(), message.data(), message.size(), nullptr, &now);
        if (got < 0) {
            // Another reader may take the message between poll and this call; the expired deadline
            // then gives ETIMEDOUT and the wait starts over in poll, instead of blocking where
            // Wake cannot reach.
            if (errno == ETIMEDOUT || errno == EAGAIN || errno == EINTR) continue;
            return Result::Failed;
        }
        const size_t n = static_cast<size_t>(got);
        // A 100-byte message for a 64-byte buffer copies 64 bytes and reports 100, which tells the
        // caller it was cut.
        std::memcpy(buffer.data(), message.data(), std::min(n, buffer.size()));
        if (length) *length = n;
        return Result::Message;
    }
}

void MessageQueue::Wake() {
    if (wake_.valid()) wake_.Signal();
}

bool MessageQueue::Send(std::span<const uint8_t> message, uint32_t timeoutMs) {
    if (!queue_.valid()) return false;
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    // tv_nsec has to stay below one second to be a valid deadline. With a timeout of 2500 ms and a
    // clock at 700000000 ns, the sum 1200000000 is carried to 200000000 and tv_sec grows by 3 in
    // all.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    const char* bytes = reinterpret_cast<const char*>(message.data());
    // The deadline is absolute, so a retry after a signal does not lengthen the wait.
    while (::mq_timedsend(queue_.get(), bytes, message.size(), 0, &deadline) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace melodeck
