/*
 * Searches an ASF header for attributes named WM/Picture and hands back one picture.
 * FindAsfPicture checks the leading GUID and lets WalkObjects step through the header's objects;
 * two attribute readers decode the two record layouts, and both pass their matches to OfferValue,
 * which unpacks the picture. One PictureChoice is shared by the whole search: it keeps the first
 * picture until a front cover replaces it, and a front cover ends the loops and walks early.
 */
#include "mediainfo/AsfPictureFinder.h"

#include <cstring>

#include "mediainfo/AsfTagReader.h"
#include "mediainfo/ByteOrder.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/TagFileReader.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

using bytes::Le16;
using bytes::Le32;
using bytes::Le64;

// GUIDs as stored: the first three fields little-endian.
constexpr uint8_t kExtendedContentDescription[16] = {
    0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr uint8_t kHeaderExtension[16] = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                          0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr uint8_t kMetadataLibrary[16] = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                          0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
constexpr uint64_t kObjectHeader = 24;
constexpr uint16_t kByteArray = 1;
constexpr std::size_t kMaxName = 64;

bool IsPictureName(TagFileReader& file, uint64_t at, uint64_t length) {
    // The limit keeps the read inside the stack buffer. WM/Picture takes 20 bytes in UTF-16, or 22
    // with a terminator, so a name over 64 bytes can't match.
    if (length > kMaxName) return false;
    uint8_t name[kMaxName];
    if (file.ReadAt(at, name, length) != length) return false;
    const std::u16string text = id3::Utf16Text(id3::Bytes(name, length), false);
    return text::EqualsNoCase(text, u"WM/Picture");
}

// Index of the first byte after a zero-terminated UTF-16 string from `at`; 0 when none.
std::size_t AfterWide(const std::vector<uint8_t>& b, std::size_t at) {
    // Steps by two from `at`, which may be odd, so a zero pair counts only on a character
    // boundary. With image/png at 5, its 18 bytes end at 22, the terminator is at 23 and the
    // result is 25.
    for (; at + 1 < b.size(); at += 2) {
        if (b[at] == 0 && b[at + 1] == 0) return at + 2;
    }
    return 0;
}

// A WM/Picture value: type, data length, MIME type, description, data.
void OfferValue(TagFileReader& file, uint64_t at, uint64_t length, PictureChoice* choice) {
    uint8_t kind = 0;
    // Five bytes hold the type and the data length. The type is read alone first, so a picture
    // that can no longer win costs one byte instead of its whole value.
    if (length < 5 || file.ReadAt(at, &kind, 1) != 1 || !choice->Wants(kind)) return;
    std::vector<uint8_t> value;
    if (!ReadPictureBytes(file, at, length, &value)) return;
    const uint32_t bytes = Le32(value.data() + 1);
    const std::size_t mimeEnd = AfterWide(value, 5);
    // An unterminated MIME type gives 0, which must not be passed on, or the search would restart
    // at the value's first byte. If the MIME type ends at 25 and the description is empty, the
    // picture starts at 27.
    const std::size_t start = mimeEnd ? AfterWide(value, mimeEnd) : 0;
    // A nonzero start is at most value.size(), so the subtraction can't wrap.
    if (start == 0 || bytes == 0 || value.size() - start < bytes) return;
    value.erase(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(start));
    value.resize(bytes);
    choice->Offer(kind, std::move(value));
}

void ReadExtendedContent(TagFileReader& file, uint64_t at, uint64_t end, PictureChoice* choice) {
    uint8_t count[2];
    if (file.ReadAt(at, count, 2) != 2) return;
    at += 2;
    for (uint16_t d = 0, n = Le16(count); d < n && !choice->Done(); ++d) {
        uint8_t head[2];
        if (at + 2 > end || file.ReadAt(at, head, 2) != 2) return;
        const uint16_t nameLength = Le16(head);
        const uint64_t name = at + 2;
        uint8_t kind[4];
        if (file.ReadAt(name + nameLength, kind, 4) != 4) return;
        const uint16_t type = Le16(kind);
        const uint16_t valueLength = Le16(kind + 2);
        const uint64_t value = name + nameLength + 4;
        if (type == kByteArray && IsPictureName(file, name, nameLength)) {
            OfferValue(file, value, valueLength, choice);
        }
        // Moves on by the stored lengths, whether or not the value was read. For a descriptor at
        // 100 with a 22-byte name, the value starts at 128; if it is 1000 bytes long, the next
        // descriptor is at 1128.
        at = value + valueLength;
    }
}

void ReadMetadataLibrary(TagFileReader& file, uint64_t at, uint64_t end, PictureChoice* choice) {
    uint8_t count[2];
    if (file.ReadAt(at, count, 2) != 2) return;
    at += 2;
    for (uint16_t r = 0, n = Le16(count); r < n && !choice->Done(); ++r) {
        uint8_t head[12];  // language, stream, name length, type, data length
        // Both lengths and the type precede the name here, so one read covers the fixed part. The
        // data length has 32 bits, against 16 in the extended content description.
        if (at + sizeof head > end || file.ReadAt(at, head, sizeof head) != sizeof head) return;
        const uint16_t nameLength = Le16(head + 4);
        const uint16_t type = Le16(head + 6);
        const uint32_t dataLength = Le32(head + 8);
        const uint64_t name = at + sizeof head;
        if (type == kByteArray && IsPictureName(file, name, nameLength)) {
            OfferValue(file, name + nameLength, dataLength, choice);
        }
        at = name + nameLength + dataLength;
    }
}

// The objects in [at, end), each handed to `read` with its body's span.
template <typename Read>
void WalkObjects(TagFileReader& file, uint64_t at, uint64_t end, Read read) {
    while (at + kObjectHeader <= end) {
        uint8_t object[kObjectHeader];
        if (file.ReadAt(at, object, sizeof object) != sizeof object) return;
        const uint64_t size = Le64(object + 16);
        // The size includes the 24-byte header, so a size of 0 would keep the walk in place
        // forever. Comparing with end - at, which the loop condition keeps from wrapping, avoids
        // the overflow that at + size could have with a huge size.
        if (size < kObjectHeader || size > end - at) return;
        if (!read(object, at + kObjectHeader, at + size)) return;
        at += size;
    }
}

}  // namespace

