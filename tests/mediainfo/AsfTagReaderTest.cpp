// The WMA header reader on byte-exact ASF headers.
#include "mediainfo/AsfTagReader.h"

#include <gtest/gtest.h>

#include "Printers.h"
#include "TagFixtures.h"
#include "mediainfo/MemoryFileSource.h"

namespace melodeck {
namespace {

using namespace fixtures;
using namespace fixtures::asf;

// Fills SongInfo by position, album before artist. The five strings share one type, so a swapped
// pair would still compile and only show as a failing row. Members after the sixth keep their
// defaults, and a row that needs them sets them by name.
SongInfo Fields(std::u16string title, std::u16string album, std::u16string artist,
                std::u16string genre, std::u16string composer) {
    return {std::move(title), std::move(album),    std::move(artist),
            std::move(genre), std::move(composer), 0};
}

// Each row gives the bytes of a file, the return value and the whole SongInfo expected. Rows with
// damaged or skipped parts place a readable tag before or after them, which shows whether the walk
// went on or ended there.
TEST(AsfTagReader, ReadsHeaders) {
    const std::string kAlbum = Wide(u"WM/AlbumTitle");
    // Name, value type, value; type 0 is text. Several rows put this descriptor behind one that
    // must be skipped, so finding "Album" proves the reader stepped over exactly the right number
    // of bytes.
    const Descriptor album{kAlbum, 0, Wide(u"Album")};
    const struct {
        const char* name;
        // Some rows cut the finished bytes short. TruncatedContentDescription keeps 30 for the
        // file header, 24 for the object header, 10 for the five lengths and 6 of the title, so
        // the title breaks off and no field is filled.
        std::string file;
        // 1 does not mean that tags were found: 64 bytes of "x" also give 1, with empty fields. 0
        // is for files under 30 bytes, such as the 16-byte GUID plus 13 zeros, which makes 29.
        int result;
        // Text limits show here: 259 bytes are kept as 129 characters with the odd last byte
        // dropped, while 260 bytes leave the field empty. Numbers become text by type: 0xFFFFFFFF
        // of type 3 reads as "-1", 0xFFFF of type 5 as "65535".
        SongInfo expected;
    } cases[] = {
        {"TitleAndAuthor",
         Header({Content({Wide(u"Title"), Wide(u"Author"), Wide(u"(c)"), Wide(u"Desc"), ""})}), 1,
         Fields(u"Title", {}, u"Author", {}, {})},
        {"ExtendedDescriptors",
         Header({Extended({album,
                           {Wide(u"wm/genre"), 0, Wide(u"Jazz")},
                           {Wide(u"WM/Year"), 0, Wide(u"1999")},
                           {Wide(u"WM/Composer"), 0, Wide(u"Composer")},
                           {Wide(u"WM/AlbumArtist"), 0, Wide(u"Band")},
                           {Wide(u"WM/TrackNumber"), 3, std::string("\x07\0\0\0", 4)},
                           {Wide(u"WM/PartOfSet"), 0, Wide(u"2/3")}})}),
         1,
         [] {
             // The genre arrives although its descriptor is spelled "wm/genre": names match
             // without regard to case.
             SongInfo all = Fields({}, u"Album", {}, u"Jazz", u"Composer");
             // The album artist has a field of its own, and the artist stays empty instead of
             // borrowing it.
             all.albumArtist = u"Band";
             // Stored as a little-endian number, 07 00 00 00.
             all.track = 7;
             // From the text "2/3": the part before the slash counts.
             all.disc = 2;
             all.year = 1999;
             return all;
         }()},
        {"OtherObjectsSkippedBySize",
         Header({Object(kFilePropertiesGuid, std::string(80, '\x7F')),
                 Content({Wide(u"T"), Wide(u"A")}), Extended({album})}),
         1, Fields(u"T", u"Album", u"A", {}, {})},
        {"LongTitlePassedOverAuthorStillRead",
         Header({Content({std::string(300, 'x'), Wide(u"Author")})}), 1,
         Fields({}, {}, u"Author", {}, {})},
        {"OddLengthLongestStringKept", Header({Content({std::string(258, 'a') + "b"})}), 1,
         Fields(std::u16string(129, u'\u6161'), {}, {}, {}, {})},
        {"StringEndsAtZero", Header({Content({Wide(u"Ti") + Wide(u"junk")})}), 1,
         Fields(u"Ti", {}, {}, {}, {})},
        {"NumericValues",
         Header({Extended({{Wide(u"WM/Genre"), 3, Le32(0xFFFFFFFF)},
                           {Wide(u"WM/Composer"), 5, Le16(0xFFFF)},
                           {Wide(u"WM/AlbumTitle"), 2, Le32(1)}})}),
         1, Fields({}, u"1", {}, u"-1", u"65535")},
        // Descriptors too long for a field, or of a type no field keeps, are passed
        // over: what follows is still read.
        {"QwordSkipped",
         Header({Extended({album,
                           {Wide(u"WM/Duration"), 4, Le64(5)},
                           {Wide(u"WM/Genre"), 0, Wide(u"Jazz")}}),
                 Content({Wide(u"Title")})}),
         1, Fields(u"Title", u"Album", {}, u"Jazz", {})},
        {"LongNameSkipped",
         Header({Extended({{std::string(260, 'n'), 0, Wide(u"x")}, album}),
                 Content({Wide(u"Title")})}),
         1, Fields(u"Title", u"Album", {}, {}, {})},
        {"LyricsAndPictureSkipped",
         Header({Extended({{Wide(u"WM/Lyrics"), 0, std::string(722, 'l')},
                           {Wide(u"WM/Picture"), 1, std::string(4001, 'p')},
                           album,
                           {Wide(u"WM/Genre"), 0, Wide(u"Jazz")},
                           {Wide(u"WM/Composer"), 0, Wide(u"Composer")}})}),
         1, Fields({}, u"Album", {}, u"Jazz", u"Composer")},
        // The order mutagen writes: the extended description first.
        {"ExtendedFirstThenContent",
         Header({Extended({{Wide(u"WM/Picture"), 1, std::string(4001, 'p')},
                           {Wide(u"WM/Track"), 4, Le64(1)}}),
                 Content({Wide(u"Title"), Wide(u"Artist")})}),
         1, Fields(u"Title", {}, u"Artist", {}, {})},
        // A value too long for its field leaves that field alone.
        {"LongValueLeavesItsFieldEmpty",
         Header({Extended({{Wide(u"WM/Genre"), 0, std::string(260, 'v')}, album})}), 1,
         Fields({}, u"Album", {}, {}, {})},
        {"TruncatedSkippedValueEndsWalk",
         Header({Extended({{Wide(u"WM/Lyrics"), 0, std::string(722, 'l')}, album})}).substr(0, 200),
         1, Fields({}, {}, {}, {}, {})},
        {"ObjectSmallerThanItsHeaderEndsWalk",
         Header({kFilePropertiesGuid + Le64(0), Content({Wide(u"Never")})}), 1,
         Fields({}, {}, {}, {}, {})},
        {"HugeObjectSizeEndsWalk",
         Header({kFilePropertiesGuid + Le64(0xFFFFFFFFFFull), Content({Wide(u"Never")})}), 1,
         Fields({}, {}, {}, {}, {})},
        {"MoreObjectsCountedThanPresent", Header({Content({Wide(u"T")})}, 0x7FFFFFFF), 1,
         Fields(u"T", {}, {}, {}, {})},
        // A muxer that counts fewer objects than it writes: the header's size still
        // covers the tags after the counted ones.
        {"ObjectsPastTheCountWithinTheHeaderSize",
         Header({Object(kFilePropertiesGuid, std::string(80, '\x7F')), Content({Wide(u"T")}),
                 Extended({album})},
                2),
         1, Fields(u"T", u"Album", {}, {}, {})},
        {"TruncatedContentDescription",
         Header({Content({Wide(u"Title"), Wide(u"Author")})}).substr(0, 30 + 24 + 10 + 6), 1,
         Fields({}, {}, {}, {}, {})},
        {"NotAsf", std::string(64, 'x'), 1, Fields({}, {}, {}, {}, {})},
        {"ShorterThan30Bytes", kHeaderGuid + std::string(13, '\0'), 0, Fields({}, {}, {}, {}, {})},
        {"EmptyFile", "", 0, Fields({}, {}, {}, {}, {})},
    };
    for (const auto& c : cases) {
        // All rows fail at the same two EXPECT lines, so the name is what tells them apart.
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(u"\\s.wma", c.file);
        // New for each row. The reader leaves a field alone when it finds no value for it, so a
        // reused SongInfo would carry one row's tags into the next.
        SongInfo info;
        EXPECT_EQ(ReadAsfTags(u"\\s.wma", &info, MakeFileAccessTable(files)), c.result);
        // Compares the whole struct, so a field filled by mistake fails the row as surely as one
        // left out.
        EXPECT_EQ(info, c.expected);
    }
}

// A file that cannot be found gives the same 0 as one too short to hold a header.
TEST(AsfTagReader, MissingFileIsZero) {
    MemoryFileSource files;
    SongInfo info;
    EXPECT_EQ(ReadAsfTags(u"\\none.wma", &info, MakeFileAccessTable(files)), 0);
}

}  // namespace
}  // namespace melodeck
