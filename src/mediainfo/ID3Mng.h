#pragma once
// CID3Mng: the tag manager that reads AAC files for ReadMediaInfo. Open reads the
// file's ID3 tags through a file access table (CID3FileInfo); GetValue then answers
// for each of the five values; Clear (or destruction) frees everything.
//
// Threads: one thread per object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mediainfo/BaseFileInfo.h"
#include "mediainfo/FileAccessTable.h"
#include "mediainfo/ID3Codes.h"
#include "mediainfo/ID3Values.h"

namespace melodeck {

class CID3Mng {
  public:
    CID3Mng() = default;
    virtual ~CID3Mng() = default;
    CID3Mng(const CID3Mng&) = delete;
    CID3Mng& operator=(const CID3Mng&) = delete;

    // ID3_OK, ID3_E_ARGUMENT (no path or an incomplete table), ID3_E_OPEN_FAILED or
    // ID3_E_NO_TAG.
    [[nodiscard]] virtual uint32_t Open(std::u16string_view path, const FileAccessTable* files);
    virtual void Clear();

    // For a TAG_ id: ID3_OK with the value, or ID3_E_VALUE_ABSENT when the file has no
    // such value (also before a successful Open). ID3_E_UNKNOWN_VALUE for any other id.
    uint32_t GetValue(uint32_t valueId, std::u16string* value) const;

  private:
    std::unique_ptr<CBaseFileInfo> info_;
    ID3Values values_;
};

}  // namespace melodeck
