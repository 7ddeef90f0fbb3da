/*
 * Converts between C++ values and the raw little-endian bytes a registry value holds. Bytes
 * accepts any type with any length, so the getters check both and return false on a mismatch.
 */
#include "platform/registry/RegValue.h"

namespace melodeck {

RegValue RegValue::Dword(uint32_t value) {
    RegValue v;
    v.type = REG_DWORD;
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    v.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return v;
}

RegValue RegValue::String(std::u16string_view text) {
    RegValue v;
    v.type = REG_SZ;
    v.data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        v.data.push_back(static_cast<uint8_t>(c));
        v.data.push_back(static_cast<uint8_t>(c >> 8));
    }
    // The terminator is part of the data: u"Hi" becomes 48 00 69 00 00 00.
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegValue RegValue::Bytes(uint32_t type, std::span<const uint8_t> bytes) {
    RegValue v;
    v.type = type;
    v.data.assign(bytes.begin(), bytes.end());
    return v;
}

bool RegValue::GetDword(uint32_t* out) const {
    if (type != REG_DWORD || data.size() != 4) return false;
    *out = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    return true;
}

bool RegValue::GetString(std::u16string* out) const {
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || data.size() % 2 != 0) return false;
    std::u16string text;
    text.reserve(data.size() / 2);
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    // Only one zero is dropped: those six bytes give back two units, and empty data gives an empty
    // string.
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    *out = std::move(text);
    return true;
}

}  // namespace melodeck
