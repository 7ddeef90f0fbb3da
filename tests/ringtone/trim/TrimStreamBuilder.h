#pragma once
// Byte-exact MPEG audio streams for the trimming engine's tests: frames of any version,
// layer and channel mode, with or without CRC and padding, a chosen main_data_begin,
// Xing header frames and ID3v2 tags. Frame lengths follow the standards (layer I in
// 4-byte slots), so the engine's own length rule is checked against them.
#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck::test {

struct TrimFrameSpec {
    int version = 3;  // header field: 3 MPEG-1, 2 MPEG-2, 0 MPEG 2.5
    int layer = 3;    // 1, 2 or 3
    uint32_t bitRateKbps = 128;
    uint32_t sampleRate = 44100;
    bool mono = false;
    bool crc = false;
    bool padding = false;
    uint32_t mainDataBegin = 0;  // layer III: the top 9 bits of the side information
    uint8_t fill = 0x55;         // side information after main_data_begin and main data
};

uint32_t TrimHeaderWord(const TrimFrameSpec& spec);
uint32_t TrimFrameLength(const TrimFrameSpec& spec);
uint32_t TrimSideInfoSize(const TrimFrameSpec& spec);
uint32_t TrimSamplesPerFrame(const TrimFrameSpec& spec);
// One frame; with crc, the CRC word is a valid protection CRC.
std::string TrimFrame(const TrimFrameSpec& spec);
// `count` frames of `spec`.
std::string TrimFrames(const TrimFrameSpec& spec, int count);

struct TrimXingSpec {
    bool frames = true;
    bool bytes = true;
    bool toc = true;
    uint32_t frameCount = 0;
    uint32_t byteCount = 0;
    std::vector<uint8_t> tocEntries = {};  // 100 entries; empty: 0, 2, 5, ... (p x 2.56)
};
// A frame of `spec` (no CRC) that carries a Xing header after the side information.
std::string TrimXingFrame(const TrimFrameSpec& spec, const TrimXingSpec& xing);
// Where "Xing" lies in such a frame.
uint32_t TrimXingTagOffset(const TrimFrameSpec& spec);

// An ID3v2.3 tag of `bodySize` bytes of text frames and padding.
std::string TrimId3v2Tag(uint32_t bodySize);

uint32_t TrimReadBigEndian(const std::string& bytes, std::size_t offset);
// The protection CRC over header bytes 2-3 and the side information of a frame.
uint16_t TrimFrameCrc(const std::string& frame, uint32_t sideInfoSize);

// A temporary device root ("\\" is a fresh host folder) for one test.
class TrimDevice {
  public:
    TrimDevice();
    // Writes a file at "\\name"; returns its device path.
    std::u16string Put(const std::string& name, const std::string& bytes) const;
    std::string Get(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::string HostPath(const std::string& name) const;
    const DeviceFileSystem& Files() const { return files_; }

  private:
    TempDir dir_;
    DeviceFileSystem files_;
};

}  // namespace melodeck::test
