/*
 * Keeps the merged tag values of one file and hands them out by id. Open fills them and GetValue
 * reads them, so before a successful Open each known id reports ID3_E_VALUE_ABSENT.
 */
#include "mediainfo/ID3Mng.h"

#include "mediainfo/ID3FileInfo.h"

namespace melodeck {

uint32_t CID3Mng::Open(std::u16string_view path, const FileAccessTable* files) {
    // Clearing comes ahead of the argument check, so even a rejected call leaves no values of the
    // previous file behind.
    Clear();
    if (path.empty() || !files || !files->IsComplete()) return ID3_E_ARGUMENT;
    info_ = std::make_unique<CID3FileInfo>();
    ID3Values values;
    const uint32_t result = info_->Read(path, &values, *files);
    if (result != ID3_OK) {
        info_.reset();
        return result;
    }
    values_ = std::move(values);
    return ID3_OK;
}

void CID3Mng::Clear() {
    info_.reset();
    values_ = ID3Values{};
}

uint32_t CID3Mng::GetValue(uint32_t valueId, std::u16string* value) const {
    const std::optional<std::u16string>* slot = nullptr;
    switch (valueId) {
        case TAG_TITLE:
            slot = &values_.title;
            break;
        case TAG_ARTIST:
            slot = &values_.artist;
            break;
        case TAG_ALBUM:
            slot = &values_.album;
            break;
        case TAG_GENRE:
            slot = &values_.genre;
            break;
        case TAG_COMPOSER:
            slot = &values_.composer;
            break;
        case TAG_ALBUM_ARTIST:
            slot = &values_.albumArtist;
            break;
        case TAG_TRACK:
            slot = &values_.track;
            break;
        case TAG_DISC:
            slot = &values_.disc;
            break;
        case TAG_YEAR:
            slot = &values_.year;
            break;
        default:
            return ID3_E_UNKNOWN_VALUE;
    }
    // Absent differs from empty: a title that neither tag gives is stored as an empty string when
    // an ID3v2 tag exists, and so returns ID3_OK.
    if (!slot->has_value()) return ID3_E_VALUE_ABSENT;
    // A null `value` turns the call into a test for presence. On an error the caller's string is
    // left as it was.
    if (value) *value = **slot;
    return ID3_OK;
}

}  // namespace melodeck
