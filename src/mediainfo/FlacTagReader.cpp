#include "mediainfo/FlacTagReader.h"

#include <cstring>

#include "mediainfo/FileSpanBytes.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/Id3v2Skip.h"
#include "mediainfo/TagFileReader.h"
#include "mediainfo/VorbisComment.h"
#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {
namespace {

constexpr uint8_t kVorbisCommentBlock = 4;
constexpr uint8_t kInvalidBlock = 127;

}  // namespace

int ReadFlacTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files) {
    TagFileReader file(files, path);
    if (!file.IsOpen() || !info) return 0;
    // The blocks ahead of the comment (stream information, seek table) are small: one
    // read takes them with the marker.
    file.Expect(0, TagFileReader::kFirstPage);
    uint8_t head[10];
    uint64_t at = Id3v2TagSize(head, file.ReadAt(0, head, sizeof head));
    uint8_t marker[4];
    if (file.ReadAt(at, marker, 4) != 4 || std::memcmp(marker, "fLaC", 4) != 0) return 0;
    at += 4;
    for (;;) {
        uint8_t block[4];
        if (file.ReadAt(at, block, 4) != 4) break;
        const uint8_t type = block[0] & 0x7F;
        const uint32_t size = id3::BigEndian24(block + 1);
        at += 4;
        if (type == kInvalidBlock) break;
        if (!file.Holds(at, size)) {
            diag::Trace("ReadFlacTags -- block of %u bytes past the end of the file", size);
            // A damaged comment block is still read as far as it goes.
            if (type != kVorbisCommentBlock) break;
        }
        if (type == kVorbisCommentBlock) {
            FileSpanBytes comment(file, at, size);
            ReadVorbisComment(comment, info);
            break;
        }
        if (block[0] & 0x80) break;
        at += size;
    }
    return 1;
}

}  // namespace melodeck
