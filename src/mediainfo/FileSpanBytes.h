#pragma once
// TagBytes over a span of a file that lies in one piece (a FLAC metadata block).
//
// Threads: one thread per object.
#include "mediainfo/TagBytes.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

// The `bytes` bytes from `offset`, clipped to the file; the reader is told to expect
// them.
class FileSpanBytes final : public TagBytes {
  public:
    FileSpanBytes(TagFileReader& file, uint64_t offset, uint64_t bytes);
    bool Read(void* buffer, std::size_t bytes) override;
    bool Skip(uint64_t bytes) override;

  private:
    TagFileReader& file_;
    uint64_t at_;
    uint64_t left_;
};

}  // namespace melodeck
