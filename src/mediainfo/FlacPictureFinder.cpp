/*
 * Walks the metadata blocks of a FLAC file and offers the pictures it finds to a PictureChoice,
 * which decides what to keep and when the search is done. Picture blocks and base64 comments meet
 * in OfferBlock, which strips the fields ahead of the image data. Comments are read strictly
 * forward through TagBytes, so each one must be consumed or skipped to its exact end before the
 * next length can be read.
 */
#include "mediainfo/FlacPictureFinder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/FileSpanBytes.h"
#include "mediainfo/Id3v2Skip.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

constexpr uint8_t kCommentBlock = 4;
constexpr uint8_t kPictureBlock = 6;
constexpr uint8_t kInvalidBlock = 127;
constexpr std::string_view kPictureName = "METADATA_BLOCK_PICTURE=";
// Base64 of kMaxPictureBytes and the block's own fields.
constexpr uint64_t kMaxEncoded = (kMaxPictureBytes + 4096) / 3 * 4;

// The caller must supply 23 bytes, the length of kPictureName. Only the file's text is folded to
// capitals, so kPictureName itself must stay in capitals.
bool NameMatches(const uint8_t* text) {
    for (std::size_t i = 0; i < kPictureName.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kPictureName[i]) return false;
    }
    return true;
}

int Base64Value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes in place; stops at the padding. False on any other character.
bool DecodeBase64(std::vector<uint8_t>* text) {
    std::size_t out = 0;
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t c : *text) {
        if (c == '=') break;
        const int v = Base64Value(c);
        if (v < 0) return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        // Writing into the buffer being read works because three bytes go out for every four
        // characters read, so `out` stays behind the loop.
        if (++count == 4) {
            (*text)[out++] = static_cast<uint8_t>(bits >> 16);
            (*text)[out++] = static_cast<uint8_t>(bits >> 8);
            (*text)[out++] = static_cast<uint8_t>(bits);
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries 6 bits, too few for a byte. Two carry 12 bits, shifted right
    // by 4 to give one byte; three carry 18, shifted by 10 and then by 2 to give two.
    if (count == 1) return false;
    if (count >= 2) (*text)[out++] = static_cast<uint8_t>(bits >> (count == 2 ? 4 : 10));
    if (count == 3) (*text)[out++] = static_cast<uint8_t>(bits >> 2);
    text->resize(out);
    return true;
}

// A block of `size` bytes read whole from `bytes` into *out.
bool ReadWhole(TagBytes& bytes, uint64_t size, std::vector<uint8_t>* out) {
    try {
        out->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return bytes.Read(out->data(), out->size());
}

void OfferBlock(std::vector<uint8_t> block, PictureChoice* choice) {
    uint32_t kind = kPictureOther;
    if (FlacPictureData(&block, &kind)) choice->Offer(kind, std::move(block));
}

}  // namespace

bool FlacPictureData(std::vector<uint8_t>* block, uint32_t* kind) {
    const std::size_t size = block->size();
    const uint8_t* p = block->data();
    std::size_t at = 0;
    auto number = [&](uint32_t* value) {
        // `at` never passes `size`, so this subtraction cannot wrap, whereas `at + length` could
        // where size_t has 32 bits.
        if (size - at < 4) return false;
        *value = bytes::Be32(p + at);
        at += 4;
        return true;
    };
    uint32_t type = 0, length = 0, skip = 0;
    if (!number(&type) || !number(&length) || size - at < length) return false;
    at += length;  // MIME type
    if (!number(&length) || size - at < length) return false;
    at += length;  // description
    for (int i = 0; i < 4; ++i) {
        if (!number(&skip)) return false;  // width, height, depth, colours
    }
    if (!number(&length) || length == 0 || size - at < length) return false;
    // With the MIME type "image/png" and no description, `at` is 41 here: 8 + 9 + 4 + 0 + 16 + 4.
    // The resize then drops whatever follows the picture data. A body that fails a check above is
    // left unchanged.
    block->erase(block->begin(), block->begin() + static_cast<std::ptrdiff_t>(at));
    block->resize(length);
    *kind = type;
    return true;
}

void OfferCommentPictures(TagBytes& bytes, PictureChoice* choice) {
    uint8_t number[4];
    if (!bytes.Read(number, 4) || !bytes.Skip(bytes::Le32(number))) return;
    if (!bytes.Read(number, 4)) return;
    const uint32_t count = bytes::Le32(number);
    // The count comes from the file; a huge one does no harm to the loop, which ends at the first
    // read or skip that fails.
    for (uint32_t i = 0; i < count && !choice->Done(); ++i) {
        if (!bytes.Read(number, 4)) return;
        const uint32_t length = bytes::Le32(number);
        uint8_t name[kPictureName.size()];
        if (length < sizeof name) {
            if (!bytes.Skip(length)) return;
            continue;
        }
        if (!bytes.Read(name, sizeof name)) return;
        const uint64_t rest = length - sizeof name;
        if (!NameMatches(name) || rest > kMaxEncoded) {
            if (!bytes.Skip(rest)) return;
            continue;
        }
        std::vector<uint8_t> text;
        // A failure here ends the whole search, as the position in `bytes` is no longer at a
        // comment boundary. Bad base64 below costs just the one comment, whose bytes are already
        // consumed.
        if (!ReadWhole(bytes, rest, &text)) return;
        if (DecodeBase64(&text)) OfferBlock(std::move(text), choice);
    }
}

bool FindFlacPicture(TagFileReader& file, EmbeddedPicture* out) {
    uint8_t head[10];
    uint64_t at = Id3v2TagSize(head, file.ReadAt(0, head, sizeof head));
    uint8_t marker[4];
    if (file.ReadAt(at, marker, 4) != 4 || std::memcmp(marker, "fLaC", 4) != 0) return false;
    at += 4;
    PictureChoice choice;
    while (!choice.Done()) {
        uint8_t block[4];
        if (file.ReadAt(at, block, 4) != 4) break;
        const uint8_t type = block[0] & 0x7F;
        const uint32_t size = bytes::Be32(block) & 0xFFFFFF;
        at += 4;
        if (type == kInvalidBlock || !file.Holds(at, size)) break;
        uint8_t kind[4];
        // The picture type is the first field of the body, so four bytes are enough to pass over
        // an unwanted picture without loading it.
        if (type == kPictureBlock && file.ReadAt(at, kind, 4) == 4 &&
            choice.Wants(bytes::Be32(kind))) {
            std::vector<uint8_t> body;
            if (ReadPictureBytes(file, at, size, &body)) OfferBlock(std::move(body), &choice);
        } else if (type == kCommentBlock) {
            FileSpanBytes comment(file, at, size);
            OfferCommentPictures(comment, &choice);
        }
        // The top bit of the header marks the last block: a first byte of 0x86 is a picture block
        // (type 6) with nothing after it but audio.
        if (block[0] & 0x80) break;
        at += size;
    }
    return choice.Take(out);
}

}  // namespace melodeck
