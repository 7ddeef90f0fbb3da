#pragma once
// A POSIX message queue of this user, read or written by fixed-size messages.
//
// Names are per user: UserQueueName("Avrcp10MsgQ") is "/Avrcp10MsgQ-<uid>", followed by
// "-<tag>" when MELODECK_QUEUE_TAG is set (tests run side by side that way); another user
// can predict it, which PrivateQueueName.h avoids. A queue is created with mode 0600; one
// found with another owner or with access for others is refused, so only this user's
// processes reach it.
//
// Capacity: Linux caps a queue at /proc/sys/fs/mqueue/msg_max messages (10 by default).
// OpenForReading asks for the wanted count and, when the system refuses it, falls back to
// that cap; the first fallback in a process is said once on stderr.
//
// Threads: Receive blocks on one thread while Wake and Send may be called from others;
// the descriptors stay open until the object is destroyed, which must happen after the
// receiving thread has left Receive.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/posix/UniqueFd.h"
#include "platform/posix/WakeEvent.h"

namespace melodeck {

std::string UserQueueName(const std::string& base);

class MessageQueue {
  public:
    MessageQueue() = default;
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Creates the queue when missing, opens it for reading (and for the reader's own
    // stop message) and, with dropLeftovers, drops the messages left in it from before
    // (the queue outlives its processes). False with *error when it cannot be opened;
    // *foreign is set when that is because someone else made it or may use it.
    bool OpenForReading(const std::string& name, long maxMessages, long maxMessageSize,
                        std::string* error, bool dropLeftovers = true, bool* foreign = nullptr);
    // Opens an existing queue for writing (its reader creates it). Same ownership rule.
    bool OpenForWriting(const std::string& name, std::string* error);
    bool IsOpen() const { return queue_.valid(); }
    long Capacity() const { return capacity_; }
    long MessageSize() const { return messageSize_; }

    enum class Result { Message, Woken, Failed, TimedOut };
    // Waits for one message (forever), copying at most buffer.size() bytes; *length is
    // the message's real length, which may exceed the buffer (the rest is dropped).
    // Woken when Wake was called; Failed when the queue is not open or the read fails.
    Result Receive(std::span<uint8_t> buffer, size_t* length);
    // Makes a waiting (and every later) Receive return Woken.
    void Wake();
    // Sends one message; waits up to timeoutMs while the queue is full.
    bool Send(std::span<const uint8_t> message, uint32_t timeoutMs);

    // The system's cap on messages per queue (10 when it cannot be read).
    static long SystemMessageCap();
    // Removes the name (open queues live on until closed).
    static bool Unlink(const std::string& name);

  private:
    bool Open(const std::string& name, int access, long maxMessages, long maxMessageSize,
              std::string* error, bool* foreign);

    posix::UniqueFd queue_;  // a Linux mqd_t is a descriptor
    posix::WakeEvent wake_;  // set by Wake
    long capacity_ = 0;
    long messageSize_ = 0;
};

}  // namespace melodeck
