#pragma once
// An ID3v2 tag whose whole body was unsynchronised (the tag-wide scheme of versions 2.2
// and 2.3), restored into memory and read like a file of its own: the 10-byte header,
// then the restored body. The readers walk it with their usual code at the offsets of
// the tag's own layout; frame sizes in such tags count the restored bytes.
//
// Threads: one thread per object.
#include <cstdint>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

class ResyncedTag {
  public:
    // `header` is the tag's 10 bytes as read from `file`; `bodySize` the tag size it
    // gives (what the file does not hold is left out).
    ResyncedTag(TagFileReader& file, const uint8_t* header, uint64_t bodySize);
    ResyncedTag(const ResyncedTag&) = delete;
    ResyncedTag& operator=(const ResyncedTag&) = delete;

    TagFileReader& File() { return reader_; }
    // The size of the restored body after the header.
    uint64_t BodySize() const { return bodySize_; }

  private:
    uint64_t bodySize_ = 0;
    MemoryFileSource memory_;
    FileAccessTable table_;
    TagFileReader reader_;  // reads memory_ through table_
};

}  // namespace melodeck
