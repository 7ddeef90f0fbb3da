/*
 * Tells a song's type from its leading bytes. SniffMediaType tests one short read against fixed
 * marks, looks behind a leading ID3v2 tag, and leaves Ogg files to OggCodec, which reads again
 * from offset 0 to reach the first packet's mark.
 */
#include "mediainfo/ContentType.h"

#include <cstring>

#include "mediainfo/AsfTagReader.h"
#include "mediainfo/Id3v2Skip.h"
#include "mediainfo/MediaType.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

// 12 sync bits, then layer 00: ADTS. Any other layer: MPEG audio.
bool IsAdts(const uint8_t* p, std::size_t bytes) {
    // The mask leaves out the version and protection bits, so 0xF1 and 0xF9 both pass, while the
    // MP3 byte 0xFB gives 0xF2 and fails.
    return bytes >= 2 && p[0] == 0xFF && (p[1] & 0xF6) == 0xF0;
}
bool IsMpegAudio(const uint8_t* p, std::size_t bytes) {
    return bytes >= 2 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && (p[1] & 0x06) != 0;
}

bool Has(const uint8_t* p, std::size_t bytes, std::size_t at, const char* text,
         std::size_t length) {
    return bytes >= at + length && std::memcmp(p + at, text, length) == 0;
}

// The first packet starts after the page's segment table.
uint32_t OggCodec(TagFileReader& file) {
    // Room for the 27-byte page header, a segment table of up to 255 entries and the longest mark,
    // OpusHead.
    uint8_t page[27 + 255 + 8];
    const std::size_t got = file.ReadAt(0, page, sizeof page);
    if (got < 27) return 0;
    const std::size_t packet = 27 + std::size_t{page[26]};
    if (Has(page, got, packet, "OpusHead", 8)) return MEDIA_OPUS;
    // The FLAC literal is split because its F is a hex digit and would be taken into the escape
    // before it.
    if (Has(page, got, packet, "\x01vorbis", 7) || Has(page, got, packet,
                                                       "\x7F"
                                                       "FLAC",
                                                       5)) {
        return MEDIA_OGG;
    }
    return 0;
}

}  // namespace

uint32_t SniffMediaType(std::u16string_view path, const FileAccessTable& files) {
    TagFileReader file(files, path);
    if (!file.IsOpen()) return 0;
    // Enough for every mark but Ogg's codec, which is read when the file is Ogg.
    uint8_t head[16];
    const std::size_t got = file.ReadAt(0, head, sizeof head);
    if (const uint64_t tag = Id3v2TagSize(head, got)) {
        uint8_t after[12];
        const std::size_t n = file.ReadAt(tag, after, sizeof after);
        if (Has(after, n, 0, "fLaC", 4)) return MEDIA_FLAC;
        if (IsAdts(after, n)) return MEDIA_AAC;
        // Whatever else follows the tag, even nothing, counts as MP3.
        return MEDIA_MP3;
    }
    if (Has(head, got, 0, "fLaC", 4)) return MEDIA_FLAC;
    if (Has(head, got, 0, "OggS", 4)) return OggCodec(file);
    if (Has(head, got, 4, "ftyp", 4)) return MEDIA_MP4;
    if (got >= sizeof kAsfHeaderObject &&
        std::memcmp(head, kAsfHeaderObject, sizeof kAsfHeaderObject) == 0) {
        return MEDIA_WMA;
    }
    // The layer bits keep these two tests from both matching.
    if (IsAdts(head, got)) return MEDIA_AAC;
    if (IsMpegAudio(head, got)) return MEDIA_MP3;
    return 0;
}

}  // namespace melodeck
