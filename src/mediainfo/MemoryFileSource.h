#pragma once
// Files held in memory by device path, for tests and fuzzing. Paths compare exactly.
// A folder exists but cannot be opened as a file.
//
// Threads: filled by one thread before it is shared; the const operations are then
// thread-safe.
#include <map>
#include <string>
#include <string_view>

#include "mediainfo/FileSource.h"

namespace melodeck {

class MemoryFileSource : public FileSource {
  public:
    void AddFile(std::u16string path, std::string bytes);
    void AddFolder(std::u16string path);

    bool Exists(std::u16string_view path) const override;
    // The stream reads the stored bytes in place: the source must outlive it and the
    // file must not be replaced while it is open.
    std::unique_ptr<ByteStream> Open(std::u16string_view path) const override;

  private:
    struct Entry {
        std::string bytes;
        bool isFolder = false;
    };
    std::map<std::u16string, Entry, std::less<>> entries_;
};

// A read-only stream over bytes owned by someone else.
class MemoryStream : public ByteStream {
  public:
    explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
    int64_t Read(void* buffer, std::size_t bytes) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Tell() override { return position_; }
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

  private:
    std::string_view bytes_;
    int64_t position_ = 0;
};

}  // namespace melodeck
