/*
 * Finds the VBR tag in a source's first frame and builds a fitting header frame for a piece cut
 * from that source. Detect has to succeed first: it sets the tag offset and the presence flags,
 * from which the field offsets are worked out, and copies the frame. RewriteForPiece then patches
 * a fresh copy of those bytes, so one detected record can serve many pieces.
 */
#include "ringtone/trim/Mp3XingInfo.h"

#include "platform/diagnostics/Diagnostics.h"
#include "ringtone/trim/Mp3FrameFinder.h"

#include <utility>

namespace melodeck {

namespace {

constexpr uint32_t kXingTag = 0x58696E67;  // "Xing"

void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}

}  // namespace

uint32_t Mp3XingInfo::TagOffsetFor(const Mp3FrameInfo& frame) {
    if (frame.version == Mp3FrameInfo::kVersion1) return frame.IsMono() ? 21 : 36;
    return frame.IsMono() ? 13 : 21;
}

bool Mp3XingInfo::Detect(CBufferedSrcFile& file, const Mp3FrameInfo& first) {
    Clear();
    firstFramePosition = first.position;
    firstFrameLength = first.frameLength;
    tagOffset = TagOffsetFor(first);
    // The tag and its flags word must lie inside the frame to belong to it.
    if (tagOffset + 8 > first.frameLength) return true;
    uint32_t tag;
    uint32_t flags;
    if (!file.ReadWordAt(first.position + tagOffset, &tag) || tag != kXingTag ||
        !file.ReadWordAt(first.position + tagOffset + 4, &flags)) {
        return true;
    }
    // From here a false result leaves hasXing true with frameBytes empty, so RewriteForPiece may
    // follow only a true result.
    hasXing = true;
    framesPresent = (flags & 1) != 0;
    bytesPresent = (flags & 2) != 0;
    tocPresent = (flags & 4) != 0;
    // A damaged header may announce fields that do not fit in its frame; they are
    // dropped so that neither reading nor rewriting them leaves the frame.
    if (framesPresent && FramesOffset() + 4 > firstFrameLength) framesPresent = false;
    // The checks must run in field order, because each offset depends on the flags before it. With
    // the tag at 36 and a frame of 50 bytes, the frame count ends at 48 and stays, the byte count
    // would end at 52 and is dropped, and the table is then tested from 48 and dropped too.
    if (bytesPresent && BytesOffset() + 4 > firstFrameLength) bytesPresent = false;
    if (tocPresent && TocOffset() + kTocEntries > firstFrameLength) tocPresent = false;
    if (framesPresent != ((flags & 1) != 0) || bytesPresent != ((flags & 2) != 0) ||
        tocPresent != ((flags & 4) != 0)) {
        diag::Trace("Mp3XingInfo::Detect: fields past the frame's end ignored (flags %08x)", flags);
    }
    Mp3FrameInfo frame = first;
    if (!Mp3FrameFinder(file).ReadFrameBytes(&frame)) {
        diag::Trace("Mp3XingInfo::Detect: cannot read the header frame at %u", first.position);
        return false;
    }
    frameBytes = std::move(frame.bytes);
    return true;
}

std::vector<uint8_t> Mp3XingInfo::RewriteForPiece(const std::vector<uint32_t>& offsets,
                                                  uint32_t start, uint32_t end,
                                                  double secondsPerFrame,
                                                  int32_t durationSeconds) const {
    std::vector<uint8_t> bytes = frameBytes;
    // `offsets` needs an entry at `end` as well, since the piece's size is the difference of the
    // two.
    const uint32_t startOffset = offsets[start];
    const uint32_t endOffset = offsets[end];
    if (framesPresent) PutBigEndian(bytes, FramesOffset(), end - start + 1);
    if (bytesPresent) {
        PutBigEndian(bytes, BytesOffset(), endOffset - startOffset + firstFrameLength);
    }
    if (tocPresent) {
        const uint64_t span = endOffset - startOffset;
        // k is kept from one percent to the next because the targets never fall. At 0.026 seconds
        // per frame and 10 seconds, entry 50 has target 5.0 and takes the 193rd frame after
        // `start` (5.018).
        uint32_t k = start;
        for (uint32_t p = 0; p < kTocEntries; ++p) {
            const double target = static_cast<double>(p) * durationSeconds * 0.01;
            while (k < end && (k - start) * secondsPerFrame < target) ++k;
            // For an empty piece this holds at once, which also keeps the division by a zero span
            // from being reached.
            if (k >= end) continue;  // no frame reaches this percent
            bytes[TocOffset() + p] =
                static_cast<uint8_t>((uint64_t{offsets[k] - startOffset} * 256 / span) % 256);
        }
    }
    return bytes;
}

}  // namespace melodeck
