#pragma once
// The notifications of the playback controller to its listener (EventListener::OnEvent
// code, parameter, data). Two-value notifications carry the first value in `parameter`
// and point `data` at the second, valid only during the call. The three that ask for a
// song to be started or paused or for the queue to go on (3, 4, 6) point `data` at the
// serial of the queue they were asked for (const uint32_t*): the listener drops the call
// once another queue was chosen (PlaybackController::QueueSerial).
#include <cstdint>
#include <string>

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

// One notification with its values typed, read once from the listener's (code,
// parameter, data) where the controller's packing is known, so that the parts that
// follow the controller cast nothing. `path` is valid only during the call.
struct ControllerReport {
    uint32_t code = 0;
    // The index (1, 3, 20), seconds (13), volume to restore or -1 (14), flag (17) or
    // setting bits (19); 0 for the other codes.
    int value = 0;
    const std::u16string* path = nullptr;  // 1 and 20
    int32_t volume = 0;                    // 17
    uint32_t queue = 0;                    // 3, 4, 6 (0: none given)
};

inline ControllerReport ReadReport(uint32_t code, uintptr_t parameter, const void* data) {
    ControllerReport report{code, static_cast<int>(static_cast<intptr_t>(parameter))};
    if (code == kSongChanged || code == kSongUnplayable) {
        report.path = static_cast<const std::u16string*>(data);
    } else if (code == kVolumeRequest && data) {
        report.volume = *static_cast<const int32_t*>(data);
    } else if ((code == kStartIndex || code == kSilentStartPlays || code == kSongEndedGoOn) &&
               data) {
        report.queue = *static_cast<const uint32_t*>(data);
    }
    return report;
}

}  // namespace melodeck::playback
