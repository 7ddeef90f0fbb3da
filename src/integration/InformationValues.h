#pragma once
// The published now-playing values under HKEY_LOCAL_MACHINE
// "\Software\Velmor\Melodeck\information" that other programs read, and the "command"
// value they write. This class is the wire format, names, types and units, and the one
// writer of the key:
//   "status" DWORD (1 started, 2 nothing queued, 3 no songs, 4 opened/playing,
//   5 paused, 7 exited); "title", "artist", "album" strings (at most 259 units);
//   "duration" DWORD whole seconds, 1 when the media has no length; "position" DWORD
//   whole seconds; "command" DWORD, low 16 bits the code, high 16 bits a sequence
//   number; "command_value" DWORD, the argument of commands 9, 10, 11 and 13;
//   "setting" DWORD (bit 0 mute, 1 repeat, 2 shuffle), "volumn" DWORD 0..100 and
//   "available" DWORD (bit 0 a next song, 1 a previous one), as the playback controller
//   reports them. The bits start at 0 with each run; each report writes its value.
// Write results are not examined: a reader sees the previous value at worst.
//
// Threads: any; mutex_ guards key_, sequence_ and the bits (the state publisher writes
// on the controller's event thread while the controller reports and the UI thread
// consumes commands). Nothing is called with mutex_ held, so the controller may report
// with its queue lock held.
#include <cstdint>
#include <mutex>
#include <string_view>

#include "mediainfo/SongInfo.h"
#include "playback/PlaybackStateReport.h"
#include "settings/RegistryKey.h"

namespace melodeck {

inline constexpr char16_t kInformationKey[] = u"\\Software\\Velmor\\Melodeck\\information";

inline constexpr uint32_t kStatusStarted = 1;
inline constexpr uint32_t kStatusNothingQueued = 2;
inline constexpr uint32_t kStatusNoSongs = 3;
inline constexpr uint32_t kStatusPlaying = 4;
inline constexpr uint32_t kStatusPaused = 5;
inline constexpr uint32_t kStatusExited = 7;

// Bits of "setting" and "available".
inline constexpr uint32_t kSettingMute = 1, kSettingRepeat = 2, kSettingShuffle = 4;
inline constexpr uint32_t kAvailableNext = 1, kAvailablePrevious = 2;

class InformationValues final : public PlaybackStateReport {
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
    // The media's own length; 0 (or less) when it reports none.
    void WriteDuration(double seconds);
    void WritePosition(double seconds);
    // 0 when missing or not a DWORD.
    uint32_t ReadCommandValue();

    uint16_t Sequence() const;
    // "available" as last written.
    uint32_t Available() const;

    // PlaybackStateReport: "setting", "volumn", "available".
    void OnPlayMode(PlayMode mode, bool on) override;
    void OnVolume(int volume) override;
    void OnNeighbour(Neighbour neighbour, bool exists) override;

  private:
    mutable std::mutex mutex_;
    RegistryKey key_;         // guarded by mutex_
    uint16_t sequence_ = 0;   // guarded by mutex_
    uint32_t setting_ = 0;    // guarded by mutex_
    uint32_t available_ = 0;  // guarded by mutex_
};

}  // namespace melodeck
