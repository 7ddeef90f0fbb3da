/*
 * Tells the codec from the first 8 bytes of the first packet, then moves one packet reader forward
 * to the packets that can hold pictures. Vorbis and Opus have a single comment packet to look in,
 * Ogg FLAC a run of header packets. Whatever is found goes to one PictureChoice, which hands over
 * its pick at the end.
 */
#include "mediainfo/OggPictureFinder.h"

#include <cstring>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/FlacPictureFinder.h"
#include "mediainfo/OggPacketReader.h"

namespace melodeck {
namespace {

bool Starts(const uint8_t* bytes, const char* prefix, std::size_t length) {
    return std::memcmp(bytes, prefix, length) == 0;
}

// Ogg FLAC: each header packet after the first is one metadata block, the last flagged.
void OfferFlacPackets(OggPacketReader& packets, PictureChoice* choice) {
    uint8_t head[4];
    while (!choice->Done() && packets.NextPacket() && packets.Read(head, 4)) {
        const uint8_t type = head[0] & 0x7F;
        // The low 24 bits of the big-endian word are the block's size: 06 00 10 00 gives type 6
        // and 4096 bytes.
        const uint32_t size = bytes::Be32(head) & 0xFFFFFF;
        if (type == 4) {
            OfferCommentPictures(packets, choice);
        } else if (type == 6 && size > 0 && size <= kMaxPictureBytes) {
            // The size comes from the file and can claim nearly 16 MiB, so it is checked against
            // the limit before this allocation.
            std::vector<uint8_t> block(size);
            uint32_t kind = kPictureOther;
            if (packets.Read(block.data(), block.size()) && FlacPictureData(&block, &kind)) {
                choice->Offer(kind, std::move(block));
            }
        }
        // Tested after the block is used, as the flagged block can hold a picture itself.
        if (head[0] & 0x80) return;
    }
}

}  // namespace

bool FindOggPicture(TagFileReader& file, EmbeddedPicture* out) {
    OggPacketReader packets(file);
    uint8_t id[8];
    if (!packets.Start() || !packets.Read(id, 8)) return false;
    PictureChoice choice;
    uint8_t head[8];
    if (Starts(id, "\x01vorbis", 7)) {
        if (packets.NextPacket() && packets.Read(head, 7) && Starts(head, "\x03vorbis", 7)) {
            OfferCommentPictures(packets, &choice);
        }
    } else if (Starts(id, "OpusHead", 8)) {
        if (packets.NextPacket() && packets.Read(head, 8) && Starts(head, "OpusTags", 8)) {
            OfferCommentPictures(packets, &choice);
        }
    } else if (Starts(id,
                      "\x7F"
                      "FLAC",
                      5)) {
        OfferFlacPackets(packets, &choice);
    }
    return choice.Take(out);
}

}  // namespace melodeck
