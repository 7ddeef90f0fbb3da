#pragma once
// Where the main window hands what other programs send it: changes of the registry
// "command" value (message 0x401, the new value), changes of the Bluetooth state
// (message 0x403) and the seven registered remote-control messages (by their index in
// kRemoteMessageNames). Only called while a work view is current.
//
// Threads: the UI thread.
#include <cstdint>

namespace melodeck {

inline constexpr const char16_t* kRemoteMessageNames[] = {
    u"Forward",  u"Backward",     u"Play Pause",   u"Vol Up",
    u"Vol Down", u"Fast Forward", u"Fast Backward"};
inline constexpr int kRemoteMessageCount = 7;

class RemoteControlHandler {
  public:
    virtual ~RemoteControlHandler() = default;
    virtual void OnCommandValue(uint32_t value) = 0;
    virtual void OnBluetoothState(uint32_t state) = 0;
    virtual void OnRemoteMessage(int index) = 0;
};

}  // namespace melodeck
