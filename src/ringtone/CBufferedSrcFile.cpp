/*
 * Serves reads from a memory window over the file and goes back to storage only when the wanted
 * bytes are not all in it. Open fixes the length, allocates the window and fills it from offset 0;
 * Seek moves just the logical position, and Read refills from there when needed. Until Open
 * succeeds and after Close there is no window, which is how the other methods recognise a closed
 * file.
 */
#include "ringtone/CBufferedSrcFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ringtone/ClipwrightBuffer.h"

namespace melodeck {

CBufferedSrcFile::~CBufferedSrcFile() {
    Close();
}

bool CBufferedSrcFile::Open(std::u16string_view path, int mode) {
    Close();
    if (mode != kModeRead) return false;
    file_ = DeviceFileSystem::Instance().Open(path, OpenMode::Read);
    if (!file_) return false;
    const int64_t end = file_.Seek(0, SeekOrigin::End);
    // Positions are kept in 32 bits, so a longer file is refused.
    if (end < 0 || end > std::numeric_limits<uint32_t>::max() ||
        file_.Seek(0, SeekOrigin::Begin) != 0) {
        Close();
        return false;
    }
    length_ = static_cast<uint32_t>(end);

    // A file of 100000 bytes gets a window of 131072.
    uint32_t size = kMinWindow;
    while (size < length_ && size < kMaxWindow) size *= 2;
    for (; size >= kMinWindow; size /= 2) {
        window_ = TryAllocateBuffer(size);
        if (window_) break;
    }
    if (!window_) {
        Close();
        return false;
    }
    windowSize_ = size;
    // An empty file passes too: nothing is wanted, so nothing is read.
    if (!Refill(0)) {
        Close();
        return false;
    }
    return true;
}

void CBufferedSrcFile::Close() {
    file_.Close();
    window_.reset();
    length_ = windowSize_ = held_ = windowOffset_ = cursor_ = position_ = 0;
}

bool CBufferedSrcFile::Refill(uint32_t position) {
    ++refills_;
    // Emptied first, so a failed refill leaves no stale bytes that a later Read could take for
    // valid.
    held_ = 0;
    windowOffset_ = position;
    if (file_.Seek(position, SeekOrigin::Begin) != position) return false;
    const uint32_t want = std::min(windowSize_, length_ - position);
    // A read may deliver less than asked, so it repeats until the window is full or the file's
    // length is reached.
    while (held_ < want) {
        const int64_t got = file_.Read(window_.get() + held_, want - held_);
        if (got <= 0) return false;
        held_ += static_cast<uint32_t>(got);
    }
    return true;
}

bool CBufferedSrcFile::Read(void* buffer, uint32_t size, uint32_t count) {
    if (!window_) return false;
    // Computed in 64 bits, so neither the product nor the sum with the position can wrap.
    const uint64_t total = uint64_t{size} * count;
    if (position_ + total > length_ || total > windowSize_) return false;
    const auto bytes = static_cast<uint32_t>(total);
    const bool inside =
        position_ >= windowOffset_ && position_ + total <= uint64_t{windowOffset_} + held_;
    // A read that straddles the window's end moves the window to start at the position. With
    // 8388608 bytes held from offset 0, 4 bytes at 8388606 cause a refill from 8388606.
    if (!inside && (!Refill(position_) || held_ < bytes)) return false;
    cursor_ = position_ - windowOffset_;
    std::memcpy(buffer, window_.get() + cursor_, bytes);
    position_ += bytes;
    cursor_ += bytes;
    return true;
}

bool CBufferedSrcFile::Write(const void*, uint32_t, uint32_t) {
    return false;
}

int64_t CBufferedSrcFile::Tell() {
    return window_ ? int64_t{position_} : -1;
}

bool CBufferedSrcFile::Seek(int64_t offset, int origin) {
    if (!window_) return false;
    int64_t target;
    switch (origin) {
        case kOriginBegin:
            target = offset;
            break;
        case kOriginCurrent:
            target = int64_t{position_} + offset;
            break;
        case kOriginEnd:
            if (offset > 0) return false;
            target = int64_t{length_} + offset;
            break;
        default:
            return false;
    }
    // The end itself is a valid position, though only a read of zero bytes succeeds there.
    if (target < 0 || target > length_) return false;
    position_ = static_cast<uint32_t>(target);
    cursor_ = position_ >= windowOffset_ ? position_ - windowOffset_ : 0;
    return true;
}

// Bytes 49 44 33 04 (hex) give 0x49443304. When fewer than 4 bytes remain it fails with the
// position already at the offset.
bool CBufferedSrcFile::ReadWordAt(uint32_t offset, uint32_t* word) {
    uint8_t b[4];
    if (!Seek(offset, kOriginBegin) || !Read(b, 1, 4)) return false;
    *word = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return true;
}

}  // namespace melodeck
