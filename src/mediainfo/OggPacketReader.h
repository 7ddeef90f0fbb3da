#pragma once
// The packets of the first logical stream of an Ogg file, one after the other, as
// TagBytes: a packet's bytes run through the segments of its page and on into the
// pages that continue it. Pages of other streams are passed over. A page header that
// is not where the last page ended ends the walk: damaged files are read up to the
// damage.
//
// Only page headers and the bytes asked for are read, each header's read taking the
// next 16 KiB with it (the first one the file's first page); a long skip inside a packet
// (a picture of 50 MB) reads only the headers of the pages it spans, each with one small
// read.
//
// Threads: one thread per object.
#include <cstdint>

#include "mediainfo/TagBytes.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

class OggPacketReader final : public TagBytes {
  public:
    explicit OggPacketReader(TagFileReader& file) : file_(file) {}

    // Goes to the first packet of the file; false when the file does not start with an
    // Ogg page.
    bool Start();
    // Goes to the start of the next packet; false when there is none.
    bool NextPacket();
    // Within the current packet.
    bool Read(void* buffer, std::size_t bytes) override;
    bool Skip(uint64_t bytes) override;

  private:
    // The page at `at` (or the next of the stream), its header read with `ahead` bytes.
    bool LoadPage(uint64_t at, std::size_t ahead);
    // Moves to the next segment, loading the next page after the last one; `passing`:
    // that page is loaded to be skipped over, so only its header is read.
    bool NextSegment(bool passing);
    // Bytes of the packet from the current position, read into `buffer` unless null.
    bool Take(uint8_t* buffer, uint64_t bytes);

    TagFileReader& file_;
    uint32_t serial_ = 0;
    bool started_ = false;
    uint8_t lacing_[255] = {};
    int segments_ = 0;
    int segment_ = 0;
    uint64_t at_ = 0;       // file offset of the next byte
    uint32_t left_ = 0;     // bytes left in the current segment
    uint64_t pageEnd_ = 0;  // where the next page starts
};

}  // namespace melodeck
