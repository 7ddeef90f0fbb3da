#pragma once
// A reader of one file format for the tag manager. The base reads nothing: it answers
// that the format is not supported.
//
// Threads: one thread per object.
#include <cstdint>
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/ID3Codes.h"
#include "mediainfo/ID3Values.h"

namespace melodeck {

class CBaseFileInfo {
  public:
    virtual ~CBaseFileInfo() = default;
    // Fills `values`; ID3_OK or an ID3_E_ code.
    virtual uint32_t Read(std::u16string_view /*path*/, ID3Values* /*values*/,
                          const FileAccessTable& /*files*/) {
        return ID3_E_UNSUPPORTED;
    }
    virtual bool Accepts(std::u16string_view /*path*/) const { return true; }
};

}  // namespace melodeck
