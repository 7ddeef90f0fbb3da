/*
 * Recognises an image by its leading bytes and reads the declared size from fixed offsets, or for
 * JPEG by walking the segments. The byte readers do not check bounds, so each parser compares the
 * span's size with the furthest byte it needs first. Results gather in a local value that reaches
 * the caller only on success.
 */
#include "platform/canvas/ImageDimensions.h"

#include <cstdlib>

namespace melodeck {
namespace {

uint32_t Le16(std::span<const uint8_t> b, std::size_t at) {
    return b[at] | (uint32_t{b[at + 1]} << 8);
}
uint32_t Be16(std::span<const uint8_t> b, std::size_t at) {
    return (uint32_t{b[at]} << 8) | b[at + 1];
}
uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}
uint32_t Be32(std::span<const uint8_t> b, std::size_t at) {
    return (Be16(b, at) << 16) | Be16(b, at + 2);
}

bool Starts(std::span<const uint8_t> b, std::initializer_list<uint8_t> magic) {
    if (b.size() < magic.size()) return false;
    std::size_t i = 0;
    for (uint8_t m : magic) {
        if (b[i++] != m) return false;
    }
    return true;
}

bool Bmp(std::span<const uint8_t> b, ImageDimensions* out) {
    // 26 bytes reach the end of the 32-bit height at offset 22; the shorter core header is held to
    // the same minimum.
    if (b.size() < 26) return false;
    if (Le32(b, 14) == 12) {  // the old core header: 16-bit sizes
        out->width = Le16(b, 18);
        out->height = Le16(b, 20);
        return true;
    }
    // Sizes are signed, a negative height meaning rows stored top-down: -480 gives 480. The 64-bit
    // absolute value also holds for INT32_MIN.
    out->width = std::llabs(static_cast<int32_t>(Le32(b, 18)));
    out->height = std::llabs(static_cast<int32_t>(Le32(b, 22)));
    return true;
}

// The first start-of-frame segment before the scan data holds the size.
bool Jpeg(std::span<const uint8_t> b, ImageDimensions* out) {
    // Skips the two-byte start marker that the caller has matched.
    std::size_t p = 2;
    while (p + 4 <= b.size()) {
        if (b[p] != 0xFF) return false;
        const uint8_t marker = b[p + 1];
        if (marker == 0xFF) {  // fill byte
            ++p;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            p += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;
        // C4, C8 and CC lie within the frame range but are not frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes.
            if (p + 9 > b.size()) return false;
            out->height = Be16(b, p + 5);
            out->width = Be16(b, p + 7);
            return true;
        }
        // The length counts its own two bytes but not the marker, so 16 moves p by 18. Even a
        // length of 0 advances, so the loop ends.
        p += 2 + Be16(b, p + 2);
    }
    return false;
}

}  // namespace

bool ReadImageDimensions(std::span<const uint8_t> bytes, ImageDimensions* out) {
    ImageDimensions d;
    bool known = false;
    if (Starts(bytes, {'B', 'M'})) {
        d.format = ImageFormat::Bmp;
        known = Bmp(bytes, &d);
    } else if (Starts(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        d.format = ImageFormat::Png;
        // The signature takes 8 bytes and the first chunk's length and type 8 more, which puts the
        // width at 16 and the height at 20.
        if (bytes.size() >= 24) {
            d.width = Be32(bytes, 16);
            d.height = Be32(bytes, 20);
            known = true;
        }
    } else if (Starts(bytes, {0xFF, 0xD8})) {
        d.format = ImageFormat::Jpeg;
        known = Jpeg(bytes, &d);
    }
    if (known) *out = d;
    return known;
}

}  // namespace melodeck
