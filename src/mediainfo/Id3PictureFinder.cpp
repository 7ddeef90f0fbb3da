/*
 * Picks a cover picture from the ID3v2 tag at the start of a file. The tag header decides whether
 * the frames are walked in the file itself or in a resynchronised copy. The walk offers each
 * readable picture, stripped of its leading fields, to a PictureChoice that is shared through the
 * whole walk and can end it early. What that choice holds at the end becomes the result.
 */
#include "mediainfo/Id3PictureFinder.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "mediainfo/Frame24Size.h"
#include "mediainfo/Id3ExtendedHeader.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/ResyncedTag.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

constexpr uint64_t kHeaderSize = 10;

// Where the picture's bytes start in an APIC (2.3, 2.4) or PIC (2.2) frame's data:
// after the encoding, the MIME type (2.2: a three-letter format), the picture type and
// the description, which ends with a zero of its encoding's width. 0 when the data
// ends first.
std::size_t PictureStart(std::span<const uint8_t> data, bool v22, uint32_t* kind) {
    // For 00 "image/png" 00 03 "a" 00, the MIME type ends at index 10, the picture type is at 11,
    // the description at 12 and its zero at 13, so the picture starts at 14.
    if (data.size() < 2) return 0;
    const uint8_t encoding = data[0];
    std::size_t at = 1;
    if (v22) {
        at += 3;
    } else {
        while (at < data.size() && data[at] != 0) ++at;
        ++at;  // the zero
    }
    // Also catches a MIME type without a closing zero, where `at` has run past the end.
    if (at >= data.size()) return 0;
    *kind = data[at++];
    const bool wide = encoding == 1 || encoding == 2;
    if (wide) {
        // Steps by whole units: in 41 00 00 00 the terminator is the pair at offset 2, while a
        // search byte by byte would stop at offset 1, inside the letter.
        for (; at + 1 < data.size(); at += 2) {
            if (data[at] == 0 && data[at + 1] == 0) return at + 2 < data.size() ? at + 2 : 0;
        }
        return 0;
    }
    while (at < data.size() && data[at] != 0) ++at;
    // A start is returned only if at least one picture byte follows, so 0 can safely mean "no
    // picture".
    return at + 1 < data.size() ? at + 1 : 0;
}

bool IsPictureFrame(const uint8_t* id, bool v22) {
    return v22 ? std::memcmp(id, "PIC", 3) == 0 : std::memcmp(id, "APIC", 4) == 0;
}

void WalkFrames(TagFileReader& file, uint8_t version, uint8_t flags, uint64_t area,
                PictureChoice* choice) {
    uint64_t position = kHeaderSize;
    if (!id3::SkipExtendedHeader(file, version, flags, &position, &area)) return;
    const uint64_t areaEnd = position + area;
    const bool v22 = version == 2;
    const std::size_t headerLength = v22 ? 6 : 10;
    // A whole frame header must fit in the area, so a few stray bytes at its end are not taken for
    // a frame.
    while (position + headerLength <= areaEnd && !choice->Done()) {
        uint8_t frame[10];
        if (file.ReadAt(position, frame, headerLength) != headerLength || frame[0] == 0) break;
        const uint64_t size = v22            ? id3::BigEndian24(frame + 3)
                              : version == 3 ? id3::BigEndian32(frame + 4)
                                             : id3::Frame24Size(file, frame, position, areaEnd);
        position += headerLength;
        // Tested before any picture data is read; a frame the file cannot hold ends the walk, but
        // pictures already offered stay.
        if (!file.Holds(position, size)) break;
        std::vector<uint8_t> data;
        if (IsPictureFrame(frame, v22) && ReadPictureBytes(file, position, size, &data)) {
            // Must come before PictureStart, whose offsets count from the encoding byte and would
            // be wrong with a grouping byte or length indicator still in front.
            if (version == 4) data.resize(id3::RestoreFrame24(data, frame[9], flags & 0x80));
            uint32_t kind = kPictureOther;
            const std::size_t start = PictureStart(data, v22, &kind);
            // Asking first spares moving the bytes of a picture that would not be taken.
            if (start > 0 && choice->Wants(kind)) {
                data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(start));
                choice->Offer(kind, std::move(data));
            }
        }
        position += size;
    }
}

}  // namespace

bool FindId3Picture(TagFileReader& file, EmbeddedPicture* out) {
    uint8_t header[kHeaderSize];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header, "ID3", 3) != 0) return false;
    const uint8_t version = header[3];
    const uint8_t flags = header[5];
    const uint64_t area = id3::SyncSafe(header + 6);
    if (version < 2 || version > 4 || area == 0) return false;
    if (version == 2 && (flags & 0x40)) return false;  // compressed
    PictureChoice choice;
    if (version < 4 && (flags & 0x80)) {
        if (area > 2 * kMaxPictureBytes) return false;
        ResyncedTag tag(file, header, area);
        WalkFrames(tag.File(), version, flags, tag.BodySize(), &choice);
    } else {
        WalkFrames(file, version, flags, area, &choice);
    }
    return choice.Take(out);
}

}  // namespace melodeck
