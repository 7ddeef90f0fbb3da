#pragma once
// The main window's private messages, internal actions and timers that the integration
// components name: the window runs them, the components ask for them through
// ActionScheduler.
#include <cstdint>

namespace melodeck {

inline constexpr uint32_t kMsgCommandChanged = 0x401;
inline constexpr uint32_t kMsgAction = 0x402;
inline constexpr uint32_t kMsgBluetoothChanged = 0x403;

inline constexpr uint32_t kActionPause = 4107;
inline constexpr uint32_t kActionPlay = 4109;
inline constexpr uint32_t kActionLibraryState = 4112;
inline constexpr uint32_t kActionSeek = 4117;
inline constexpr uint32_t kActionPlayAfter = 4121;
inline constexpr uint32_t kActionBluetoothResume = 4123;
// The media-player service's requests wait (MprisBridge::RunSubmitted).
inline constexpr uint32_t kActionMprisCalls = 4127;

inline constexpr uint32_t kTimerPlayAllPrepared = 4098;
inline constexpr uint32_t kTimerPosition = 4100;
inline constexpr uint32_t kTimerPlayAllNow = 4102;
inline constexpr uint32_t kTimerFastSeekHold = 4103;
// The resume delay of action 4121.
inline constexpr uint32_t kTimerPlayAfter = 4105;
// The song's notification waits for its cover (SongNotifier).
inline constexpr uint32_t kTimerSongNotice = 4111;

}  // namespace melodeck
