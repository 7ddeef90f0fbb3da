#pragma once
// The headset's remote-control buttons: a thread blocked on the message queue
// "Avrcp10MsgQ" of this user that reports each pass-through command to its one listener
// as OnEvent(source, operation id, 0, nullptr).
//
// Messages are 24 bytes, little endian: kind (4 bytes; 0x7C = a pass-through command,
// 0 = stop reading, others ignored), operation id (4 bytes), 16 unused bytes. A message
// of any other length is ignored. A kind-0 message or a failed read ends the thread for
// good; without a queue the thread ends at once and the buttons do nothing.
//
// The queue's name: by default one that other users can neither predict nor make first
// (platform/mqueue/PrivateQueueName.h, kept in the runtime folder, where the writers
// find it: FindPrivateQueueName); without a runtime folder the plain per-user name. A name
// found taken by someone else is refused, said on stderr, and replaced by a new private
// one; when that cannot be, TakenByAnotherUser tells so. Several readers of this user
// may share the queue (a second Melodeck with a layout of its own): each holds the
// queue's lease, the first drops what a crashed reader left behind, and only the last
// to end writes its stop message and removes the name, so that one ending does not cut
// the others off. A reader given a name of its own (tests) and no lease file drops the
// leftovers and removes the name at its end.
//
// Threads: constructed and destroyed on the UI thread; the listener is called on the
// reader's thread (it posts what must run on the UI thread). Construction starts the
// thread at once, before any listener is attached: earlier buttons go nowhere.
#include <cstdint>
#include <string>

#include "core/EventSource.h"
#include "core/WorkerThread.h"
#include "platform/mqueue/MessageQueue.h"
#include "platform/mqueue/QueueLease.h"

namespace melodeck {

inline constexpr uint32_t kAvrcpPassThrough = 0x7C;
inline constexpr uint32_t kAvrcpStop = 0;
inline constexpr uint32_t kAvrcpPlay = 0x44;
inline constexpr uint32_t kAvrcpStopButton = 0x45;
inline constexpr uint32_t kAvrcpPause = 0x46;
inline constexpr uint32_t kAvrcpForward = 0x4B;
inline constexpr uint32_t kAvrcpBackward = 0x4C;
inline constexpr size_t kAvrcpMessageSize = 24;
inline constexpr long kAvrcpQueueMessages = 32;
inline constexpr long kAvrcpQueueMessageBytes = 40;
inline constexpr char kAvrcpQueueBase[] = "Avrcp10MsgQ";

class AvrcpReader final : public WorkerThread {
  public:
    // Empty name: this user's queue (see above). `clock` must outlive the reader.
    explicit AvrcpReader(Clock& clock, const std::string& queueName = {},
                         const std::string& leaseFile = {});
    ~AvrcpReader() override;

    EventSource& Events() { return events_; }
    bool HasQueue() const { return queue_.IsOpen(); }
    long QueueCapacity() const { return queue_.Capacity(); }
    const std::string& QueueName() const { return name_; }
    // No queue, because another user made or may use its name.
    bool TakenByAnotherUser() const { return takenByAnotherUser_; }

    uint32_t Step() override;

  private:
    bool OpenQueue(const std::string& tokenFile);

    std::string name_;
    EventSource events_{1};
    QueueLease lease_;
    MessageQueue queue_;
    bool takenByAnotherUser_ = false;
};

}  // namespace melodeck
