#pragma once
// One registry value: its type and its data as the registry holds it.
// Data layout: REG_DWORD = 4 bytes little-endian; REG_SZ = UTF-16LE text with one
// terminating zero unit; every other type is kept as the bytes it was given.
// Plain value type; no thread rules beyond those of std::vector.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

struct RegValue {
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;

    static RegValue Dword(uint32_t value);
    static RegValue String(std::u16string_view text);
    static RegValue Bytes(uint32_t type, std::span<const uint8_t> bytes);

    // False (and *out untouched) unless the type is REG_DWORD with 4 bytes of data.
    bool GetDword(uint32_t* out) const;
    // False unless the type is REG_SZ or REG_EXPAND_SZ with an even number of bytes;
    // one terminating zero unit is dropped, zero units inside the text are kept.
    bool GetString(std::u16string* out) const;

    bool operator==(const RegValue&) const = default;
};

}  // namespace melodeck
