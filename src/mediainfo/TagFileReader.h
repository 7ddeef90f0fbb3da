#pragma once
// One file opened through a FileAccessTable, read by position. The tag parsers work on
// offsets rather than on a moving file position, which keeps their bounds checks in
// one place.
//
// A reader takes from the file only the bytes it is asked for, except inside the span
// it was told to expect (a tag's body, once its header gave the size): a read there
// that misses the window fills the window with the span from that offset on (up to
// 64 KiB, or the smaller piece the reader names where a span holds large parts it passes
// over, such as a cover), so a tag costs a read call or a few, and nothing past the tag
// is read. Reads of a window's size or more go to the file directly. The window's memory
// is the thread's, kept from file to file and never cleared (a second reader open at
// once on the same thread gets its own).
// Offsets are 64-bit: tag sizes that point gigabytes past the end simply read nothing.
//
// Threads: one thread at a time (it owns the handle).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "mediainfo/FileAccessTable.h"

namespace melodeck {

class TagFileReader {
  public:
    // What a reader expects before it knows where its tag lies: the file's first page,
    // which the kernel reads from the disk whole anyway; the headers of most FLAC and
    // MPEG-4 files lie in it.
    static constexpr std::size_t kFirstPage = 4096;
    // The most a read that misses the window takes (see Expect).
    static constexpr std::size_t kWindow = 64 * 1024;

    TagFileReader(const FileAccessTable& table, std::u16string_view path);
    ~TagFileReader();
    TagFileReader(const TagFileReader&) = delete;
    TagFileReader& operator=(const TagFileReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Size in bytes, or -1 when the file does not tell.
    int64_t Size() const { return size_; }
    // True when `bytes` bytes from `offset` lie inside the file (always true when the
    // size is unknown: the read itself will tell).
    bool Holds(uint64_t offset, uint64_t bytes) const;
    // Copies up to `bytes` bytes from `offset`; returns how many (short at the end of
    // the file, 0 on failure).
    std::size_t ReadAt(uint64_t offset, void* buffer, std::size_t bytes);
    // The next reads lie mostly in the `bytes` bytes from `offset` (they may still go
    // outside, and read only what they ask for there); a read there that misses the
    // window takes at most `piece` bytes of the span with it.
    void Expect(uint64_t offset, uint64_t bytes, std::size_t piece = kWindow);

  private:
    std::size_t ReadFile(uint64_t offset, void* buffer, std::size_t bytes);
    bool SeekTo(uint64_t offset);

    const FileAccessTable& table_;
    FileAccessTable::Handle file_ = nullptr;
    int64_t size_ = -1;
    std::unique_ptr<uint8_t[]> ownWindow_;  // set when the thread's window was taken
    uint8_t* window_ = nullptr;             // kWindow bytes
    std::size_t windowSize_ = 0;            // bytes of the file in the window
    uint64_t windowStart_ = 0;
    bool windowValid_ = false;
    uint64_t spanStart_ = 0;
    uint64_t spanEnd_ = 0;  // empty span: every read takes only its bytes
    std::size_t piece_ = kWindow;
};

}  // namespace melodeck
