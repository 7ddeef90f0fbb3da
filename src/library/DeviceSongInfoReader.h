#pragma once
// The library's tag reader in the program: ReadMediaInfo over the device files.
//
// Threads: Read from any thread (the library worker, the main thread for song details);
// it keeps no state of its own.
#include "library/SongInfoReader.h"
#include "mediainfo/DeviceFileSource.h"

namespace melodeck {

class DeviceSongInfoReader final : public SongInfoReader {
  public:
    // `files` must outlive the reader.
    explicit DeviceSongInfoReader(const DeviceFileSystem& files) : source_(files) {}
    int Read(std::u16string_view path, SongInfo* info) override;
    // Opened from the folder: the path is not resolved again.
    int ReadIn(const DeviceFolder& in, std::u16string_view path, SongInfo* info) override;

  private:
    DeviceFileSource source_;
};

}  // namespace melodeck
