/*
 * Rewrites a layer III frame whose main data would begin further back than the bytes available
 * before it, so that it claims no audio data. Other frames, and those too short for their side
 * information, stay untouched and give false.
 */
#include "ringtone/trim/Mp3ReservoirRepair.h"

#include <algorithm>
#include <cstring>

namespace melodeck {

uint16_t Mp3ReservoirRepair::Crc16(std::span<const uint8_t> bytes, uint16_t crc) {
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != ((byte >> bit) & 1);
            crc = static_cast<uint16_t>(crc << 1);
            if (top) crc ^= 0x8005;
        }
    }
    return crc;
}

bool Mp3ReservoirRepair::Process(Mp3FrameInfo& frame) {
    if (frame.sideInfoSize == 0) return false;
    const uint32_t sideStart = frame.SideInfoStart();
    const uint32_t sideEnd = sideStart + frame.sideInfoSize;
    if (frame.bytes.size() < sideEnd || frame.frameLength < sideEnd) return false;
    uint8_t* b = frame.bytes.data();
    const uint32_t mainDataBegin = uint32_t{b[sideStart]} << 1 | b[sideStart + 1] >> 7;
    if (mainDataBegin <= available_) return false;

    std::memset(b + 4, 0, sideEnd - 4);
    b[sideStart] = static_cast<uint8_t>(available_ >> 1);
    b[sideStart + 1] = static_cast<uint8_t>((available_ << 7) & 0xFF);
    if (frame.hasCrc) {
        // Taken after the side information is rewritten; it covers header bytes 2 and 3, then
        // skips the CRC's own two bytes.
        uint16_t crc = Crc16(std::span<const uint8_t>(b + 2, 2));
        crc = Crc16(std::span<const uint8_t>(b + sideStart, frame.sideInfoSize), crc);
        b[4] = static_cast<uint8_t>(crc >> 8);
        b[5] = static_cast<uint8_t>(crc & 0xFF);
    }
    // A 417-byte MPEG-1 stereo frame without CRC has sideEnd 36 and adds 381, up to the cap.
    available_ = std::min(kMaxReservoir, available_ + (frame.frameLength - sideEnd));
    return true;
}

}  // namespace melodeck
