/*
 * Talks to a running Melodeck from another process through two channels: registry values under one
 * key, and requests to its window class. Reading state and sending commands use the registry,
 * while the liveness check and named messages go through the window. A command is a handshake on
 * one registry value: wait for its low 16 bits to clear, store the code there, then wait for them
 * to clear again.
 */
#include "MelodeckClient.h"

#include <chrono>
#include <thread>

#include "platform/registry/Registry.h"
#include "platform/window/MessageNames.h"
#include "platform/window/RemoteWindows.h"

namespace melodeck {

namespace {

constexpr char16_t kInformation[] = u"\\Software\\Velmor\\Melodeck\\information";
constexpr char16_t kMainWindowClass[] = u"MELODECK";

uint32_t Now() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The signed difference keeps the comparison right when the 32-bit tick wraps: with now 0xFFFFFFF0
// and deadline 5 it is 21, so time remains. This holds while the two are less than 2^31 ms apart,
// about 24 days.
bool Before(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(deadline - now) > 0;
}

}  // namespace

MelodeckClient::MelodeckClient(RemoteWindows& windows, MessageNames& names, Registry& registry)
    : windows_(windows), names_(names), registry_(registry) {}

bool MelodeckClient::IsRunning() const {
    return windows_.Request(kMainWindowClass, RemoteRequest::Ping, 0, 0, 0);
}

// Query results are not checked; the struct starts out with zeros and empty strings.
PublishedState MelodeckClient::Read() const {
    PublishedState s;
    const auto dword = [&](const char16_t* name, uint32_t* out) {
        registry_.QueryDword(RegRoot::LocalMachine, kInformation, name, out);
    };
    const auto text = [&](const char16_t* name, std::u16string* out) {
        registry_.QueryString(RegRoot::LocalMachine, kInformation, name, out);
    };
    dword(u"status", &s.status);
    text(u"title", &s.title);
    text(u"artist", &s.artist);
    text(u"album", &s.album);
    dword(u"duration", &s.duration);
    dword(u"position", &s.position);
    // The string is the lookup key, so respelling it would read a different value.
    dword(u"volumn", &s.volume);
    dword(u"setting", &s.setting);
    dword(u"available", &s.available);
    return s;
}

// Polls the registry before the clock, so even an expired deadline gets one look.
bool MelodeckClient::WaitUntilTaken(uint32_t deadlineTick) const {
    for (;;) {
        uint32_t command = 0;
        registry_.QueryDword(RegRoot::LocalMachine, kInformation, u"command", &command);
        if ((command & 0xFFFF) == 0) return true;
        if (!Before(Now(), deadlineTick)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool MelodeckClient::Command(uint16_t code, std::optional<uint32_t> value, uint32_t timeoutMs,
                             std::string* error) {
    // One deadline covers both waits and any retries, so timeoutMs bounds their total, not each
    // one.
    const uint32_t deadline = Now() + timeoutMs;
    for (;;) {
        if (!WaitUntilTaken(deadline)) {
            *error = "Melodeck did not take the previous command";
            return false;
        }
        // The argument goes in before the command, because Melodeck may act as soon as the low
        // half is nonzero.
        if (value) {
            registry_.SetDword(RegRoot::LocalMachine, kInformation, u"command_value", *value);
        }
        // Tells a declined update from a stored one: if still false after a successful call, the
        // loop waits again.
        bool written = false;
        const bool ok = registry_.UpdateValue(RegRoot::LocalMachine, kInformation, u"command",
                                              [&](const RegValue* current, RegValue* next) {
                                                  uint32_t now = 0;
                                                  if (current && !current->GetDword(&now)) now = 0;
                                                  // The pending check is repeated inside the update,
                                                  // since another remote may have written after the
                                                  // wait ended. If free, 0x00030000 with code 5
                                                  // becomes 0x00030005.
                                                  if ((now & 0xFFFF) != 0)
                                                      return false;  // another remote was first
                                                  *next =
                                                      RegValue::Dword((now & 0xFFFF0000u) | code);
                                                  written = true;
                                                  return true;
                                              });
        if (!ok) {
            *error = "cannot write the registry";
            return false;
        }
        if (written) break;
    }
    if (!WaitUntilTaken(deadline)) {
        *error = "Melodeck did not take the command";
        return false;
    }
    return true;
}

bool MelodeckClient::Message(std::u16string_view name) {
    const uint32_t id = names_.Register(name);
    // An id of 0 counts as failed registration, and nothing is posted.
    return id != 0 && windows_.Request(kMainWindowClass, RemoteRequest::Post, id, 0, 0);
}

}  // namespace melodeck
