#pragma once
// Finds MPEG audio frames in a source file.
//
// Strict search (tolerant = false) tries the start position and then every following
// byte until a frame is accepted or no further word can be read. A header is accepted
// only when another header follows within 3 bytes of its computed end (the frame length
// then becomes the exact distance to it), or when the frame reaches the end of the file.
// This walks over tags and garbage and corrects the rounding of layer I lengths.
//
// Tolerant search tries start, start + 1, start - 1, ... start + 3, start - 3 and accepts
// any header that parses.
//
// Threads: the caller's; the finder moves the file's position.
#include <cstdint>

#include "ringtone/trim/CBufferedSrcFile.h"
#include "ringtone/trim/Mp3FrameInfo.h"

namespace melodeck {

class Mp3FrameFinder {
  public:
    explicit Mp3FrameFinder(CBufferedSrcFile& file) : file_(file) {}

    bool FindFrame(Mp3FrameInfo* frame, uint32_t start, bool tolerant);
    // The strict search for the frame walk: where the frame FindFrame(start, false) finds
    // lies and how long it is, without filling a frame record.
    bool FindFrameSpan(uint32_t start, uint32_t* position, uint32_t* length);
    // Reads the frame's bytes into frame->bytes; false when they are not all there.
    bool ReadFrameBytes(Mp3FrameInfo* frame);

  private:
    // The tolerant search: the first position near `start` whose word is a header.
    bool FindHeaderNear(uint32_t start, uint32_t* position, uint32_t* length);
    // The strict acceptance of the header at `position`; may correct `*length`.
    bool AcceptStrict(uint32_t position, uint32_t* length);

    CBufferedSrcFile& file_;
    // The header found after the last frame AcceptStrict accepted. A frame walk's next
    // strict search starts exactly there and takes it instead of reading and parsing
    // the same word again (the result depends on the file's bytes only).
    uint32_t nextPosition_ = 0;
    uint32_t nextLength_ = 0;
    bool hasNext_ = false;
};

}  // namespace melodeck
