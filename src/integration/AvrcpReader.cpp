/*
 * Turns queued button messages into listener notifications on a worker thread. The constructor
 * settles the queue name, takes the lease where one applies, opens the queue and only then starts
 * the thread, which blocks in Step for one message at a time. Failures are reported and leave the
 * reader without a queue. The destructor ends the thread before the queue and event source it uses
 * go away.
 */
#include "integration/AvrcpReader.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/mqueue/PrivateQueueName.h"
#include "platform/posix/RuntimeFolder.h"

namespace melodeck {

namespace {

// Widens each byte before shifting, so a top byte of 0x80 or more cannot overflow a signed int.
uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

AvrcpReader::AvrcpReader(Clock& clock, const std::string& queueName, const std::string& leaseFile)
    : WorkerThread(clock), name_(queueName) {
    std::string tokenFile;
    std::string lease = leaseFile;
    if (name_.empty()) {
        const std::string runtime = DefaultRuntimeFolder();
        if (runtime.empty()) {
            name_ = UserQueueName(kAvrcpQueueBase);
        } else {
            tokenFile = PrivateQueueFile(runtime, kAvrcpQueueBase, ".name");
            lease = PrivateQueueFile(runtime, kAvrcpQueueBase, ".lock");
        }
    }
    std::string error;
    if (lease.empty() || lease_.Take(lease, &error)) {
        OpenQueue(tokenFile);  // says why when it fails
    } else {
        diag::Report("AvrcpReader: %s; headset buttons are off", error.c_str());
    }
    // Must follow OpenQueue, which decides by the lease as Take left it.
    lease_.Share();
    Start();
}

// With a lease, while it is held alone or shared as Take left it.
bool AvrcpReader::OpenQueue(const std::string& tokenFile) {
    // Without a lease nobody else is expected on the queue, so this reader counts as the first.
    const bool first = !lease_.IsHeld() || lease_.IsFirst();
    std::string error;
    if (!tokenFile.empty()) {
        const bool named =
            first ? MakePrivateQueueName(tokenFile, kAvrcpQueueBase, false, &name_, &error)
                  : ReadPrivateQueueName(tokenFile, kAvrcpQueueBase, &name_, &error);
        if (!named) {
            diag::Report("AvrcpReader: %s; headset buttons are off", error.c_str());
            return false;
        }
    }
    bool foreign = false;
    // Captures by reference: a second call uses the replaced name_ and overwrites error and
    // foreign.
    auto open = [&] {
        return queue_.OpenForReading(name_, kAvrcpQueueMessages, kAvrcpQueueMessageBytes, &error,
                                     first, &foreign);
    };
    if (open()) return true;
    if (foreign && !tokenFile.empty() && lease_.IsFirst()) {
        diag::Report("AvrcpReader: %s; a new private name is used", error.c_str());
        if (MakePrivateQueueName(tokenFile, kAvrcpQueueBase, true, &name_, &error) && open()) {
            return true;
        }
    }
    takenByAnotherUser_ = foreign;
    diag::Report("AvrcpReader: %s; headset buttons are off", error.c_str());
    return false;
}

AvrcpReader::~AvrcpReader() {
    // The stop flag is set before the wake-up, so a thread between two Steps sees it too.
    RequestStop();
    queue_.Wake();
    // Only the last reader of a shared queue ends the protocol's way and removes the
    // name: the others read on (the stop message would end one of them).
    const bool last = !lease_.IsHeld() || lease_.TakeLast();
    if (last) {
        const std::array<uint8_t, kAvrcpMessageSize> stop{};
        queue_.Send(stop, 1000);
    }
    Wait(1000);
    StopThread();
    if (queue_.IsOpen() && last) MessageQueue::Unlink(name_);
    events_.ClearListeners();
}

uint32_t AvrcpReader::Step() {
    if (!queue_.IsOpen()) return 0;
    std::array<uint8_t, kAvrcpMessageSize> message{};
    size_t length = 0;
    if (queue_.Receive(message, &length) != MessageQueue::Result::Message) return 0;
    // Checked before decoding: an empty message would leave the zeroed buffer, which reads as
    // kAvrcpStop.
    if (length != kAvrcpMessageSize) return 1;
    const uint32_t kind = Le32(message.data());
    if (kind == kAvrcpStop) return 0;
    // Bytes 7C 00 00 00 46 00 00 00 at the front notify code 0x46, kAvrcpPause.
    if (kind == kAvrcpPassThrough) events_.Notify(Le32(message.data() + 4));
    return 1;
}

}  // namespace melodeck
