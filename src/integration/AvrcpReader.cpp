/*
 * Turns queue messages into listener events on a worker thread. The constructor opens the queue
 * and starts the thread; Step handles one message per call, and its return value decides whether
 * the loop goes on. The destructor ends the thread before it removes the queue's name and clears
 * the listener.
 */
#include "integration/AvrcpReader.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

std::string AvrcpQueueName() {
    return UserQueueName("Avrcp10MsgQ");
}

AvrcpReader::AvrcpReader(Clock& clock, const std::string& queueName)
    : WorkerThread(clock), name_(queueName.empty() ? AvrcpQueueName() : queueName) {
    std::string error;
    if (!queue_.OpenForReading(name_, kAvrcpQueueMessages, kAvrcpQueueMessageBytes, &error)) {
        diag::Report("AvrcpReader: %s; headset buttons are off", error.c_str());
    }
    // Started last because Step uses queue_ at once on the new thread.
    Start();
}

AvrcpReader::~AvrcpReader() {
    RequestStop();
    queue_.Wake();
    // The stop message as the protocol has it (the wake-up has already ended the read).
    const std::array<uint8_t, kAvrcpMessageSize> stop{};
    queue_.Send(stop, 1000);
    Wait(1000);
    // Must happen here, while queue_ and events_ still exist: the base destructor runs after they
    // are gone.
    StopThread();
    if (queue_.IsOpen()) MessageQueue::Unlink(name_);
    events_.ClearListeners();
}

uint32_t AvrcpReader::Step() {
    if (!queue_.IsOpen()) return 0;
    std::array<uint8_t, kAvrcpMessageSize> message{};
    size_t length = 0;
    if (queue_.Receive(message, &length) != MessageQueue::Result::Message) return 0;
    if (length != kAvrcpMessageSize) return 1;
    const uint32_t kind = Le32(message.data());
    if (kind == kAvrcpStop) return 0;
    // A message starting 7C 00 00 00 44 00 00 00 has kind 0x7C and leads to Notify(0x44), the play
    // button.
    if (kind == kAvrcpPassThrough) events_.Notify(Le32(message.data() + 4));
    return 1;
}

}  // namespace melodeck
