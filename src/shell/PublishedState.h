#pragma once
// The now-playing values the main window publishes for other programs under the
// information key: "status", "title", "artist", "album", "duration", "position", and the
// "command" value it resets. The values are a wire format other programs read.
//
// "command" carries a 16-bit sequence number in its high half: each reset writes the
// process-wide counter shifted up and increments it (wrapping), so every reset is a new
// value and a repeated command is again a change.
//
// Threads: any (the main window writes from the UI thread and from the reporting threads
// of its components); mutex_ guards the key. Write failures are not examined.
#include <cstdint>
#include <mutex>
#include <string_view>

#include "settings/RegistryKey.h"

namespace melodeck {

struct SongInfo;

enum PublishedStatus : uint32_t {
    STATUS_STARTED = 1,
    STATUS_NOTHING_QUEUED = 2,
    STATUS_NO_SONGS = 3,
    STATUS_PLAYING = 4,
    STATUS_PAUSED = 5,
    STATUS_EXITING = 7,
};

class PublishedState {
  public:
    PublishedState();

    // "command" := counter << 16, counter + 1; returns the value written.
    uint32_t ResetCommand();
    // Start-up: the command reset, then "status" 1.
    void PublishStart();
    // Exit: "status" 7, "position" 0, "command" 0.
    void PublishExit();

    void PublishStatus(uint32_t status);
    // Title, artist and album of a song, each cut to 259 units.
    void PublishSong(const SongInfo& info);
    // Whole seconds, the fraction cut off; 1 when the media reports no length.
    void PublishDuration(double seconds);
    void PublishPosition(double seconds);

    // The counter's next value (tests).
    static uint16_t Sequence();

  private:
    void WriteDword(std::u16string_view name, uint32_t value);

    std::mutex mutex_;
    RegistryKey key_;  // guarded by mutex_
};

}  // namespace melodeck
