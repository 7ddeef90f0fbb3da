#pragma once
// The published now-playing values under HKEY_LOCAL_MACHINE
// "\Software\Velmor\Melodeck\information" that other programs read, and the "command"
// value they write. This class is the wire format: names, types and units.
//   "status" DWORD (1 started, 2 nothing queued, 3 no songs, 4 opened/playing,
//   5 paused, 7 exited); "title", "artist", "album" strings (at most 259 units);
//   "duration" DWORD whole seconds, 1 when the media has no length; "position" DWORD
//   whole seconds; "command" DWORD, low 16 bits the code, high 16 bits a sequence
//   number; "command_value" DWORD, the argument of commands 9, 10, 11 and 13.
// ("setting", "volumn" and "available" are the playback controller's.)
// Write results are not examined: a reader sees the previous value at worst.
//
// Threads: any; mutex_ guards key_ and sequence_ (the controller's event thread
// publishes while the UI thread consumes commands).
#include <cstdint>
#include <mutex>
#include <string_view>

#include "mediainfo/SongInfo.h"
#include "settings/RegistryKey.h"

namespace melodeck {

inline constexpr uint32_t kStatusStarted = 1;
inline constexpr uint32_t kStatusNothingQueued = 2;
inline constexpr uint32_t kStatusNoSongs = 3;
inline constexpr uint32_t kStatusPlaying = 4;
inline constexpr uint32_t kStatusPaused = 5;
inline constexpr uint32_t kStatusExited = 7;

class InformationValues {
  public:
    // `registry` must outlive the values.
    explicit InformationValues(Registry& registry);

    // Start-up: "command" := the sequence number (low half 0), "status" := 1.
    void WriteStarted();
    // Exit: "status" 7, "position" 0, "command" 0.
    void WriteExit();
    // Marks the current command as consumed: "command" := sequence << 16, then the
    // 16-bit sequence number moves on (it wraps), so the same command written again is
    // again a change.
    void ConsumeCommand();

    void WriteStatus(uint32_t status);
    void WriteSong(const SongInfo& song);
    void WriteDuration(double seconds);
    void WritePosition(double seconds);
    // 0 when missing or not a DWORD.
    uint32_t ReadCommandValue();

    uint16_t Sequence() const;

  private:
    mutable std::mutex mutex_;
    RegistryKey key_;        // guarded by mutex_
    uint16_t sequence_ = 0;  // guarded by mutex_
};

}  // namespace melodeck
