/*
 * Locates frames by testing 32-bit words of the source as headers. FindFrameSpan moves forward
 * byte by byte and has AcceptStrict confirm each candidate, which looks for a following header
 * through FindHeaderNear. FindFrame adds the parsed record, whose position and length
 * ReadFrameBytes then uses.
 */
#include "ringtone/trim/Mp3FrameFinder.h"

namespace melodeck {

bool Mp3FrameFinder::FindHeaderNear(uint32_t start, uint32_t* position, uint32_t* length) {
    static constexpr int kOrder[] = {0, 1, -1, 2, -2, 3, -3};
    for (int step : kOrder) {
        const int64_t at = int64_t{start} + step;
        if (at < 0 || at > UINT32_MAX) continue;
        uint32_t word;
        if (!file_.ReadWordAt(static_cast<uint32_t>(at), &word)) continue;
        const uint32_t n = Mp3FrameInfo::FrameLengthOf(word);
        if (n == 0) continue;
        *position = static_cast<uint32_t>(at);
        *length = n;
        return true;
    }
    return false;
}

bool Mp3FrameFinder::AcceptStrict(uint32_t position, uint32_t* length) {
    const uint64_t end = uint64_t{position} + *length;
    if (end <= file_.Length()) {
        uint32_t next;
        uint32_t nextLength;
        if (FindHeaderNear(static_cast<uint32_t>(end), &next, &nextLength) && next > position) {
            *length = next - position;
            nextPosition_ = next;
            nextLength_ = nextLength;
            hasNext_ = true;
            return true;
        }
    }
    // The last frame has no header after it; its length stays as computed and may run past the
    // file.
    return end >= file_.Length();
}

bool Mp3FrameFinder::FindFrameSpan(uint32_t start, uint32_t* position, uint32_t* length) {
    const uint32_t fileLength = file_.Length();
    uint32_t at = start;
    if (hasNext_ && nextPosition_ == start) {
        // Cleared before AcceptStrict, which may set it again for the header after this frame.
        hasNext_ = false;
        uint32_t n = nextLength_;
        if (AcceptStrict(start, &n)) {
            *position = start;
            *length = n;
            return true;
        }
        // The word at start was just rejected, so the scan begins one byte on.
        ++at;
    }
    // The length is tested first because the unsigned fileLength - 4 would wrap for files under 4
    // bytes.
    for (; fileLength >= 4 && at <= fileLength - 4; ++at) {
        uint32_t word;
        if (!file_.ReadWordAt(at, &word)) return false;
        uint32_t n = Mp3FrameInfo::FrameLengthOf(word);
        if (n != 0 && AcceptStrict(at, &n)) {
            *position = at;
            *length = n;
            return true;
        }
    }
    return false;
}

bool Mp3FrameFinder::FindFrame(Mp3FrameInfo* frame, uint32_t start, bool tolerant) {
    uint32_t position;
    uint32_t length;
    const bool found = tolerant ? FindHeaderNear(start, &position, &length)
                                : FindFrameSpan(start, &position, &length);
    uint32_t word;
    if (!found || !file_.ReadWordAt(position, &word) || !frame->ParseHeader(word, position)) {
        return false;
    }
    // Stored after ParseHeader, which writes the computed length and would undo the correction.
    frame->frameLength = length;
    return true;
}

bool Mp3FrameFinder::ReadFrameBytes(Mp3FrameInfo* frame) {
    frame->bytes.resize(frame->frameLength);
    if (!file_.Seek(frame->position, CFile::kOriginBegin) ||
        !file_.Read(frame->bytes.data(), 1, frame->frameLength)) {
        frame->bytes.clear();
        return false;
    }
    return true;
}

}  // namespace melodeck
