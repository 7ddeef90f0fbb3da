// The tag manager: its merge of ID3v1 and ID3v2, its frame layouts and encodings, its
// result codes, and the points where it differs from the MP3 tag reader.
#include "mediainfo/ID3Mng.h"

#include <gtest/gtest.h>

#include <array>

#include "Printers.h"
#include "TagFixtures.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/Mp3TagReader.h"

namespace melodeck {
namespace {

using namespace fixtures;
using Opt = std::optional<std::u16string>;

// What one run of the manager over a file yields: the code from Open and the values read after it.
// OpenBytes fills it for the table tests below, so a case can check the code and the whole set of
// values with two comparisons.
struct Opened {
    // The code of Open alone; a GetValue that fails shows up as an unset field in values.
    uint32_t result;
    // A field stays unset when GetValue returned anything but ID3_OK, and holds an empty string
    // when the manager had the value but it was empty. The tables rely on that difference: {}
    // against u"".
    ID3Values values;
};

// An ID3v1 tag made ID3v1.1: a year, and a track after a zero that ends the comment.
std::string Version11(std::string tag, const char* year, char track) {
    // An ID3v1 tag has 3 bytes of marker, then title, artist and album of 30 bytes each, so the
    // year starts at 3 + 90 = 93. The year must have four characters: any other length would shift
    // the bytes after it and the tag would no longer be 128 bytes long.
    tag.replace(93, 4, year);
    // The comment takes bytes 97 to 126. A zero in its second last byte, 97 + 28 = 125, is what
    // marks the last byte as a track number.
    tag[125] = '\0';
    // The track is a binary number, not a digit: 7 is stored as the byte 07 and read back as the
    // text "7".
    tag[126] = track;
    return tag;
}

// Uses a new file source and a new manager on each call, so no value of an earlier case can turn
// up in a later one.
Opened OpenBytes(const std::string& bytes) {
    MemoryFileSource files;
    files.AddFile(u"\\song.aac", bytes);
    const FileAccessTable table = MakeFileAccessTable(files);
    CID3Mng manager;
    // Open has to come before the loop below, because GetValue answers from what Open loaded. All
    // values start out unset.
    Opened out{manager.Open(u"\\song.aac", &table), {}};
    // Pairs the id of a value with the field that receives it. An id missing here would leave its
    // field unset, and the comparisons could not tell what the manager holds for it.
    const std::pair<uint32_t, Opt ID3Values::*> ids[] = {
        {TAG_TITLE, &ID3Values::title},       {TAG_ARTIST, &ID3Values::artist},
        {TAG_ALBUM, &ID3Values::album},       {TAG_GENRE, &ID3Values::genre},
        {TAG_COMPOSER, &ID3Values::composer}, {TAG_ALBUM_ARTIST, &ID3Values::albumArtist},
        {TAG_TRACK, &ID3Values::track},       {TAG_DISC, &ID3Values::disc},
        {TAG_YEAR, &ID3Values::year}};
    // The loop also runs after a failed Open, so the cases that expect ID3_E_NO_TAG check as well
    // that no value can be read.
    for (const auto& [id, field] : ids) {
        std::u16string value;
        if (manager.GetValue(id, &value) == ID3_OK) out.values.*field = value;
    }
    return out;
}

// In the cases that succeed, title, artist, album and genre are set, if only to an empty string,
// as soon as one tag is accepted. The composer stays unset unless an ID3v2 frame gives it, since
// ID3v1 has no such field. Fields that a row leaves out are expected to be unset.
TEST(ID3Mng, ReadsAndMergesTags) {
    const std::string audio = Audio(64);
    // An ID3v1 text field padded with blanks to its 30 bytes.
    const auto blanks = [](std::string s) { return s.append(30 - s.size(), ' '); };
    // The merge goes by length, field by field: the 13-character ID3v2 title beats "Short", while
    // the artist "A" loses to "Abc"; at four against four ID3v2 stays. Blank padding has to go
    // before the lengths are compared: "Short v1" fills 30 bytes with its blanks and would beat
    // the 20-character ID3v2 title, but counts as 8 without them.
    const struct {
        const char* name;
        // How a walk ends decides what is lost. The frame "Dropped" takes 10 bytes of header and 8
        // of data, so in a tag of size 12 it overruns the tag and the whole ID3v2 tag is
        // discarded. A frame of 1000 bytes in a tag of 2000 fits the tag but not the file, and the
        // frames before it are kept. Padding or a frame of size zero ends the walk without an
        // error.
        std::string file;
        // ID3_E_NO_TAG covers a file without tags, an empty file and a file whose single tag was
        // discarded.
        uint32_t result;
        // Two sizes behind these values: a plain 256 is stored as 00 00 01 00, which read as
        // sync-safe is 128 and ends among the letters. The frame with flags 03 starts with a
        // length of 13, which is one encoding byte, two of byte-order mark and ten for five
        // letters, counted before unsynchronisation adds its zeros.
        ID3Values expected;
    } cases[] = {
        {"AllFiveFrames",
         Id3v2(3).Text("TIT2", u"Title")
                 .Text("TPE1", u"Artist")
                 .Text("TALB", u"Album")
                 .Text("TCON", u"Jazz")
                 .Text("TCOM", u"Composer")
                 .Bytes() +
             audio,
         ID3_OK,
         {u"Title", u"Artist", u"Album", u"Jazz", u"Composer"}},
        {"LongerValueWins",
         Id3v2(3).Text("TIT2", u"Long v2 title").Text("TPE1", u"A").Bytes() + audio +
             Id3v1("Short", "Abc", "Album"),
         ID3_OK,
         {u"Long v2 title", u"Abc", u"Album", u"Other", {}}},
        {"EqualLengthKeepsId3v2",
         Id3v2(3).Text("TIT2", u"v2v2").Bytes() + audio + Id3v1("v1v1"),
         ID3_OK,
         {u"v2v2", u"", u"", u"Other", {}}},
        {"Id3v1BlankPaddingIsNoPartOfTheValue",
         Id3v2(3).Text("TIT2", u"Twenty character v2!").Bytes() + audio +
             Id3v1(blanks("Short v1"), blanks("Artist"), blanks("")),
         ID3_OK,
         {u"Twenty character v2!", u"Artist", u"", u"Other", {}}},
        {"Id3v1OnlyWithBlankPadding",
         audio + Id3v1(blanks("Title"), blanks("Artist"), "Album"),
         ID3_OK,
         {u"Title", u"Artist", u"Album", u"Other", {}}},
        {"Id3v2WithoutId3v1GivesEmptyValues",
         Id3v2(3).Text("TCOM", u"C").Bytes() + audio,
         ID3_OK,
         {u"", u"", u"", u"", u"C"}},
        {"Id3v1OnlyHasNoComposer",
         audio + Id3v1("T", "A", "B", 71),
         ID3_OK,
         {u"T", u"A", u"B", u"Lo-Fi", {}}},
        {"FirstFrameWins",
         Id3v2(3).Text("TIT2", u"First").Text("TIT2", u"Second").Bytes(),
         ID3_OK,
         {u"First", u"", u"", u"", {}}},
        {"ExtendedHeader23Size6",
         Id3v2(3).ExtendedHeader(Be32(6) + std::string(6, '\0')).Text("TIT2", u"After").Bytes(),
         ID3_OK,
         {u"After", u"", u"", u"", {}}},
        {"PaddingEndsWalk",
         Id3v2(3).Text("TIT2", u"Kept").Padding(20).Text("TPE1", u"Hidden").Bytes(),
         ID3_OK,
         {u"Kept", u"", u"", u"", {}}},
        {"ZeroSizeFrameEndsWalk",
         Id3v2(3).Text("TIT2", u"Kept").Frame("TXXX", "").Text("TPE1", u"Hidden").Bytes(),
         ID3_OK,
         {u"Kept", u"", u"", u"", {}}},
        {"OverrunningFrameDropsId3v2",
         Id3v2(3).Text("TIT2", u"Dropped").TagSize(12).Bytes() + audio + Id3v1("V1 title"),
         ID3_OK,
         {u"V1 title", u"", u"", u"Other", {}}},
        {"OverrunningFrameWithoutId3v1",
         Id3v2(3).Text("TIT2", u"Dropped").TagSize(12).Bytes(),
         ID3_E_NO_TAG,
         {}},
        {"FrameDataPastEndOfFileKeepsEarlierFrames",
         Id3v2(3).Text("TPE1", u"Kept").RawFrame("TIT2", 1000, "\0x").TagSize(2000).Bytes(),
         ID3_OK,
         {u"", u"Kept", u"", u"", {}}},
        {"Latin1AndUtf16",
         Id3v2(3).Text("TIT2", u"Caf\u00E9", 0).Text("TPE1", u"\u0416", 1).Bytes(),
         ID3_OK,
         {u"Caf\u00E9", u"\u0416", u"", u"", {}}},
        {"UnknownEncodingIsEmpty",
         Id3v2(3).Frame("TIT2", "\x05x").Bytes(),
         ID3_OK,
         {u"", u"", u"", u"", {}}},
        // What ffmpeg writes by default: 2.4 with UTF-8 texts. 201 bytes of data: bytes
        // 5 to 7 of the sync-safe size would read as 329.
        {"Version24Utf8AndSyncSafeSizes",
         Id3v2(4).Text("TIT2", u"Caf\u00E9", 3)
                 .Text("TALB", std::u16string(200, u'x'), 0)
                 .Text("TPE1", u"After", 3)
                 .Bytes() +
             audio,
         ID3_OK,
         {u"Caf\u00E9", u"After", std::u16string(200, u'x'), u"", {}}},
        // Plain sizes in 2.4, as some taggers write them: the first cannot be sync-safe,
        // the second could but would end inside its text.
        {"Version24PlainFrameSizes",
         Id3v2(4).PlainFrameSizes()
                 .Text("TIT2", std::u16string(199, u'x'))
                 .Text("TALB", std::u16string(255, u'y'))
                 .Text("TPE1", u"After")
                 .Padding(16)
                 .Bytes() +
             audio,
         ID3_OK,
         {std::u16string(199, u'x'), u"After", std::u16string(255, u'y'), u"", {}}},
        {"Utf16Encodings",
         Id3v2(3)
             .Frame("TIT2", std::string("\x01\xFE\xFF", 3) + Utf16Be(u"\u00C4rger"))
             .Text("TPE1", u"\u00C5sa", 2)
             .Text("TALB", u"\u0416", 1)
             .Bytes(),
         ID3_OK,
         {u"\u00C4rger", u"\u00C5sa", u"\u0416", u"", {}}},
        // Without a byte-order mark the text starts at once; little-endian unless it
        // plainly is big-endian.
        {"Utf16WithoutMark",
         Id3v2(3)
             .Frame("TIT2", "\x01" + Utf16Le(u"Title"))
             .Frame("TPE1", "\x01" + Utf16Be(u"\u00C4rger"))
             .Frame("TALB", "\x01" + Utf16Le(u"\u65E5\u672C"))
             .Bytes(),
         ID3_OK,
         {u"Title", u"\u00C4rger", u"\u65E5\u672C", u"", {}}},
        {"Version23WholeTagUnsynchronised",
         Id3v2(3)
             .Unsynchronised()
             .Text("TIT2", u"\u00FF\u00FF")
             .Text("TPE1", u"\u00C4rger", 1)
             .Bytes(),
         ID3_OK,
         {u"\u00FF\u00FF", u"\u00C4rger", u"", u"", {}}},
        {"Version24FrameUnsynchronised",
         Id3v2(4)
             .Frame("TIT2", SyncSafe(13) + Unsynchronise(TextData(1, u"\u00C4rger")), 0x03)
             .Frame("TPE1", Unsynchronise(TextData(0, u"\u00FF\u00FF")), 0x02)
             .Bytes(),
         ID3_OK,
         {u"\u00C4rger", u"\u00FF\u00FF", u"", u"", {}}},
        {"ShortDataIsEmpty",
         Id3v2(3).Frame("TIT2", std::string("\0", 1)).Bytes(),
         ID3_OK,
         {u"", u"", u"", u"", {}}},
        {"NoTags", audio, ID3_E_NO_TAG, {}},
        {"EmptyFile", "", ID3_E_NO_TAG, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = OpenBytes(c.file);
        EXPECT_EQ(opened.result, c.result);
        // Compares optionals, so an empty string where an unset value is expected fails, and the
        // other way round.
        EXPECT_EQ(opened.values, c.expected);
    }
}

// One manager goes through the whole sequence, so the order matters: first the calls that fail,
// then a successful Open, then Clear.
TEST(ID3Mng, ResultCodes) {
    MemoryFileSource files;
    files.AddFile(u"\\a.aac", Id3v1("x"));
    files.AddFolder(u"\\folder.aac");
    const FileAccessTable table = MakeFileAccessTable(files);
    CID3Mng manager;
    EXPECT_EQ(manager.Open(u"", &table), ID3_E_ARGUMENT);
    EXPECT_EQ(manager.Open(u"\\a.aac", nullptr), ID3_E_ARGUMENT);
    FileAccessTable incomplete = table;
    // The path names a file that opens further down, so the argument error can come from nothing
    // but the missing function in the table.
    incomplete.size = nullptr;
    EXPECT_EQ(manager.Open(u"\\a.aac", &incomplete), ID3_E_ARGUMENT);
    EXPECT_EQ(manager.Open(u"\\missing.aac", &table), ID3_E_OPEN_FAILED);
    EXPECT_EQ(manager.Open(u"\\folder.aac", &table), ID3_E_OPEN_FAILED);
    std::u16string value;
    // No Open has succeeded yet, so a known id is reported as absent rather than as unknown.
    EXPECT_EQ(manager.GetValue(TAG_TITLE, &value), ID3_E_VALUE_ABSENT);

    // Stops the test on failure, as the checks below need the loaded tag.
    ASSERT_EQ(manager.Open(u"\\a.aac", &table), ID3_OK);
    EXPECT_EQ(manager.GetValue(TAG_TITLE, &value), ID3_OK);
    EXPECT_EQ(value, u"x");
    // Absent and unknown are different answers: the composer is an id the manager knows but this
    // ID3v1 tag cannot supply, while the id on the next line is not one of its values at all.
    EXPECT_EQ(manager.GetValue(TAG_COMPOSER, &value), ID3_E_VALUE_ABSENT);
    EXPECT_EQ(manager.GetValue(0x60000005, &value), ID3_E_UNKNOWN_VALUE);
    // Clear takes the manager back to the state before the first successful Open: the title just
    // read is gone.
    manager.Clear();
    EXPECT_EQ(manager.GetValue(TAG_TITLE, &value), ID3_E_VALUE_ABSENT);
}

// The same file through both readers, where users see them differ.
TEST(ReaderDifferences, SameFileBothReaders) {
    const std::string audio = Audio(32);
    // Some rows differ because of the merge: with "A" in ID3v2 and "Abc" in ID3v1 the MP3 reader
    // keeps any ID3v2 text that is not empty, while the manager takes the longer one. The 2.2
    // title is longer than the ID3v1 title and still loses in the manager, which shows that the
    // manager does not use the 2.2 tag. Other rows, such as "(17)", pin forms on which both
    // readers agree.
    const struct {
        const char* name;
        std::string file;
        // A plain string: this reader has no separate state for a value that is missing.
        std::u16string Mp3TagValues::*mp3Field;
        std::u16string mp3;
        Opt ID3Values::*managerField;
        std::u16string manager;
    } cases[] = {
        {"ShortV2AgainstLongerV1", Id3v2(3).Text("TIT2", u"A").Bytes() + audio + Id3v1("Abc"),
         &Mp3TagValues::title, u"A", &ID3Values::title, u"Abc"},
        {"Version22", Id3v2(2).Text("TT2", u"v2.2 title").Bytes() + audio + Id3v1("v1 title"),
         &Mp3TagValues::title, u"v2.2 title", &ID3Values::title, u"v1 title"},
        {"GenreNumber", Id3v2(3).Text("TCON", u"(17)").Bytes(), &Mp3TagValues::genre, u"Rock",
         &ID3Values::genre, u"Rock"},
        {"GenreNumberAndText", Id3v2(3).Text("TCON", u"(17)Rock & Roll").Bytes(),
         &Mp3TagValues::genre, u"Rock", &ID3Values::genre, u"Rock"},
        {"GenreRemix", Id3v2(3).Text("TCON", u"(RX)").Bytes(), &Mp3TagValues::genre, u"Remix",
         &ID3Values::genre, u"(RX)"},
        {"GenreAboveList", Id3v2(3).Text("TCON", u"(200)").Bytes(), &Mp3TagValues::genre, u"(200)",
         &ID3Values::genre, u"(200)"},
        {"GenreDecade", Id3v2(3).Text("TCON", u"Pop (80s)").Bytes(), &Mp3TagValues::genre,
         u"Pop (80s)", &ID3Values::genre, u"Pop (80s)"},
        {"GenreSpelling", Id3v2(3).Text("TCON", u"(144)").Bytes(), &Mp3TagValues::genre,
         u"Thrash Metal", &ID3Values::genre, u"Trash Metal"},
        {"V1Genre255", audio + Id3v1("t", "", "", 255), &Mp3TagValues::genre, u"",
         &ID3Values::genre, u"Other"},
        {"V1Genre71", audio + Id3v1("t", "", "", 71), &Mp3TagValues::genre, u"Lo-Fi",
         &ID3Values::genre, u"Lo-Fi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(u"\\f", c.file);
        EXPECT_EQ(CMp3TagReader::Read(u"\\f", MakeFileAccessTable(files)).*(c.mp3Field), c.mp3);
        const Opened opened = OpenBytes(c.file);
        // A failure here leaves the whole test, so later rows do not run either.
        ASSERT_EQ(opened.result, ID3_OK);
        // An unset value is unequal to any string, even an empty one, so the manager must really
        // supply the field.
        EXPECT_EQ(opened.values.*(c.managerField), c.manager);
    }
}

// The album artist, track, disc and year: the manager reads them as the MP3 reader does.
TEST(ReaderAgreement, AlbumFields) {
    const std::string audio = Audio(32);
    const struct {
        const char* name;
        std::string file;
        std::array<std::u16string, 4> expected;  // album artist, track, disc, year
    } cases[] = {
        {"Version23",
         Id3v2(3).Text("TPE2", u"Crew")
                 .Text("TRCK", u"07/10")
                 .Text("TPOS", u"2")
                 .Text("TYER", u"2011")
                 .Bytes() +
             audio,
         {u"Crew", u"07/10", u"2", u"2011"}},
        {"Version24RecordingTimeAndSeveralAlbumArtists",
         Id3v2(4).Frame("TPE2", std::string("\3A\0B\0", 5)).Text("TDRC", u"2003-05-01").Bytes(),
         {u"A / B", u"", u"", u"2003-05-01"}},
        {"Version11TrackAndYear",
         audio + Version11(Id3v1("T"), "1984", 7),
         {u"", u"7", u"", u"1984"}},
        {"Id3v2BeforeId3v1",
         Id3v2(3).Text("TRCK", u"5").Text("TYER", u"2001").Bytes() + audio +
             Version11(Id3v1("T"), "1984", 7),
         {u"", u"5", u"", u"2001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(u"\\f", c.file);
        const Mp3TagValues mp3 = CMp3TagReader::Read(u"\\f", MakeFileAccessTable(files));
        // The extra parentheses keep the commas of the array inside a single macro argument.
        EXPECT_EQ((std::array{mp3.albumArtist, mp3.track, mp3.disc, mp3.year}), c.expected);
        const Opened opened = OpenBytes(c.file);
        ASSERT_EQ(opened.result, ID3_OK);
        const ID3Values& v = opened.values;
        // The manager leaves missing values unset where the MP3 reader gives empty strings;
        // value_or maps the first to the second, so one expected array serves both.
        EXPECT_EQ((std::array{v.albumArtist.value_or(u""), v.track.value_or(u""),
                              v.disc.value_or(u""), v.year.value_or(u"")}),
                  c.expected);
    }
}

}  // namespace
}  // namespace melodeck
