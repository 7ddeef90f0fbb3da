#include "mediainfo/OggPacketReader.h"

#include <algorithm>
#include <cstring>

#include "mediainfo/ByteOrder.h"

namespace melodeck {
namespace {

constexpr std::size_t kPageHeader = 27;
constexpr uint8_t kContinued = 0x01;
// A page header's read takes the pages after it too: the header packets are small and
// share a page or two.
constexpr std::size_t kPagesAhead = 16 * 1024;
// A page passed over inside a long skip (a picture of a few MB in pages of 4 or 64 KiB)
// is read up to the end of its longest segment table only: the skip ends pages later.
constexpr std::size_t kLongestPageHeader = kPageHeader + 255;

}  // namespace

bool OggPacketReader::LoadPage(uint64_t at, std::size_t ahead) {
    // Each page passed over lies wholly after the last, so the walk ends with the file.
    for (;;) {
        file_.Expect(at, ahead);
        uint8_t header[kPageHeader];
        if (file_.ReadAt(at, header, sizeof header) != sizeof header ||
            std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) {
            return false;
        }
        const int segments = header[26];
        if (file_.ReadAt(at + kPageHeader, lacing_, segments) !=
            static_cast<std::size_t>(segments)) {
            return false;
        }
        uint64_t body = 0;
        for (int i = 0; i < segments; ++i) body += lacing_[i];
        const uint64_t data = at + kPageHeader + segments;
        const uint32_t serial = bytes::Le32(header + 14);
        if (!started_) {
            serial_ = serial;
            started_ = true;
        }
        pageEnd_ = data + body;
        if (serial == serial_ && segments > 0) {
            // A page of 64 KiB starting a picture is not read whole for its first bytes.
            file_.Expect(data, body, kPagesAhead);
            segments_ = segments;
            segment_ = 0;
            at_ = data;
            left_ = lacing_[0];
            return true;
        }
        at = pageEnd_;
    }
}

bool OggPacketReader::Start() {
    started_ = false;
    // The first page (the stream's first header) is read with the file's first page,
    // where half the songs' comments end too.
    return LoadPage(0, TagFileReader::kFirstPage);
}

bool OggPacketReader::NextSegment(bool passing) {
    if (segment_ + 1 < segments_) {
        ++segment_;
        left_ = lacing_[segment_];
        return true;
    }
    return LoadPage(pageEnd_, passing ? kLongestPageHeader : kPagesAhead);
}

bool OggPacketReader::Take(uint8_t* buffer, uint64_t bytes) {
    while (bytes > 0) {
        if (left_ == 0) {
            // A segment shorter than 255 bytes ends its packet.
            if (lacing_[segment_] < 255 || !NextSegment(!buffer && bytes >= kPagesAhead))
                return false;
            continue;
        }
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(bytes, left_));
        if (buffer) {
            if (file_.ReadAt(at_, buffer, n) != n) return false;
            buffer += n;
        }
        at_ += n;
        left_ -= n;
        bytes -= n;
    }
    return true;
}

bool OggPacketReader::Read(void* buffer, std::size_t bytes) {
    return Take(static_cast<uint8_t*>(buffer), bytes);
}

bool OggPacketReader::Skip(uint64_t bytes) {
    return Take(nullptr, bytes);
}

bool OggPacketReader::NextPacket() {
    if (segments_ == 0) return false;
    for (;;) {
        at_ += left_;
        left_ = 0;
        if (lacing_[segment_] < 255) return NextSegment(false);
        if (!NextSegment(false)) return false;
    }
}

}  // namespace melodeck
