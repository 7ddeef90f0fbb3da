/*
 * Converts file names between host bytes and the device's UTF-16, both ways and without loss for
 * host names. FromHost cuts the bytes into characters with NextChar, copies those that can stand
 * for themselves and turns the others into one escape unit per byte. ToHost finds the escapes with
 * IsEscape, turns each back into its byte and converts the text between them as UTF-8. Readable
 * shares the same test but decodes escaped bytes for display, so its result does not lead back to
 * the file.
 */
#include "platform/vfs/DeviceName.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck::devicename {
namespace {

constexpr char16_t kEscapeBase = 0xF700;

// Takes a whole code point, so U+1F75C is not cut to 16 bits and mistaken for U+F75C.
bool IsEscape(char32_t c) {
    return c == kEscapeBase + u'\\' || (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF);
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `s` (not empty), with
// its code point in `c`; 0 when it is not one (overlong forms, surrogates and code
// points above U+10FFFF are not).
std::size_t NextChar(std::string_view s, char32_t* c) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        *c = b0;
        return 1;
    }
    std::size_t length = 0;
    // The narrowed ranges refuse bad forms before decoding: ED A0 80 would be the surrogate
    // U+D800, but A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before s[1] is read: a sequence cut off at the end of the name counts as invalid.
    if (s.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < low || b1 > high) return 0;
    // The shift leaves the payload bits of the lead byte: for C3 A9 the mask is 1F, so 3, then (3
    // << 6) | 29 hex gives U+00E9.
    char32_t code = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!IsContinuation(b)) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    *c = code;
    return length;
}

void Append(char32_t c, std::u16string* out) {
    if (c <= 0xFFFF) {
        out->push_back(static_cast<char16_t>(c));
    } else {
        // U+1F3B5 leaves F3B5, which splits into 3C and 3B5: the pair D83C DFB5.
        c -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

bool HoldsEscape(std::u16string_view name) {
    return std::any_of(name.begin(), name.end(), [](char16_t c) { return IsEscape(c); });
}

}  // namespace

std::u16string FromHost(std::string_view hostName) {
    std::u16string out;
    out.reserve(hostName.size());
    while (!hostName.empty()) {
        char32_t c = 0;
        std::size_t length = NextChar(hostName, &c);
        // In "caf\xE9.mp3" the E9 asks for two continuation bytes and finds ".", so it alone
        // becomes U+F7E9 and reading goes on at the ".".
        if (length == 0 || c == u'\\' || IsEscape(c)) {
            // Every byte of what cannot stand for itself, one escape each.
            length = std::max<std::size_t>(length, 1);
            for (std::size_t i = 0; i < length; ++i)
                out.push_back(
                    static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(hostName[i])));
        } else {
            Append(c, &out);
        }
        hostName.remove_prefix(length);
    }
    return out;
}

std::string ToHost(std::u16string_view deviceName) {
    if (!HoldsEscape(deviceName)) return text::ToUtf8(deviceName);
    std::string out;
    while (!deviceName.empty()) {
        const auto escape = std::find_if(deviceName.begin(), deviceName.end(),
                                         [](char16_t c) { return IsEscape(c); });
        const auto plain = static_cast<std::size_t>(escape - deviceName.begin());
        out += text::ToUtf8(deviceName.substr(0, plain));
        deviceName.remove_prefix(plain);
        if (!deviceName.empty()) {
            out += static_cast<char>(deviceName[0] - kEscapeBase);
            deviceName.remove_prefix(1);
        }
    }
    return out;
}

std::u16string Readable(std::u16string_view deviceName) {
    if (!HoldsEscape(deviceName)) return std::u16string(deviceName);
    std::u16string out;
    std::string bytes;  // a run of escaped bytes, read together in the code page
    for (char16_t c : deviceName) {
        if (IsEscape(c) && c != kEscapeBase + u'\\') {
            bytes += static_cast<char>(c - kEscapeBase);
            continue;
        }
        // An ordinary character or an escaped "\" ends the run, so its bytes must be added first
        // to keep the order.
        out += text::FromAnsi(bytes);
        bytes.clear();
        out += IsEscape(c) ? u'\\' : c;
    }
    return out + text::FromAnsi(bytes);
}

}  // namespace melodeck::devicename
