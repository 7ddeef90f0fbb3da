#pragma once
// The VBR ("Xing") header a source may carry in its first frame: where the tag lies, which
// of the optional fields (frame count, byte count, 100-entry table of contents) follow
// it, and a copy of the whole first frame, which the engine rewrites for each piece.
//
// Only the "Xing" tag is recognised (an "Info" tag is an ordinary frame to the engine).
// The tag sits right after the side information of a frame without CRC: 36 bytes into
// an MPEG-1 stereo frame, 21 into MPEG-1 mono and MPEG-2/2.5 stereo, 13 into MPEG-2/2.5
// mono.
//
// Threads: a plain record; no internal lock.
#include <cstdint>
#include <vector>

#include "ringtone/trim/CBufferedSrcFile.h"
#include "ringtone/trim/Mp3FrameInfo.h"

namespace melodeck {

struct Mp3XingInfo {
    static constexpr uint32_t kTocEntries = 100;

    uint32_t firstFramePosition = 0;
    uint32_t firstFrameLength = 0;
    std::vector<uint8_t> frameBytes;  // the source's first frame, unchanged
    bool hasXing = false;
    uint32_t tagOffset = 0;  // of "Xing" inside the frame
    bool framesPresent = false;
    bool bytesPresent = false;
    bool tocPresent = false;

    static uint32_t TagOffsetFor(const Mp3FrameInfo& frame);

    // Looks for the tag in `first` (whose position and length are final). False only when
    // the tag is there but the frame cannot be read whole; no tag gives true with
    // hasXing false. A field whose bytes would lie past the frame's end is treated as
    // absent.
    bool Detect(CBufferedSrcFile& file, const Mp3FrameInfo& first);

    // Offsets of the fields inside the frame (valid when the field is present).
    uint32_t FramesOffset() const { return tagOffset + 8; }
    uint32_t BytesOffset() const { return tagOffset + 8 + (framesPresent ? 4 : 0); }
    uint32_t TocOffset() const { return BytesOffset() + (bytesPresent ? 4 : 0); }

    // The header frame for the piece of frames [start, end) of `offsets`: the frame count
    // becomes end - start + 1, the byte count the piece's bytes plus this frame, and the
    // table of contents is rebuilt over `durationSeconds` (an entry that no frame of the
    // piece reaches keeps the source's value). The source's copy stays as it is, so that
    // every piece starts from the source's header.
    std::vector<uint8_t> RewriteForPiece(const std::vector<uint32_t>& offsets, uint32_t start,
                                         uint32_t end, double secondsPerFrame,
                                         int32_t durationSeconds) const;

    void Clear() { *this = Mp3XingInfo{}; }
};

}  // namespace melodeck
