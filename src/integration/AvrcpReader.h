#pragma once
// The headset's remote-control buttons: a thread blocked on the message queue
// "Avrcp10MsgQ" (of this user, see platform/mqueue) that reports each pass-through
// command to its one listener as OnEvent(source, operation id, 0, nullptr).
//
// Messages are 24 bytes, little endian: kind (4 bytes; 0x7C = a pass-through command,
// 0 = stop reading, others ignored), operation id (4 bytes), 16 unused bytes. A message
// of any other length is ignored. A kind-0 message or a failed read ends the thread for
// good; without a queue the thread ends at once and the buttons do nothing. The reader
// removes the queue's name when it is destroyed, so that the queue lives as long as its
// reader (a writer opens it anew for the next one); messages a crashed reader left
// behind are dropped by the next.
//
// Threads: constructed and destroyed on the UI thread; the listener is called on the
// reader's thread (it posts what must run on the UI thread). Construction starts the
// thread at once, before any listener is attached: earlier buttons go nowhere.
#include <cstdint>
#include <string>

#include "core/EventSource.h"
#include "core/WorkerThread.h"
#include "platform/mqueue/MessageQueue.h"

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

// The queue's name for this user.
std::string AvrcpQueueName();

class AvrcpReader final : public WorkerThread {
  public:
    // Empty name: AvrcpQueueName(). `clock` must outlive the reader.
    explicit AvrcpReader(Clock& clock, const std::string& queueName = {});
    ~AvrcpReader() override;

    EventSource& Events() { return events_; }
    bool HasQueue() const { return queue_.IsOpen(); }
    long QueueCapacity() const { return queue_.Capacity(); }

    uint32_t Step() override;

  private:
    std::string name_;
    EventSource events_{1};
    MessageQueue queue_;
};

}  // namespace melodeck
