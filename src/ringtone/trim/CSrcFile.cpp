/*
 * Carries out the engine's file calls on a device file handle and turns partial transfers into
 * all-or-nothing answers. Until Open succeeds, reads, writes and seeks fail. Open sets the handle
 * and the stored length together, Close clears both, and a write that ends past the length raises
 * it.
 */
#include "ringtone/trim/CSrcFile.h"

#include <limits>

namespace melodeck {

namespace {

bool ToSeekOrigin(int origin, SeekOrigin* out) {
    switch (origin) {
        case CFile::kOriginBegin:
            *out = SeekOrigin::Begin;
            return true;
        case CFile::kOriginCurrent:
            *out = SeekOrigin::Current;
            return true;
        case CFile::kOriginEnd:
            *out = SeekOrigin::End;
            return true;
        default:
            return false;
    }
}

}  // namespace

CSrcFile::~CSrcFile() {
    Close();
}

bool CSrcFile::Open(std::u16string_view path, int mode) {
    // The old file goes first, so a bad mode or a failed open leaves the object closed with length
    // 0.
    Close();
    OpenMode openMode;
    if (mode == kModeRead) {
        openMode = OpenMode::Read;
    } else if (mode == kModeCreate) {
        openMode = OpenMode::CreateAlways;
    } else {
        return false;
    }
    file_ = files_.Open(path, openMode);
    if (!file_) return false;
    // The length is taken by seeking to the end and back, as a stdio file would.
    const int64_t end = file_.Seek(0, SeekOrigin::End);
    // Checked before the narrowing cast below; a failed rewind also closes the file.
    if (end < 0 || end > std::numeric_limits<uint32_t>::max() ||
        file_.Seek(0, SeekOrigin::Begin) != 0) {
        Close();
        return false;
    }
    length_ = static_cast<uint32_t>(end);
    return true;
}

void CSrcFile::Close() {
    file_.Close();
    length_ = 0;
}

bool CSrcFile::Read(void* buffer, uint32_t size, uint32_t count) {
    if (!file_) return false;
    // Taken in 64 bits, because 65,536 items of 65,536 bytes would wrap to 0 in 32 bits and pass
    // as done.
    const uint64_t total = uint64_t{size} * count;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < total) {
        const int64_t got = file_.Read(bytes + done, static_cast<std::size_t>(total - done));
        // 0 fails too, or the loop would spin at the end of the file.
        if (got <= 0) return false;
        done += static_cast<uint64_t>(got);
    }
    return true;
}

bool CSrcFile::Write(const void* buffer, uint32_t size, uint32_t count) {
    if (!file_) return false;
    const uint64_t total = uint64_t{size} * count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < total) {
        const int64_t put = file_.Write(bytes + done, static_cast<std::size_t>(total - done));
        if (put <= 0) return false;
        done += static_cast<uint64_t>(put);
    }
    const int64_t position = file_.Tell();
    // At length 100, a write ending at 80 leaves 100 and one ending at 130 makes it 130.
    if (position > length_ && position <= std::numeric_limits<uint32_t>::max()) {
        length_ = static_cast<uint32_t>(position);
    }
    return true;
}

int64_t CSrcFile::Tell() {
    return file_ ? file_.Tell() : -1;
}

bool CSrcFile::Seek(int64_t offset, int origin) {
    SeekOrigin seekOrigin;
    if (!file_ || !ToSeekOrigin(origin, &seekOrigin)) return false;
    return file_.Seek(offset, seekOrigin) >= 0;
}

}  // namespace melodeck
