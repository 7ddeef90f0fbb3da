/*
 * Takes the fixed-size record from the end of the file, checks its mark and decodes the text
 * fields at once; the genre byte becomes a name only on request.
 */
#include "mediainfo/ID3V1.h"

#include <cstring>

#include "mediainfo/GenreList.h"
#include "mediainfo/Id3Text.h"

namespace melodeck {

bool CID3V1::Read(TagFileReader& file) {
    constexpr int64_t kTagSize = sizeof raw_;
    if (file.Size() < kTagSize) return false;
    const auto offset = static_cast<uint64_t>(file.Size() - kTagSize);
    if (file.ReadAt(offset, raw_, sizeof raw_) != sizeof raw_) return false;
    if (std::memcmp(raw_, "TAG", 3) != 0) return false;
    const id3::Bytes bytes(raw_);
    // Bytes 3 to 32, 33 to 62 and 63 to 92; the genre is the last byte, 127.
    title_ = id3::AnsiText(bytes.subspan(3, 30));
    artist_ = id3::AnsiText(bytes.subspan(33, 30));
    album_ = id3::AnsiText(bytes.subspan(63, 30));
    genre_ = raw_[127];
    return true;
}

std::u16string CID3V1::Genre() const {
    const std::u16string_view name = ManagerGenreName(genre_);
    return std::u16string(name.empty() ? u"Other" : name);
}

}  // namespace melodeck
