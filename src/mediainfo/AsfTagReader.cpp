#include "mediainfo/AsfTagReader.h"

#include <cstring>
#include <string>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/ReplayGainTag.h"
#include "mediainfo/TagFileReader.h"
#include "mediainfo/TagValue.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// GUIDs as stored: the first three fields little-endian.
constexpr uint8_t kContentDescription[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr uint8_t kExtendedContentDescription[16] = {
    0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

constexpr std::size_t kMaxString = 259;  // bytes of one field
constexpr uint64_t kObjectHeader = 24;

using bytes::Le16;
using bytes::Le32;
using bytes::Le64;

// Sequential reads over the header; every read either succeeds whole or ends the walk.
class HeaderCursor {
  public:
    explicit HeaderCursor(TagFileReader& file, uint64_t position) : file_(file), at_(position) {}
    bool Read(void* buffer, std::size_t bytes) {
        if (file_.ReadAt(at_, buffer, bytes) != bytes) return false;
        at_ += bytes;
        return true;
    }
    bool Read16(uint16_t* value) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        *value = Le16(b);
        return true;
    }
    void Skip(uint64_t bytes) { at_ += bytes; }
    uint64_t Position() const { return at_; }

  private:
    TagFileReader& file_;
    uint64_t at_;
};

std::u16string StringValue(const uint8_t* bytes, std::size_t length) {
    return id3::Utf16Text(id3::Bytes(bytes, length), false);
}

// False when the walk must end.
bool ReadContentDescription(HeaderCursor& cursor, SongInfo* info) {
    uint8_t lengths[10];
    if (!cursor.Read(lengths, sizeof lengths)) return false;
    for (int i = 0; i < 5; ++i) {
        const uint16_t length = Le16(lengths + 2 * i);
        if (length == 0) continue;
        if (length > kMaxString) {
            cursor.Skip(length);
            continue;
        }
        uint8_t value[kMaxString];
        if (!cursor.Read(value, length)) return false;
        if (i == 0) info->title = StringValue(value, length);
        if (i == 1) info->artist = StringValue(value, length);
    }
    return true;
}

// The field a descriptor name sets, or null.
std::u16string* FieldFor(std::u16string_view name, SongInfo* info) {
    if (text::EqualsNoCase(name, u"WM/AlbumTitle")) return &info->album;
    if (text::EqualsNoCase(name, u"WM/Genre")) return &info->genre;
    if (text::EqualsNoCase(name, u"WM/Composer")) return &info->composer;
    if (text::EqualsNoCase(name, u"WM/AlbumArtist")) return &info->albumArtist;
    return nullptr;
}

// The number a descriptor name sets ("3", "3/12", a DWORD), or null.
uint16_t* NumberFor(std::u16string_view name, SongInfo* info) {
    if (text::EqualsNoCase(name, u"WM/TrackNumber")) return &info->track;
    if (text::EqualsNoCase(name, u"WM/PartOfSet")) return &info->disc;
    if (text::EqualsNoCase(name, u"WM/Year")) return &info->year;
    return nullptr;
}

// A descriptor too long for the field buffers (lyrics, pictures) or of a type no field
// keeps (QWORD, GUID) is passed over by its length, so the descriptors and objects
// after it are still read; only a short read ends the walk. False when it must end.
bool ReadExtendedContentDescription(HeaderCursor& cursor, SongInfo* info) {
    uint16_t count = 0;
    if (!cursor.Read16(&count)) return false;
    for (uint16_t d = 0; d < count; ++d) {
        uint16_t nameLength = 0;
        if (!cursor.Read16(&nameLength)) return false;
        std::u16string* field = nullptr;
        uint16_t* numberField = nullptr;
        std::u16string numberText;
        std::u16string nameText;
        if (nameLength > kMaxString) {
            cursor.Skip(nameLength);  // no name of ours is that long
        } else {
            uint8_t name[kMaxString];
            if (!cursor.Read(name, nameLength)) return false;
            nameText = StringValue(name, nameLength);
            field = FieldFor(nameText, info);
            numberField = field ? nullptr : NumberFor(nameText, info);
            if (numberField) field = &numberText;
        }
        const bool gain = !field && IsReplayGainTag(nameText);
        uint16_t type = 0;
        uint16_t valueLength = 0;
        if (!cursor.Read16(&type) || !cursor.Read16(&valueLength)) return false;
        const bool isText = type == 0 || type == 1;
        if ((!field && !gain) || (isText ? valueLength > kMaxString : valueLength > 4)) {
            cursor.Skip(valueLength);
            continue;
        }
        uint8_t value[kMaxString] = {};
        if (!cursor.Read(value, valueLength)) return false;
        if (gain) {
            if (isText) TakeReplayGainTag(nameText, StringValue(value, valueLength), &info->gain);
        } else if (isText) {
            *field = StringValue(value, valueLength);
        } else {
            // Zero-extended little-endian, shown as a signed 32-bit number.
            uint8_t number[4] = {};
            std::memcpy(number, value, valueLength);
            const auto n = static_cast<int32_t>(Le32(number));
            const std::string digits = std::to_string(n);
            *field = std::u16string(digits.begin(), digits.end());
        }
        if (numberField) *numberField = TagNumber(numberText);
    }
    return true;
}

}  // namespace

int ReadAsfTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    TagFileReader file(files, path);
    if (!file.IsOpen() || !info) return 0;
    uint8_t header[30];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return 0;
    if (std::memcmp(header, kAsfHeaderObject, 16) != 0) return 1;

    // Some muxers count fewer objects than they write (the tags come last), so every
    // object that lies within the header's size is read as well.
    const uint64_t headerEnd = Le64(header + 16);
    const uint32_t objects = Le32(header + 24);
    if (headerEnd > sizeof header) file.Expect(sizeof header, headerEnd - sizeof header);
    HeaderCursor cursor(file, sizeof header);
    for (uint32_t i = 0; i < objects || cursor.Position() + kObjectHeader <= headerEnd; ++i) {
        uint8_t object[kObjectHeader];
        if (!cursor.Read(object, sizeof object)) break;
        const uint32_t size = Le32(object + 16);  // the low 32 bits of the 64-bit size
        if (std::memcmp(object, kContentDescription, 16) == 0) {
            if (!ReadContentDescription(cursor, info)) break;
        } else if (std::memcmp(object, kExtendedContentDescription, 16) == 0) {
            if (!ReadExtendedContentDescription(cursor, info)) break;
        } else {
            // An object smaller than its own header would send the walk backwards.
            if (size < kObjectHeader) {
                diag::Trace("ReadAsfTags -- object %u of %u bytes is smaller than its header", i,
                            size);
                break;
            }
            cursor.Skip(size - kObjectHeader);
        }
    }
    return 1;
}

}  // namespace melodeck
