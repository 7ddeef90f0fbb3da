#pragma once
// A plain, unbuffered file over the device file system: the engine writes the trimmed
// piece through it. Every call goes straight to the file.
//
// Threads: an object is used by one thread at a time; there is no internal lock.
#include <cstdint>
#include <string_view>

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/trim/CFile.h"

namespace melodeck {

class CSrcFile : public CFile {
  public:
    // `files` must outlive the object.
    explicit CSrcFile(const DeviceFileSystem& files) : files_(files) {}
    ~CSrcFile() override;

    bool Open(std::u16string_view path, int mode) override;
    void Close() override;
    bool Read(void* buffer, uint32_t size, uint32_t count) override;
    bool Write(const void* buffer, uint32_t size, uint32_t count) override;
    int64_t Tell() override;
    bool Seek(int64_t offset, int origin) override;

    bool IsOpen() const { return file_.IsOpen(); }

  private:
    const DeviceFileSystem& files_;
    DeviceFile file_;
};

}  // namespace melodeck
