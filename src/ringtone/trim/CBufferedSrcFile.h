#pragma once
// A read-only file that reads through one large window, so that a typical song is read
// from storage once while the engine walks its frames. The window is 64 KiB, doubled
// while it is smaller than the file and below 8 MiB; a read outside it refills it from
// the read's position.
//
// The window is held in memory 64 KiB at a time: bytes are fetched from the file as
// reads reach them, into one small buffer that stays in the processor's cache while the
// frame walk runs through it. A song is still read from storage once, in order, and the
// results (bytes, refills, failures) are those of a window read whole; but there is no
// window-sized allocation whose fresh pages would cost more than the reading itself.
//
// Reads never pass the length taken at Open and never ask for more than one window;
// seeks outside [0, length] fail and leave the position.
//
// Threads: an object is used by one thread at a time; there is no internal lock.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/trim/CFile.h"

namespace melodeck {

class CBufferedSrcFile : public CFile {
  public:
    static constexpr uint32_t kMinWindow = 65536;
    static constexpr uint32_t kMaxWindow = 8388608;
    // The part of the window held in memory.
    static constexpr uint32_t kChunk = 65536;

    // `files` must outlive the object.
    explicit CBufferedSrcFile(const DeviceFileSystem& files) : files_(files) {}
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
    // Inline for the frame walk, which reads two words per frame: a word inside the
    // window and the held chunk needs no refill and no fetch.
    bool ReadWordAt(uint32_t offset, uint32_t* word) {
        const uint64_t end = uint64_t{offset} + 4;
        if (open_ && offset >= chunkOffset_ && end <= uint64_t{chunkOffset_} + chunkHeld_ &&
            offset >= windowOffset_ && end <= uint64_t{windowOffset_} + held_) {
            const uint8_t* b = chunk_.get() + (offset - chunkOffset_);
            *word = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
            position_ = offset + 4;
            cursor_ = position_ - windowOffset_;
            return true;
        }
        return ReadWordThrough(offset, word);
    }
    // Like Read of `bytes` (at most kChunk) bytes, but hands out where they lie in memory
    // instead of copying them; the pointer stays valid until the next read or Close.
    bool ReadView(uint32_t bytes, const uint8_t** view);

    // Copies the `bytes` bytes at `offset` to `destination`'s position inside the kernel
    // (DeviceFile::CopyFrom); the bytes are neither read into the window nor counted as
    // a refill, and the position stays. Returns how many were copied (0 past the length
    // taken at Open).
    int64_t CopyTo(DeviceFile& destination, uint32_t offset, uint32_t bytes);

    // How often the window was filled from the file (the first fill at Open included).
    uint32_t RefillCount() const { return refills_; }

  private:
    // ReadWordAt through Seek and ReadView.
    bool ReadWordThrough(uint32_t offset, uint32_t* word);
    // Checks a read of `bytes` at the position against the length and the window, and
    // refills the window when the bytes are not inside it.
    bool Admit(uint64_t bytes);
    // Makes [position, position + bytes) present in the chunk.
    bool Fetch(uint32_t position, uint32_t bytes);
    bool ReadFile(uint32_t position, uint8_t* out, uint32_t bytes);

    const DeviceFileSystem& files_;
    DeviceFile file_;
    std::unique_ptr<uint8_t[]> chunk_;
    uint32_t chunkOffset_ = 0;  // file offset of chunk_[0]
    uint32_t chunkHeld_ = 0;    // valid bytes in the chunk
    uint32_t fileOffset_ = 0;   // where file_ stands, when fileOffsetKnown_
    bool fileOffsetKnown_ = false;
    bool open_ = false;
    uint32_t windowSize_ = 0;
    uint32_t held_ = 0;          // bytes of the file inside the window
    uint32_t windowOffset_ = 0;  // file offset of the window's first byte
    uint32_t cursor_ = 0;        // position - windowOffset_ when inside the window
    uint32_t position_ = 0;
    uint32_t refills_ = 0;
};

}  // namespace melodeck
