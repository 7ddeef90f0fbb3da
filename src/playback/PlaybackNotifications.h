#pragma once
// The notifications of the playback controller to its listener (EventListener::OnEvent
// code, parameter, data). Two-value notifications carry the first value in `parameter`
// and point `data` at the second, valid only during the call.
#include <cstdint>

namespace melodeck::playback {

inline constexpr uint32_t kNothingPlayable = 0;  // the queue has been emptied
inline constexpr uint32_t kSongChanged = 1;      // parameter index, data const std::u16string* path
// Call ProcessPendingRequest: for the first request of a burst at once, for the others
// 100 ms after the last of them, and every 100 ms after that until it returns 0.
inline constexpr uint32_t kChangeRequested = 2;
inline constexpr uint32_t kStartIndex = 3;        // parameter index: call PlayIndex(index, false)
inline constexpr uint32_t kSilentStartPlays = 4;  // call Pause, then restore the volume
inline constexpr uint32_t kSongEndedGoOn = 6;     // call Next(false)
inline constexpr uint32_t kMediaOpened = 7;
inline constexpr uint32_t kPlaying = 8;
inline constexpr uint32_t kPaused = 9;
inline constexpr uint32_t kStopped = 10;
inline constexpr uint32_t kScanWhilePaused = 12;
inline constexpr uint32_t kSeekToStart = 13;      // parameter seconds: seek, pause, restore
inline constexpr uint32_t kVolumeToRestore = 14;  // parameter volume, or -1 as uintptr_t
inline constexpr uint32_t kQueueEnded = 15;
inline constexpr uint32_t kQueueCleared = 16;
inline constexpr uint32_t kVolumeRequest = 17;  // parameter flag, data const int32_t* volume
// The open song's length became known after it opened (GetDuration tells it).
inline constexpr uint32_t kDurationChanged = 18;
// Mute, repeat or shuffle changed (parameter: the published "setting" bits), whatever
// changed it; sent from inside the setter, so read the switches after it returns.
inline constexpr uint32_t kSwitchesChanged = 19;
// The player could not play an entry, which is skipped from now on: parameter index,
// data const std::u16string* path. Sent before the skip.
inline constexpr uint32_t kSongUnplayable = 20;

}  // namespace melodeck::playback
