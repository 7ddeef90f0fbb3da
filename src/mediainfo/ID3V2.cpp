/*
 * Loads the wanted frames of a file's leading ID3v2 tag into memory, then decodes them on request.
 * Read checks the tag header and passes either the file itself or a resynchronised copy to one
 * frame walk, which stores the data of each kept frame. The lookups search those stored frames and
 * need no file, so they give values only after a successful Read. A new Read discards the earlier
 * frames first, so a failed one leaves none behind.
 */
#include "mediainfo/ID3V2.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "mediainfo/Frame24Size.h"
#include "mediainfo/GenreList.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/Mp3TagV2.h"
#include "mediainfo/ResyncedTag.h"
#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {
namespace {

constexpr uint64_t kHeaderSize = 10;
constexpr std::string_view kKeptFrames[] = {"TIT2", "TPE1", "TALB", "TCON", "TCOM",
                                            "TPE2", "TRCK", "TPOS", "TYER", "TDRC"};

bool Kept(const uint8_t* id) {
    // Compares exactly four bytes, so every entry in the list must be four characters long and
    // `id` must point to at least four readable bytes.
    return std::any_of(std::begin(kKeptFrames), std::end(kKeptFrames),
                       [id](std::string_view k) { return std::memcmp(id, k.data(), 4) == 0; });
}

// UTF-16 without a byte-order mark is little-endian unless more of its units read as
// a character below U+0100 big-endian than little-endian ("\0A\0B" is "AB", not CJK).
bool LooksBigEndian(id3::Bytes text) {
    int big = 0;
    int little = 0;
    // Stops at the first zero unit, so bytes after the terminator have no vote. For 00 41 00 42,
    // `big` is 2 and `little` 0, which means big-endian; a tie stays little-endian.
    for (std::size_t i = 0; i + 1 < text.size() && (text[i] != 0 || text[i + 1] != 0); i += 2) {
        big += text[i] == 0;
        little += text[i + 1] == 0;
    }
    return big > little;
}

}  // namespace

bool CID3V2::Read(TagFileReader& file) {
    frames_.clear();
    uint8_t header[kHeaderSize];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header, "ID3", 3) != 0) return false;
    version_ = header[3];
    flags_ = header[5];
    tagSize_ = id3::SyncSafe(header + 6);
    file.Expect(kHeaderSize, tagSize_);
    // Before 2.4 the unsynchronisation covers the whole tag; 2.4 marks it per frame.
    if (header[3] != 4 && (flags_ & 0x80)) {
        ResyncedTag tag(file, header, tagSize_);
        // The walk gets the restored body size, not tagSize_, because undoing the
        // unsynchronisation can shorten the body and the frame positions count restored bytes.
        return ReadFrames(tag.File(), header[3], tag.BodySize());
    }
    return ReadFrames(file, header[3], tagSize_);
}

bool CID3V2::ReadFrames(TagFileReader& file, uint8_t version, uint64_t remaining) {
    const bool v24 = version == 4;
    uint64_t position = kHeaderSize;
    if (flags_ & 0x40) {
        uint8_t sizeBytes[4];
        // A tag whose extended header cannot be read still counts as present, only without frames.
        if (file.ReadAt(position, sizeBytes, 4) != 4) return true;
        // A stored size of 10 skips 10 bytes in 2.4 but 14 otherwise, where the size field is not
        // counted. The minimum of 4 steps over at least the size field itself.
        const uint64_t extended = v24 ? std::max<uint64_t>(id3::SyncSafe(sizeBytes), 4)
                                      : uint64_t{id3::BigEndian32(sizeBytes)} + 4;
        position += extended;
        remaining = remaining > extended ? remaining - extended : 0;
    }

    // Stays fixed while `remaining` shrinks with each frame; Frame24Size gets it as the end of the
    // frame area, along with the position of the frame's header, so `position` must not advance
    // before that call.
    const uint64_t areaEnd = position + remaining;
    while (remaining > 0) {
        uint8_t frame[kHeaderSize];
        if (file.ReadAt(position, frame, sizeof frame) != sizeof frame) break;
        if (frame[0] == 0) break;  // padding
        const uint32_t size =
            v24 ? id3::Frame24Size(file, frame, position, areaEnd) : id3::BigEndian24(frame + 5);
        if (size == 0) break;
        // Added in 64 bits so that the sum cannot wrap. Passing this test also guarantees that the
        // subtraction at the end of the loop never goes below zero.
        if (uint64_t{size} + kHeaderSize > remaining) {
            diag::Trace("CID3V2::Read -- frame of %u bytes overruns the tag, ID3v2 tag dropped",
                        size);
            frames_.clear();
            return false;
        }
        position += kHeaderSize;
        if (!file.Holds(position, size)) break;  // a short read
        if (Kept(frame)) {
            CID3V2Frame kept;
            std::memcpy(kept.id.data(), frame, 4);
            try {
                // The two extra bytes start as zero and lie beyond what ReadAt fills, so they
                // remain as the terminator.
                kept.data.resize(size + 2);
            } catch (const std::bad_alloc&) {
                break;
            }
            if (file.ReadAt(position, kept.data.data(), size) != size) break;
            kept.dataSize = size;
            if (v24) {
                // Restoring works in place and may shorten the data. Cutting to the new length and
                // growing again replaces leftover bytes with fresh zeros; growing alone would
                // leave old data where the terminator belongs.
                kept.dataSize = static_cast<uint32_t>(
                    id3::RestoreFrame24({kept.data.data(), size}, frame[9], (flags_ & 0x80) != 0));
                kept.data.resize(kept.dataSize);
                kept.data.resize(kept.dataSize + 2);  // the two zero bytes after the data
            }
            kept.totalSize = size + kHeaderSize;
            frames_.push_back(std::move(kept));
        }
        // Advances by the stored size, not the restored one, since the next header follows the
        // bytes as they lie in the file.
        position += size;
        remaining -= size + kHeaderSize;
    }
    return true;
}

