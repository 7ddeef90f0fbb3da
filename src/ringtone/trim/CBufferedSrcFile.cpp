#include "ringtone/trim/CBufferedSrcFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ringtone/trim/ClipwrightBuffer.h"

namespace melodeck {

namespace {

// A fetch keeps a few bytes before the position, so that the frame search stepping one
// to three bytes back does not fetch again.
constexpr uint32_t kFetchBack = 16;

}  // namespace

CBufferedSrcFile::~CBufferedSrcFile() {
    Close();
}

bool CBufferedSrcFile::Open(std::u16string_view path, int mode) {
    Close();
    if (mode != kModeRead) return false;
    file_ = files_.Open(path, OpenMode::Read);
    if (!file_) return false;
    const int64_t end = file_.Size();
    if (end < 0 || end > std::numeric_limits<uint32_t>::max()) {
        Close();
        return false;
    }
    length_ = static_cast<uint32_t>(end);
    fileOffset_ = 0;
    fileOffsetKnown_ = true;
    uint32_t size = kMinWindow;
    while (size < length_ && size < kMaxWindow) size *= 2;
    chunk_ = TryAllocateBuffer(kChunk);
    if (!chunk_) {
        Close();
        return false;
    }
    windowSize_ = size;
    open_ = true;
    // The first fill: the window starts at 0, and its first bytes are read now, so that
    // a file that cannot be read fails here.
    ++refills_;
    held_ = std::min(windowSize_, length_);
    if (length_ > 0 && !Fetch(0, 1)) {
        Close();
        return false;
    }
    return true;
}

void CBufferedSrcFile::Close() {
    file_.Close();
    chunk_.reset();
    open_ = false;
    length_ = windowSize_ = held_ = windowOffset_ = cursor_ = position_ = 0;
    chunkOffset_ = chunkHeld_ = fileOffset_ = 0;
    fileOffsetKnown_ = false;
}

bool CBufferedSrcFile::ReadFile(uint32_t position, uint8_t* out, uint32_t bytes) {
    // Reads that follow on from the last one need no seek.
    if (!fileOffsetKnown_ || fileOffset_ != position) {
        fileOffsetKnown_ = false;
        if (file_.Seek(position, SeekOrigin::Begin) != position) return false;
    }
    fileOffsetKnown_ = false;
    for (uint32_t done = 0; done < bytes;) {
        const int64_t got = file_.Read(out + done, bytes - done);
        if (got <= 0) return false;
        done += static_cast<uint32_t>(got);
    }
    fileOffset_ = position + bytes;
    fileOffsetKnown_ = true;
    return true;
}

bool CBufferedSrcFile::Fetch(uint32_t position, uint32_t bytes) {
    const uint64_t chunkEnd = uint64_t{chunkOffset_} + chunkHeld_;
    if (position >= chunkOffset_ && uint64_t{position} + bytes <= chunkEnd) return true;
    const uint32_t back = bytes + kFetchBack <= kChunk ? std::min(position, kFetchBack) : 0;
    uint32_t start = position - back;
    // The frame walk moves on a few bytes past the chunk's end: the next chunk then
    // follows on from this one (its last bytes kept), so that the file is read in order.
    if (position >= chunkEnd && chunkHeld_ >= kFetchBack &&
        uint64_t{position} + bytes + kFetchBack <= chunkEnd + kChunk) {
        start = static_cast<uint32_t>(chunkEnd - kFetchBack);
    }
    const uint32_t want = std::min(kChunk, length_ - start);
    // Bytes already held from `start` are kept; the file is read on after them.
    uint32_t kept = 0;
    if (start >= chunkOffset_ && start < chunkEnd) {
        kept = static_cast<uint32_t>(chunkEnd - start);
        std::memmove(chunk_.get(), chunk_.get() + (start - chunkOffset_), kept);
    }
    chunkOffset_ = start;
    chunkHeld_ = 0;
    if (!ReadFile(start + kept, chunk_.get() + kept, want - kept)) return false;
    chunkHeld_ = want;
    return true;
}

bool CBufferedSrcFile::Admit(uint64_t bytes) {
    if (!open_ || position_ + bytes > length_ || bytes > windowSize_) return false;
    const bool inside =
        position_ >= windowOffset_ && position_ + bytes <= uint64_t{windowOffset_} + held_;
    if (!inside) {
        // A refill: the window now starts at the position.
        ++refills_;
        windowOffset_ = position_;
        held_ = std::min(windowSize_, length_ - position_);
    }
    cursor_ = position_ - windowOffset_;
    return true;
}

bool CBufferedSrcFile::ReadView(uint32_t bytes, const uint8_t** view) {
    if (bytes > kChunk || !Admit(bytes) || !Fetch(position_, bytes)) return false;
    *view = chunk_.get() + (position_ - chunkOffset_);
    position_ += bytes;
    cursor_ += bytes;
    return true;
}

int64_t CBufferedSrcFile::CopyTo(DeviceFile& destination, uint32_t offset, uint32_t bytes) {
    if (!open_ || uint64_t{offset} + bytes > length_) return 0;
    return destination.CopyFrom(file_, offset, bytes);
}

bool CBufferedSrcFile::Read(void* buffer, uint32_t size, uint32_t count) {
    const uint64_t total = uint64_t{size} * count;
    if (!Admit(total)) return false;
    const auto bytes = static_cast<uint32_t>(total);
    if (bytes > kChunk) {
        // Larger than the chunk: straight from the file into the caller's buffer.
        if (!ReadFile(position_, static_cast<uint8_t*>(buffer), bytes)) return false;
    } else {
        if (!Fetch(position_, bytes)) return false;
        if (bytes > 0) std::memcpy(buffer, chunk_.get() + (position_ - chunkOffset_), bytes);
    }
    position_ += bytes;
    cursor_ += bytes;
    return true;
}

bool CBufferedSrcFile::Write(const void*, uint32_t, uint32_t) {
    return false;
}

int64_t CBufferedSrcFile::Tell() {
    return open_ ? int64_t{position_} : -1;
}

bool CBufferedSrcFile::Seek(int64_t offset, int origin) {
    if (!open_) return false;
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
    if (target < 0 || target > length_) return false;
    position_ = static_cast<uint32_t>(target);
    cursor_ = position_ >= windowOffset_ ? position_ - windowOffset_ : 0;
    return true;
}

bool CBufferedSrcFile::ReadWordThrough(uint32_t offset, uint32_t* word) {
    const uint8_t* b = nullptr;
    if (!Seek(offset, kOriginBegin) || !ReadView(4, &b)) return false;
    *word = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return true;
}

}  // namespace melodeck
