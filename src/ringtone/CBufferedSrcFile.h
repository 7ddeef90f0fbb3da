#pragma once
// A read-only file that reads through one large window, so that a typical song is read
// from storage once while the engine walks its frames. The window is 64 KiB, doubled
// while it is smaller than the file and below 8 MiB; when that much memory cannot be
// had it is halved again, down to 64 KiB.
//
// Reads never pass the length taken at Open and never ask for more than one window;
// seeks outside [0, length] fail and leave the position.
//
// Threads: an object is used by one thread at a time; there is no internal lock.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/CFile.h"

namespace melodeck {

class CBufferedSrcFile : public CFile {
  public:
    static constexpr uint32_t kMinWindow = 65536;
    static constexpr uint32_t kMaxWindow = 8388608;

    CBufferedSrcFile() = default;
    ~CBufferedSrcFile() override;

    // Read mode only; kModeCreate fails.
    bool Open(std::u16string_view path, int mode) override;
    void Close() override;
    bool Read(void* buffer, uint32_t size, uint32_t count) override;
    // Always fails: the file is read-only.
    bool Write(const void* buffer, uint32_t size, uint32_t count) override;
    int64_t Tell() override;
    bool Seek(int64_t offset, int origin) override;
    virtual uint32_t GetWindowSize() const { return windowSize_; }

    // The 4 bytes at `offset` as a big-endian word; fails like Read. Moves the position.
    bool ReadWordAt(uint32_t offset, uint32_t* word);

    // How often the window was filled from the file (the first fill at Open included).
    uint32_t RefillCount() const { return refills_; }

  private:
    bool Refill(uint32_t position);

    DeviceFile file_;
    std::unique_ptr<uint8_t[]> window_;
    uint32_t windowSize_ = 0;
    uint32_t held_ = 0;          // valid bytes in the window
    uint32_t windowOffset_ = 0;  // file offset of window_[0]
    uint32_t cursor_ = 0;        // position - windowOffset_ when inside the window
    uint32_t position_ = 0;
    uint32_t refills_ = 0;
};

}  // namespace melodeck
