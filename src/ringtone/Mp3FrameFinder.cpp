/*
 * Turns single 32-bit words of the file into accepted frames. ParseAt reads and parses one word. A
 * strict search passes each parsed header to AcceptStrict, which calls FindFrame back in tolerant
 * mode to look for a successor; the tolerant branch never calls AcceptStrict, so the recursion
 * stops there. The successor is kept in next_ for the following strict search.
 */
#include "ringtone/Mp3FrameFinder.h"

#include <utility>

namespace melodeck {

bool Mp3FrameFinder::ParseAt(Mp3FrameInfo* frame, uint32_t position) {
    uint32_t word;
    return file_.ReadWordAt(position, &word) && frame->ParseHeader(word, position);
}

bool Mp3FrameFinder::AcceptStrict(Mp3FrameInfo* frame) {
    const uint64_t end = uint64_t{frame->position} + frame->frameLength;
    if (end <= file_.Length()) {
        Mp3FrameInfo next;
        // A frame of 417 bytes at 1000 looks for its successor around 1417; one found at 1418
        // makes the length 418. The successor must lie further on, so the new length cannot be
        // zero or wrap.
        if (FindFrame(&next, static_cast<uint32_t>(end), true) && next.position > frame->position) {
            frame->frameLength = next.position - frame->position;
            next_ = std::move(next);
            hasNext_ = true;
            return true;
        }
    }
    // Without a successor, only a frame that ends at or past the end of the file passes, so a
    // truncated last frame is accepted too.
    return end >= file_.Length();
}

bool Mp3FrameFinder::FindFrame(Mp3FrameInfo* frame, uint32_t start, bool tolerant) {
    if (tolerant) {
        static constexpr int kOrder[] = {0, 1, -1, 2, -2, 3, -3};
        for (int step : kOrder) {
            const int64_t position = int64_t{start} + step;
            if (position < 0 || position > UINT32_MAX) continue;
            if (ParseAt(frame, static_cast<uint32_t>(position))) return true;
        }
        return false;
    }
    const uint32_t length = file_.Length();
    uint32_t position = start;
    if (hasNext_ && next_.position == start) {
        // Cleared before AcceptStrict, which may store a new successor. If the record is refused,
        // its position has been tested and the scan starts one byte later.
        hasNext_ = false;
        *frame = next_;
        if (AcceptStrict(frame)) return true;
        ++position;
    }
    // The length test comes first because length - 4 would wrap around for a file shorter than 4
    // bytes.
    for (; length >= 4 && position <= length - 4; ++position) {
        uint32_t word;
        if (!file_.ReadWordAt(position, &word)) return false;
        if (frame->ParseHeader(word, position) && AcceptStrict(frame)) return true;
    }
    return false;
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
