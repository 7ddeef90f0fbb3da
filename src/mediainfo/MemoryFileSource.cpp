/*
 * Keeps whole files as strings in a map and serves them through streams made of a view and a
 * position. Opening copies no file bytes, and each stream moves its own position.
 */
#include "mediainfo/MemoryFileSource.h"

#include <algorithm>
#include <cstring>

namespace melodeck {

void MemoryFileSource::AddFile(std::u16string path, std::string bytes) {
    // Adding a path again replaces its entry, even a folder by a file.
    entries_[std::move(path)] = Entry{std::move(bytes), false};
}

void MemoryFileSource::AddFolder(std::u16string path) {
    entries_[std::move(path)] = Entry{{}, true};
}

bool MemoryFileSource::Exists(std::u16string_view path) const {
    return entries_.find(path) != entries_.end();
}

std::unique_ptr<ByteStream> MemoryFileSource::Open(std::u16string_view path) const {
    auto it = entries_.find(path);
    if (it == entries_.end() || it->second.isFolder) return nullptr;
    return std::make_unique<MemoryStream>(it->second.bytes);
}

int64_t MemoryStream::Read(void* buffer, std::size_t bytes) {
    const auto size = static_cast<int64_t>(bytes_.size());
    // Seek may have left the position past the end; this test keeps the difference below positive.
    if (position_ >= size) return 0;
    // With 10 bytes stored and the position at 8, a request for 5 reads 2.
    const auto n =
        static_cast<std::size_t>(std::min<int64_t>(size - position_, static_cast<int64_t>(bytes)));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = 0;
    if (origin == SeekOrigin::Current) base = position_;
    if (origin == SeekOrigin::End) base = static_cast<int64_t>(bytes_.size());
    // Like a file, a position past the end is allowed; before the start is not.
    if (offset < 0 && -offset > base) return -1;
    // In a 10-byte file, -4 from the end gives 6, while -11 is refused above and leaves the
    // position alone.
    position_ = base + offset;
    return position_;
}

}  // namespace melodeck
