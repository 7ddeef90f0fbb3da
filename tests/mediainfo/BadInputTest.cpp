// Damaged files: every truncation of well-formed files, and sizes that point far past
// the end, through every reader. The sanitizer builds turn any overread into a failure;
// here the results must stay within what ReadMediaInfo promises.
#include <gtest/gtest.h>

#include "TagFixtures.h"
#include "mediainfo/MediaInfo.h"
#include "mediainfo/MemoryFileSource.h"

namespace melodeck {
namespace {

using namespace fixtures;

// Feeds cut and lying files to ReadMediaInfo and checks the return value and the text lengths, not
// the exact tags. The first test cuts each file of WellFormedFiles at every length; the second
// builds files whose size or count fields claim more than is there. Both serve the same bytes from
// a MemoryFileSource under .mp3, .aac and .wma names, so a reader also meets formats that are not
// its own.
std::vector<std::string> WellFormedFiles() {
    const std::string audio = Audio(40);
    return {
        Id3v2(3).Text("TIT2", u"Title", 1)
                .Text("TPE1", u"Artist", 0)
                .Text("TCON", u"(17)")
                .Padding(8)
                .Bytes() +
            audio + Id3v1("T1", "A1", "B1", 3),
        Id3v2(4)
            .ExtendedHeader(SyncSafe(6) + std::string("\x01\x00", 2))
            .Text("TALB", u"\u00C5lbum", 3)
            .Text("TCOM", u"C", 2)
            .Bytes(),
        Id3v2(2).Text("TT2", u"T").Text("TCO", u"(RX)").Bytes() + audio,
        asf::Header({asf::Object(asf::kFilePropertiesGuid, std::string(40, '\1')),
                     asf::Content({asf::Wide(u"Title"), asf::Wide(u"Author"), "", "", ""}),
                     asf::Extended({{asf::Wide(u"WM/Genre"), 0, asf::Wide(u"G")},
                                    {asf::Wide(u"WM/Track"), 3, Le32(4)}})}),
    };
}

void ExpectBounded(const SongInfo& info) {
    // The limit counts UTF-16 units and holds whatever length the file claims for a text.
    for (const auto* field :
         {&info.title, &info.album, &info.artist, &info.genre, &info.composer}) {
        EXPECT_LE(field->size(), 259u);
    }
}

// The WMA reader's result, unless the content was an ID3-tagged file named .wma, read
// as the MP3 file it is.
int WmaResult(const SongInfo& info, std::size_t size) {
    EXPECT_TRUE(info.type == MEDIA_WMA || info.type == MEDIA_MP3) << info.type;
    // With type WMA, 29 bytes expect 0 and 30 expect 1, whatever the bytes are; with type MP3 the
    // length does not matter.
    return info.type == MEDIA_MP3 || size >= 30 ? 1 : 0;
}

TEST(BadInput, EveryTruncationThroughEveryReader) {
    for (const std::string& whole : WellFormedFiles()) {
        // Runs from the empty file up to and including the whole one, so the uncut file must keep
        // the same rules.
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            MemoryFileSource files;
            const std::string cut = whole.substr(0, length);
            for (const char16_t* path : {u"\\a\\x.mp3", u"\\a\\x.aac", u"\\a\\x.wma"}) {
                files.AddFile(path, cut);
            }
            SongInfo info;
            ASSERT_EQ(ReadMediaInfo(u"\\a\\x.mp3", &info, files), 1) << length;
            ExpectBounded(info);
            const int aac = ReadMediaInfo(u"\\a\\x.aac", &info, files);
            EXPECT_TRUE(aac == 0 || aac == 1);
            ExpectBounded(info);
            // The call has a statement of its own because WmaResult looks at info.type, which the
            // call fills in; as two arguments of one check their order would be unspecified.
            const int wma = ReadMediaInfo(u"\\a\\x.wma", &info, files);
            ASSERT_EQ(wma, WmaResult(info, length)) << length;
            ExpectBounded(info);
            EXPECT_FALSE(info.title.empty());  // the file name at least
        }
    }
}

TEST(BadInput, SizesPastTheEnd) {
    // In AsfStringLengthsPastEnd the object size is true, 16 + 8 + 5 * 2 = 34 bytes, so just the
    // two string lengths of 200 run past the end. AsfDescriptorCountMax claims 100 bytes and 65535
    // descriptors but holds 26 bytes.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"TagSizeMax", Id3v2(3).TagSize(0x0FFFFFFF).Text("TIT2", u"t").Bytes()},
        {"FrameSize4GB", Id3v2(3).RawFrame("TIT2", 0xFFFFFFFF, "\0t").Bytes() + Id3v1("v1")},
        {"FrameSize24Max", Id3v2(2).RawFrame("TT2", 0xFFFFFF, "\0t").Bytes()},
        {"ExtendedHeader4GB", Id3v2(3).ExtendedHeader(Be32(0xFFFFFFFF)).Text("TIT2", u"t").Bytes()},
        {"ExtendedHeaderTruncated", Id3v2(4, 0x40).TagSize(20).Bytes()},
        {"AsfObjectCountMax", asf::Header({}, 0xFFFFFFFF)},
        {"AsfDescriptorCountMax", asf::Header({asf::kExtendedGuid + Le64(100) + Le16(0xFFFF)})},
        {"AsfStringLengthsPastEnd", asf::Header({asf::kContentGuid + Le64(34) + Le16(200) +
                                                 Le16(200) + Le16(0) + Le16(0) + Le16(0)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        for (const char16_t* path : {u"\\x.mp3", u"\\x.aac", u"\\x.wma"})
            files.AddFile(path, c.file);
        SongInfo info;
        EXPECT_EQ(ReadMediaInfo(u"\\x.mp3", &info, files), 1);
        ExpectBounded(info);
        // The return value is left open for AAC; what counts is that the texts stay bounded
        // afterwards.
        ReadMediaInfo(u"\\x.aac", &info, files);
        ExpectBounded(info);
        const int wma = ReadMediaInfo(u"\\x.wma", &info, files);
        EXPECT_EQ(wma, WmaResult(info, c.file.size()));
        ExpectBounded(info);
    }
}

}  // namespace
}  // namespace melodeck
