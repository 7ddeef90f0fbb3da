#pragma once
// The five tag texts read from a song file, the album artist, the track, disc and year
// numbers (0: not given), and the file's media type flags.
//
// ReadMediaInfo fills it; the library copies it into a song record. Every text holds at
// most 259 UTF-16 units (the program's fixed-buffer rule; longer values are cut).
//
// Threads: a plain value; any thread that owns it.
#include <cstdint>
#include <string>

#include "platform/media/ReplayGain.h"

namespace melodeck {

struct SongInfo {
    std::u16string title;
    std::u16string album;
    std::u16string artist;
    std::u16string genre;
    std::u16string composer;
    uint32_t type = 0;  // MEDIA_* flags of the file (MediaType.h)
    std::u16string albumArtist{};
    uint16_t track = 0;
    uint16_t disc = 0;
    uint16_t year = 0;
    // The ReplayGain tags of the readers that take them (WMA attributes, Vorbis
    // comments); the player fills with them what the engine does not read itself.
    ReplayGainValues gain{};

    void Clear() { *this = SongInfo{}; }
    bool HasTags() const {
        return !title.empty() || !album.empty() || !artist.empty() || !genre.empty() ||
               !composer.empty() || !albumArtist.empty() || track || disc || year;
    }
    bool operator==(const SongInfo&) const = default;
};

}  // namespace melodeck
