#pragma once
// The engine's file interface, modelled on stdio streams: open by device path in a read
// ("rb") or a create-and-write ("wb+") mode, read and write whole items, seek and tell.
// The length is a 32-bit byte count taken when the file is opened; files of 4 GiB or
// more are refused.
//
// Threads: an object is used by one thread at a time; there is no internal lock.
#include <cstdint>
#include <string_view>

namespace melodeck {

class CFile {
  public:
    // Modes of Open.
    static constexpr int kModeRead = 0;    // an existing file, read only ("rb")
    static constexpr int kModeCreate = 1;  // created or truncated, read and write ("wb+")
    // Origins of Seek.
    static constexpr int kOriginBegin = 0;
    static constexpr int kOriginCurrent = 1;
    static constexpr int kOriginEnd = 2;

    CFile() = default;
    virtual ~CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    [[nodiscard]] virtual bool Open(std::u16string_view path, int mode) = 0;
    virtual void Close() = 0;
    // True when all `count` items of `size` bytes were read (written).
    [[nodiscard]] virtual bool Read(void* buffer, uint32_t size, uint32_t count) = 0;
    [[nodiscard]] virtual bool Write(const void* buffer, uint32_t size, uint32_t count) = 0;
    // The current position, or -1 when the file is not open.
    virtual int64_t Tell() = 0;
    [[nodiscard]] virtual bool Seek(int64_t offset, int origin) = 0;
    virtual bool SeekToBegin() { return Seek(0, kOriginBegin); }
    virtual bool SeekToEnd() { return Seek(0, kOriginEnd); }

    // The length taken at Open (0 when closed).
    uint32_t Length() const { return length_; }

  protected:
    uint32_t length_ = 0;
};

}  // namespace melodeck
