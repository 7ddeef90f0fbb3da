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

#include "ringtone/CBufferedSrcFile.h"
#include "ringtone/Mp3FrameInfo.h"

namespace melodeck {

class Mp3FrameFinder {
  public:
    explicit Mp3FrameFinder(CBufferedSrcFile& file) : file_(file) {}

    bool FindFrame(Mp3FrameInfo* frame, uint32_t start, bool tolerant);
    // Reads the frame's bytes into frame->bytes; false when they are not all there.
    bool ReadFrameBytes(Mp3FrameInfo* frame);

  private:
    bool ParseAt(Mp3FrameInfo* frame, uint32_t position);
    bool AcceptStrict(Mp3FrameInfo* frame);

    CBufferedSrcFile& file_;
    // The header found after the last frame that AcceptStrict accepted. A frame walk's
    // next strict search starts exactly there; it takes this record instead of reading
    // and parsing the same word again (parsing depends on the word and position only).
    Mp3FrameInfo next_;
    bool hasNext_ = false;
};

}  // namespace melodeck
