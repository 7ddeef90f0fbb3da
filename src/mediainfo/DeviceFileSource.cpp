#include "mediainfo/DeviceFileSource.h"

#include <utility>

namespace melodeck {
namespace {

class DeviceFileStream : public ByteStream {
  public:
    explicit DeviceFileStream(DeviceFile file) : file_(std::move(file)) {}
    int64_t Read(void* buffer, std::size_t bytes) override { return file_.Read(buffer, bytes); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override { return file_.Seek(offset, origin); }
    int64_t Tell() override { return file_.Tell(); }
    int64_t Size() override { return file_.Size(); }

  private:
    DeviceFile file_;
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
    return std::make_unique<DeviceFileStream>(std::move(file));
}

}  // namespace melodeck
