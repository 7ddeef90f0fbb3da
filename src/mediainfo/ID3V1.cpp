#include "mediainfo/ID3V1.h"

#include <cstring>

#include "mediainfo/GenreList.h"
#include "mediainfo/Id3Text.h"

namespace melodeck {
namespace {

// A text field without the blanks that pad it to its 30 bytes: they are no part of the
// value (which would otherwise outgrow a shorter ID3v2 value).
std::u16string Field(id3::Bytes bytes) {
    std::u16string value = id3::AnsiText(bytes);
    value.erase(value.find_last_not_of(u' ') + 1);
    return value;
}

}  // namespace

bool CID3V1::Read(TagFileReader& file) {
    constexpr int64_t kTagSize = sizeof raw_;
    if (file.Size() < kTagSize) return false;
    const auto offset = static_cast<uint64_t>(file.Size() - kTagSize);
    if (file.ReadAt(offset, raw_, sizeof raw_) != sizeof raw_) return false;
    if (std::memcmp(raw_, "TAG", 3) != 0) return false;
    const id3::Bytes bytes(raw_);
    title_ = Field(bytes.subspan(3, 30));
    artist_ = Field(bytes.subspan(33, 30));
    album_ = Field(bytes.subspan(63, 30));
    year_ = id3::Id3v1Year(bytes);
    track_ = id3::Id3v1Track(bytes);
    genre_ = raw_[127];
    return true;
}

std::u16string CID3V1::Genre() const {
    const std::u16string_view name = ManagerGenreName(genre_);
    return std::u16string(name.empty() ? u"Other" : name);
}

}  // namespace melodeck