bool FindAsfPicture(TagFileReader& file, EmbeddedPicture* out) {
    uint8_t header[30];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header, kAsfHeaderObject, 16) != 0) return false;
    uint64_t headerEnd = Le64(header + 16);
    // When the file size is known, a header claiming to be longer is cut to it, so no object
    // reaching past the end of the file is accepted.
    if (file.Size() >= 0) headerEnd = std::min<uint64_t>(headerEnd, file.Size());
    PictureChoice choice;
    WalkObjects(file, sizeof header, headerEnd,
                [&](const uint8_t* guid, uint64_t body, uint64_t end) {
                    if (std::memcmp(guid, kExtendedContentDescription, 16) == 0) {
                        ReadExtendedContent(file, body, end, &choice);
                    } else if (std::memcmp(guid, kHeaderExtension, 16) == 0) {
                        // Two reserved fields and the size of the objects that follow.
                        WalkObjects(file, body + 22, end,
                                    [&](const uint8_t* inner, uint64_t from, uint64_t to) {
                                        if (std::memcmp(inner, kMetadataLibrary, 16) == 0) {
                                            ReadMetadataLibrary(file, from, to, &choice);
                                        }
                                        // Stops only the inner walk; the outer callback asks Done
                                        // again to stop its own.
                                        return !choice.Done();
                                    });
                    }
                    return !choice.Done();
                });
    return choice.Take(out);
}

}  // namespace melodeck
