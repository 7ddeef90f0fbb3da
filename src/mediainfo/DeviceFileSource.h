#pragma once
// The device file system as a FileSource: the program's real files, opened for the
// scattered small reads of tag readers (the system reads nothing ahead of them).
//
// Threads: shared by every thread; its operations are thread-safe (the device file
// system's are). Each stream belongs to the thread that opened it.
#include "mediainfo/FileSource.h"

namespace melodeck {

class DeviceFileSystem;

class DeviceFileSource : public FileSource {
  public:
    // `files` must outlive the source.
    explicit DeviceFileSource(const DeviceFileSystem& files) : files_(files) {}

    bool Exists(std::u16string_view path) const override;
    std::unique_ptr<ByteStream> Open(std::u16string_view path) const override;
    // A device file just opened (at its start) as a stream; null when it is not open.
    static std::unique_ptr<ByteStream> Stream(DeviceFile file);

  private:
    const DeviceFileSystem& files_;
};

}  // namespace melodeck
