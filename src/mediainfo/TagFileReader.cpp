/*
 * Serves reads at absolute offsets through the callbacks of a FileAccessTable, combining small
 * neighbouring reads into one. ReadAt answers from the window, refills it when the offset lies in
 * the span Expect set, or passes the request on to ReadFile, which seeks before it reads, so no
 * call depends on where the last one stopped. A reader that borrowed the thread's window must be
 * destroyed on the same thread, since the destructor clears that thread's `lent` flag.
 */
#include "mediainfo/TagFileReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace melodeck {
namespace {

// The window one reader at a time on this thread borrows.
struct ThreadWindow {
    std::unique_ptr<uint8_t[]> bytes;
    bool lent = false;
};
thread_local ThreadWindow threadWindow;

}  // namespace

TagFileReader::TagFileReader(const FileAccessTable& table, std::u16string_view path)
    : table_(table) {
    if (!table_.IsComplete() || path.empty()) return;
    file_ = table_.open(table_.context, path);
    if (!file_) return;
    size_ = table_.size(file_);
    if (!threadWindow.lent) {
        if (!threadWindow.bytes)
            threadWindow.bytes = std::make_unique_for_overwrite<uint8_t[]>(kWindow);
        threadWindow.lent = true;
        window_ = threadWindow.bytes.get();
    } else {
        ownWindow_ = std::make_unique_for_overwrite<uint8_t[]>(kWindow);
        window_ = ownWindow_.get();
    }
}

TagFileReader::~TagFileReader() {
    // A reader that did not open borrowed no window; going on would clear `lent` while another
    // reader may still be using the buffer.
    if (!file_) return;
    table_.close(file_);
    if (!ownWindow_) threadWindow.lent = false;
}

bool TagFileReader::Holds(uint64_t offset, uint64_t bytes) const {
    if (size_ < 0) return true;
    const auto size = static_cast<uint64_t>(size_);
    // Subtracting keeps huge lengths from wrapping round: with size 100, offset 90 and 20 bytes,
    // 20 <= 10 fails as it must.
    return offset <= size && bytes <= size - offset;
}

bool TagFileReader::SeekTo(uint64_t offset) {
    // The table's offsets are signed 32-bit: go there in steps.
    constexpr uint64_t kStep = std::numeric_limits<int32_t>::max();
    uint64_t done = std::min(offset, kStep);
    if (table_.seek(file_, static_cast<int32_t>(done), FileAccessTable::kFromBegin) < 0) {
        return false;
    }
    // For offset 5,000,000,000 the first seek goes to 2,147,483,647, then relative steps of
    // 2,147,483,647 and 705,032,706 follow.
    while (done < offset) {
        const uint64_t step = std::min(offset - done, kStep);
        if (table_.seek(file_, static_cast<int32_t>(step), FileAccessTable::kFromCurrent) < 0) {
            return false;
        }
        done += step;
    }
    return true;
}

std::size_t TagFileReader::ReadFile(uint64_t offset, void* buffer, std::size_t bytes) {
    if (!SeekTo(offset)) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < bytes) {
        const auto ask = static_cast<uint32_t>(
            std::min<std::size_t>(bytes - total, std::numeric_limits<uint32_t>::max()));
        uint32_t got = 0;
        if (!table_.read(file_, out + total, ask, &got) || got == 0) break;
        // A callback that reports more than it was asked for must not push `total` past `bytes`,
        // or the loop's subtraction would wrap.
        total += std::min<std::size_t>(got, ask);
    }
    return total;
}

void TagFileReader::Expect(uint64_t offset, uint64_t bytes, std::size_t piece) {
    spanStart_ = offset;
    spanEnd_ = offset + std::min(bytes, std::numeric_limits<uint64_t>::max() - offset);
    piece_ = std::min(piece, kWindow);
}

std::size_t TagFileReader::ReadAt(uint64_t offset, void* buffer, std::size_t bytes) {
    if (!file_ || bytes == 0) return 0;
    if (size_ >= 0) {
        // Nothing to read past the end; clip so that the window logic stays simple.
        const auto size = static_cast<uint64_t>(size_);
        if (offset >= size) return 0;
        bytes = static_cast<std::size_t>(std::min<uint64_t>(bytes, size - offset));
    }
    if (bytes >= kWindow) return ReadFile(offset, buffer, bytes);
    const bool inWindow =
        windowValid_ && offset >= windowStart_ && offset + bytes <= windowStart_ + windowSize_;
    if (!inWindow) {
        // Outside the span the window is left as it was, so a stray read does not cost the bytes
        // already held.
        if (offset < spanStart_ || offset >= spanEnd_) return ReadFile(offset, buffer, bytes);
        // `bytes` is within the file (clipped above), so the window never reads less.
        std::size_t want = static_cast<std::size_t>(
            std::clamp<uint64_t>(spanEnd_ - offset, bytes, std::max(bytes, piece_)));
        if (size_ >= 0) {
            want = static_cast<std::size_t>(
                std::min<uint64_t>(want, static_cast<uint64_t>(size_) - offset));
        }
        // The count that really arrived is kept: after a failed read it is 0, no later request
        // fits the window, and the file is asked again.
        windowSize_ = ReadFile(offset, window_, want);
        windowStart_ = offset;
        windowValid_ = true;
    }
    const uint64_t skip = offset - windowStart_;
    if (skip >= windowSize_) return 0;
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(bytes, windowSize_ - skip));
    std::memcpy(buffer, window_ + skip, n);
    return n;
}

}  // namespace melodeck
