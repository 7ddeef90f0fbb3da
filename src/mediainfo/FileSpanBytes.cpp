/*
 * Hands out a range of a file from front to back, moving the position and the remaining count
 * together after each success.
 */
#include "mediainfo/FileSpanBytes.h"

namespace melodeck {

FileSpanBytes::FileSpanBytes(TagFileReader& file, uint64_t offset, uint64_t bytes)
    : file_(file), at_(offset), left_(bytes) {
    file_.Expect(offset, bytes);
}

bool FileSpanBytes::Read(void* buffer, std::size_t bytes) {
    if (bytes > left_ || file_.ReadAt(at_, buffer, bytes) != bytes) {
        // With nothing left, later nonzero requests fail too, so a caller cannot carry on from a
        // wrong position.
        left_ = 0;
        return false;
    }
    at_ += bytes;
    left_ -= bytes;
    return true;
}

bool FileSpanBytes::Skip(uint64_t bytes) {
    if (bytes > left_ || !file_.Holds(at_, bytes)) {
        left_ = 0;
        return false;
    }
    at_ += bytes;
    left_ -= bytes;
    return true;
}

}  // namespace melodeck
