#include "mediainfo/Frame24Size.h"

#include <algorithm>

#include "mediainfo/Id3Text.h"

namespace melodeck::id3 {
namespace {

constexpr uint64_t kHeaderSize = 10;

// How well a frame ending at `at` fits: 2 where a frame header (an id of capitals and
// digits) or the end of the area follows, 1 where padding follows, 0 otherwise.
int Fit(TagFileReader& file, uint64_t at, uint64_t areaEnd) {
    if (at == areaEnd) return 2;
    if (at > areaEnd) return 0;
    uint8_t id[4];
    const std::size_t got = file.ReadAt(at, id, sizeof id);
    if (got == 0) return 0;
    if (id[0] == 0) return 1;
    const bool isId =
        got == sizeof id && at + kHeaderSize <= areaEnd && std::all_of(id, id + 4, [](uint8_t c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    return isId ? 2 : 0;
}

}  // namespace

uint32_t Frame24Size(TagFileReader& file, const uint8_t* header, uint64_t position,
                     uint64_t areaEnd) {
    const uint32_t plain = BigEndian32(header + 4);
    const uint32_t syncSafe = SyncSafe(header + 4);
    if (plain == syncSafe ||
        std::any_of(header + 4, header + 8, [](uint8_t b) { return b & 0x80; }))
        return plain;
    const uint64_t data = position + kHeaderSize;
    return Fit(file, data + plain, areaEnd) > Fit(file, data + syncSafe, areaEnd) ? plain
                                                                                  : syncSafe;
}

}  // namespace melodeck::id3
