/*
 * Decodes the fixed-offset fields of the trailing ID3v1 block, touching `values` only once the
 * whole block is read and its marker matches.
 */
#include "mediainfo/Mp3TagV1.h"

#include <cstring>

#include "mediainfo/GenreList.h"
#include "mediainfo/Id3Text.h"

namespace melodeck {

bool CMp3TagV1::Read(TagFileReader& file, Mp3TagValues* values) {
    constexpr int64_t kTagSize = 128;
    // An unknown size is negative and fails here too, so the offset below cannot wrap around.
    if (file.Size() < kTagSize) return false;
    uint8_t tag[kTagSize];
    const auto offset = static_cast<uint64_t>(file.Size() - kTagSize);
    if (file.ReadAt(offset, tag, sizeof tag) != sizeof tag) return false;
    if (std::memcmp(tag, "TAG", 3) != 0) return false;
    const id3::Bytes bytes(tag);
    values->title = id3::AnsiText(bytes.subspan(3, 30));
    values->artist = id3::AnsiText(bytes.subspan(33, 30));
    values->album = id3::AnsiText(bytes.subspan(63, 30));
    values->year = id3::Id3v1Year(bytes);
    values->genre = std::u16string(Mp3GenreName(tag[127]));
    values->track = id3::Id3v1Track(bytes);
    return true;
}

}  // namespace melodeck
