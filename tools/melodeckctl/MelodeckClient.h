#pragma once
// What another program may do with a running Melodeck, and nothing more: read the
// published values under HKEY_LOCAL_MACHINE "\Software\Velmor\Melodeck\information",
// write a command into "command" (with its argument in "command_value") and send the
// registered window messages to the window of class "MELODECK".
//
// A command is written only while no earlier one is pending (its low 16 bits are 0,
// under the registry's read-modify-write, so two remotes never overwrite each other's
// command), into the high half the program left there; it has been taken once the low
// half is 0 again.
//
// Threads: one thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace melodeck {

class MessageNames;
class Registry;
class RemoteWindows;

struct PublishedState {
    uint32_t status = 0;
    std::u16string title, artist, album;
    uint32_t duration = 0, position = 0;
    uint32_t volume = 0, setting = 0, available = 0;
};

class MelodeckClient {
  public:
    // The window layer's own cross-process parts, without a window system: a remote
    // starts in a few milliseconds.
    MelodeckClient(RemoteWindows& windows, MessageNames& names, Registry& registry);

    bool IsRunning() const;
    PublishedState Read() const;
    // False with *error when no earlier command was taken in time or this one is not
    // taken within timeoutMs.
    bool Command(uint16_t code, std::optional<uint32_t> value, uint32_t timeoutMs,
                 std::string* error);
    // One of the seven registered messages ("Forward", "Play Pause", ...).
    bool Message(std::u16string_view name);

  private:
    bool WaitUntilTaken(uint32_t deadlineTick) const;

    RemoteWindows& windows_;
    MessageNames& names_;
    Registry& registry_;
};

}  // namespace melodeck
