#pragma once
// One frame of the tag manager's ID3v2 tag.
//
// Threads: a plain value.
#include <array>
#include <cstdint>
#include <vector>

namespace melodeck {

struct CID3V2Frame {
    std::array<char, 4> id{};
    uint32_t dataSize = 0;
    uint32_t totalSize = 0;     // dataSize + the 10-byte header
    std::vector<uint8_t> data;  // dataSize bytes, then two zero bytes
};

}  // namespace melodeck
