/*
 * Tells the codec from the first packet, brings the packet reader to the comment and lets
 * ReadVorbisComment fill the fields from there. The steps share the reader's position, so their
 * order matters: FindComment moves on from the first packet, and the parse begins where
 * FindComment stopped.
 */
#include "mediainfo/OggTagReader.h"

#include <cstring>

#include "mediainfo/MediaType.h"
#include "mediainfo/OggPacketReader.h"
#include "mediainfo/VorbisComment.h"

namespace melodeck {
namespace {

enum class Codec { Vorbis, Opus, Flac };

bool Starts(const uint8_t* bytes, const char* prefix, std::size_t length) {
    return std::memcmp(bytes, prefix, length) == 0;
}

// Positions `packets` on the first byte of the comment; false when there is none.
bool FindComment(OggPacketReader& packets, Codec codec) {
    uint8_t head[8];
    switch (codec) {
        case Codec::Vorbis:
            // Reading the 7 signature bytes also moves past them, which leaves the reader at the
            // comment itself.
            return packets.NextPacket() && packets.Read(head, 7) && Starts(head, "\x03vorbis", 7);
        case Codec::Opus:
            return packets.NextPacket() && packets.Read(head, 8) && Starts(head, "OpusTags", 8);
        case Codec::Flac:
            // Each header packet after the first is one metadata block, ending with
            // the block flagged last.
            while (packets.NextPacket() && packets.Read(head, 4)) {
                // The type is tested before the last-block flag, so a comment block that is also
                // the last one (first byte 0x84) is still found.
                if ((head[0] & 0x7F) == 4) return true;
                if (head[0] & 0x80) return false;
            }
            return false;
    }
    return false;
}

}  // namespace

uint32_t ReadOggTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    TagFileReader file(files, path);
    if (!file.IsOpen() || !info) return 0;
    OggPacketReader packets(file);
    uint8_t id[8];
    if (!packets.Start() || !packets.Read(id, 8)) return 0;
    Codec codec;
    if (Starts(id, "\x01vorbis", 7)) {
        codec = Codec::Vorbis;
    } else if (Starts(id,
                      "\x7F"
                      "FLAC",
                      5)) {
        codec = Codec::Flac;
    } else if (Starts(id, "OpusHead", 8)) {
        codec = Codec::Opus;
    } else {
        return 0;
    }
    if (FindComment(packets, codec)) ReadVorbisComment(packets, info);
    return codec == Codec::Opus ? MEDIA_OPUS : MEDIA_OGG;
}

}  // namespace melodeck
