#include "mediainfo/DeviceFileSource.h"

#include <limits>
#include <utility>

namespace melodeck {
namespace {

// The readers ask for the size and seek to the start of every song: the size is the one
// the file had when it was opened (when known; the readers take a song as it was then),
// and the position is kept here (the handle is this stream's own) and read from, so
// that neither a size nor a seek costs a call into the system.
class DeviceFileStream : public ByteStream {
  public:
    explicit DeviceFileStream(DeviceFile file)
        : file_(std::move(file)), size_(file_.OpenedSize()) {}
    int64_t Read(void* buffer, std::size_t bytes) override {
        const int64_t n = file_.ReadAt(position_, buffer, bytes);
        if (n > 0) position_ += n;
        return n;
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        int64_t base = 0;
        if (origin == SeekOrigin::Current) base = position_;
        if (origin == SeekOrigin::End) base = Size();
        if (base < 0 || (offset < 0 && base + offset < 0) ||
            (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset)) {
            return -1;
        }
        position_ = base + offset;
        return position_;
    }
    int64_t Tell() override { return position_; }
    int64_t Size() override { return size_ >= 0 ? size_ : file_.Size(); }

  private:
    DeviceFile file_;
    const int64_t size_;
    int64_t position_ = 0;  // a file is opened at its start
};

}  // namespace

bool DeviceFileSource::Exists(std::u16string_view path) const {
    return files_.Exists(path);
}

std::unique_ptr<ByteStream> DeviceFileSource::Open(std::u16string_view path) const {
    return Stream(files_.Open(path, OpenMode::Read));
}

std::unique_ptr<ByteStream> DeviceFileSource::Stream(DeviceFile file) {
    if (!file) return nullptr;
    file.AdviseScatteredReads();
    return std::make_unique<DeviceFileStream>(std::move(file));
}

}  // namespace melodeck
