// melodeck-phone: plays the phone around Melodeck for users and tests.
//   headset play|pause|stop|forward|backward|ID   a headset button (pass-through command)
//   call start [COUNT] | end                      "Active Call Count" set / removed
//   bluetooth off|on|headset|VALUE                the "Bluetooth" state bits
// The headset button goes into this user's queue "Avrcp10MsgQ", which Melodeck creates
// under a private name that it keeps in the runtime folder;
// the states are the registry values the platform would publish.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "integration/AvrcpReader.h"
#include "integration/BluetoothRoute.h"
#include "integration/CallStateWatcher.h"
#include "platform/mqueue/MessageQueue.h"
#include "platform/mqueue/PrivateQueueName.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/registry/Registry.h"

namespace {

using namespace melodeck;

constexpr const char* kUsage =
    "usage: melodeck-phone headset play|pause|stop|forward|backward|ID\n"
    "       melodeck-phone call start [COUNT] | end\n"
    "       melodeck-phone bluetooth off|on|headset|VALUE\n";

// A usage error naming the argument that is wrong.
int Usage(const std::string& what) {
    std::fprintf(stderr, "melodeck-phone: %s\n%s", what.c_str(), kUsage);
    // Callers return this value straight up to main, where it becomes the exit status: 2 for bad
    // arguments, as against 1 for a command that was understood but failed.
    return 2;
}

// Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" gives 8.
// `*out` is written only on success, so a caller's default survives a failed parse.
bool ParseNumber(const char* text, uint32_t* out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    // Empty text has to be refused explicitly, because strtoul turns it into 0 with nothing left
    // over. `*end` catches trailing characters, as in "12x".
    if (!*text || *end || value > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

// The names are tried first and anything else must parse as a number, so an ID without a name here
// can still be sent. The result is the program's exit status.
int Headset(const char* button) {
    uint32_t id = 0;
    if (!std::strcmp(button, "play"))
        id = kAvrcpPlay;
    else if (!std::strcmp(button, "pause"))
        id = kAvrcpPause;
    else if (!std::strcmp(button, "stop"))
        id = kAvrcpStopButton;
    else if (!std::strcmp(button, "forward"))
        id = kAvrcpForward;
    else if (!std::strcmp(button, "backward"))
        id = kAvrcpBackward;
    else if (!ParseNumber(button, &id))
        return Usage(std::string("unknown headset button ") + button);
    MessageQueue queue;
    std::string error;
    std::string name;
    // The lookup fills `name`, so it has to succeed before the queue is opened. Either step leaves
    // its reason in `error`, which the one message below prints.
    if (!FindPrivateQueueName(DefaultRuntimeFolder(), kAvrcpQueueBase, &name, &error) ||
        !queue.OpenForWriting(name, &error)) {
        std::fprintf(stderr, "melodeck-phone: %s (is Melodeck running?)\n", error.c_str());
        return 1;
    }
    // Zero-filled, so whatever follows the two 32-bit fields is sent as zeros.
    uint8_t message[kAvrcpMessageSize] = {};
    for (int i = 0; i < 4; ++i) {
        // Both fields go out lowest byte first whatever the host's byte order: an id of 0x0102
        // becomes 02 01 00 00 in bytes 4 to 7.
        message[i] = static_cast<uint8_t>(kAvrcpPassThrough >> (8 * i));
        message[4 + i] = static_cast<uint8_t>(id >> (8 * i));
    }
    if (!queue.Send(message, 1000)) {
        std::fprintf(stderr, "melodeck-phone: the headset queue is full\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked for in every position before anything else, so "call start --help" prints the usage
    // and changes no state.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc < 3) {
        return Usage(argc < 2 ? "a command is needed" : std::string("unknown command ") + argv[1]);
    }
    Registry registry;
    std::string error;
    // This comes before the command is chosen, so a failure here ends headset commands too.
    if (!registry.Configure("", &error)) {
        std::fprintf(stderr, "melodeck-phone: %s\n", error.c_str());
        return 1;
    }
    const std::string what = argv[1];
    const char* arg = argv[2];
    if (what == "headset" && argc == 3) return Headset(arg);
    // COUNT defaults to 1. "call start 0" stores a zero, whereas "call end" removes the value
    // altogether.
    if (what == "call" && !std::strcmp(arg, "start") && argc <= 4) {
        uint32_t count = 1;
        if (argc == 4 && !ParseNumber(argv[3], &count)) {
            return Usage(std::string("bad call count ") + argv[3]);
        }
        return registry.SetDword(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue,
                                 count)
                   ? 0
                   : 1;
    }
    if (what == "call" && !std::strcmp(arg, "end") && argc == 3) {
        registry.DeleteValue(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue);
        return 0;
    }
    // The state replaces the whole value and is not merged with the bits already there: "on" after
    // "headset" clears the headset bit, and "off" stores 0 instead of deleting the value.
    if (what == "bluetooth" && argc == 3) {
        uint32_t state = 0;
        if (!std::strcmp(arg, "off"))
            state = 0;
        else if (!std::strcmp(arg, "on"))
            state = kBluetoothRadioOn;
        else if (!std::strcmp(arg, "headset"))
            state = kBluetoothRadioOn | kBluetoothStereoHeadset;
        else if (!ParseNumber(arg, &state))
            return Usage(std::string("unknown bluetooth state ") + arg);
        return registry.SetDword(RegRoot::LocalMachine, kHardwareStateKey, kBluetoothValue, state)
                   ? 0
                   : 1;
    }
    // Reached when no form above matched: "call pause" or "headset play now" reports bad
    // arguments, "radio on" an unknown command.
    const bool known = what == "headset" || what == "call" || what == "bluetooth";
    return Usage((known ? "bad arguments for " : "unknown command ") + what);
}