const CID3V2Frame* CID3V2::Find(std::string_view id) const {
    // Frames keep their file order, so the first of several with the same id wins. An id that is
    // not four characters long matches nothing.
    for (const auto& frame : frames_) {
        if (id.size() == 4 && std::memcmp(frame.id.data(), id.data(), 4) == 0) return &frame;
    }
    return nullptr;
}

std::optional<std::u16string> CID3V2::Text(std::string_view id) {
    const CID3V2Frame* frame = Find(id);
    if (!frame || frame->dataSize == 0) return std::nullopt;
    // Cleared before decoding, so that a one-byte frame or an unknown encoding returns an empty
    // text, not the text of the previous call.
    text_.clear();
    if (frame->dataSize >= 2) {
        const id3::Bytes data(frame->data.data(), frame->dataSize);
        const id3::Bytes text = data.subspan(1);
        switch (data[0]) {
            case 0:
                text_ = id3::AnsiText(text);
                break;
            case 1:
                if (text.size() >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
                    text_ = id3::Utf16Text(text.subspan(2), false);
                } else if (text.size() >= 2 && text[0] == 0xFE && text[1] == 0xFF) {
                    text_ = id3::Utf16Text(text.subspan(2), true);
                } else {
                    text_ = id3::Utf16Text(text, LooksBigEndian(text));
                }
                break;
            case 2:
                text_ = id3::Utf16Text(text, true);
                break;
            case 3:
                text_ = id3::Utf8Text(text);
                break;
            default:
                break;
        }
    }
    return text_;
}

std::optional<std::u16string> CID3V2::Values(std::string_view id) const {
    const CID3V2Frame* frame = Find(id);
    if (!frame) return std::nullopt;
    // Passes only dataSize bytes, leaving out the two zero bytes that follow them in the buffer.
    return CMp3TagV2::FrameText({frame->data.data(), frame->dataSize}, version_ == 4);
}

std::optional<std::u16string> CID3V2::Genre() {
    std::optional<std::u16string> genre = Text("TCON");
    // Three characters is the shortest form that can hold a number, "(n)".
    if (!genre || genre->size() < 3 || (*genre)[0] != u'(') return genre;
    const std::size_t close = genre->find(u')');
    if (close == std::u16string::npos || close == 1) return genre;
    int64_t number = 0;
    for (std::size_t i = 1; i < close; ++i) {
        const char16_t c = (*genre)[i];
        if (c < u'0' || c > u'9') return genre;
        // Capping at kGenreCount after each digit keeps a long run of digits from overflowing.
        // "(17)" goes 1, then 17.
        number = std::min<int64_t>(number * 10 + (c - u'0'), kGenreCount);
    }
    const std::u16string_view name = ManagerGenreName(number);
    // A known number replaces the whole text, including anything after the bracket; a number
    // without a name leaves the text as it was.
    if (!name.empty()) *genre = std::u16string(name);
    return genre;
}

}  // namespace melodeck
