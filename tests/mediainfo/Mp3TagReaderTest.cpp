// The MP3 tag reader on byte-exact files: versions, encodings, genres, the ID3v1
// fallback and the ways a frame walk ends.
#include "mediainfo/Mp3TagReader.h"

#include <gtest/gtest.h>

#include "Printers.h"
#include "TagFixtures.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/Mp3TagV2.h"

namespace melodeck {
namespace {

using namespace fixtures;

// Puts the bytes into a file source of its own and returns what the reader makes of them. The
// reader reports no result code: a file without tags and one whose tag is ignored both come back
// as empty values, so the cases can tell them apart only by what the file holds.
Mp3TagValues ReadBytes(const std::string& bytes) {
    MemoryFileSource files;
    files.AddFile(u"\\song.mp3", bytes);
    return CMp3TagReader::Read(u"\\song.mp3", MakeFileAccessTable(files));
}

// One file and what the reader must find in it.
struct Case {
    const char* name;
    // The complete file, with ID3v2 at the front and ID3v1 in the last 128 bytes, where the reader
    // looks for them.
    std::string file;
    // In the order title, artist, album, genre, composer, album artist, track, disc, year. The
    // fields are plain strings, so {} stands for an empty text as well as for a missing one, and
    // trailing fields may be left out.
    Mp3TagValues expected;
};

// The rules differ from those of the tag manager in several places: a later frame replaces an
// earlier one, a frame of size zero is passed over instead of ending the walk, and ID3v1 fills a
// field just when ID3v2 left it empty, whatever the lengths. A change to one reader should not be
// copied to the other without looking at both tables.
std::vector<Case> Cases() {
    const std::string audio = Audio(64);
    // Sizes worth knowing before changing a row: the APIC frame ends at 10 + 10 + 65510 = 65530,
    // so the ten-byte header after it has six bytes before the window edge at 65536 and four
    // behind it. "Long title" takes 21 bytes with its header and is read although the tag claims
    // 12. The size FFFFFFFF must not wrap when it is added to a position: the walk ends there and
    // keeps the artist.
    return {
        {"NoTags", audio, {}},
        {"AllFiveFrames23",
         Id3v2(3).Text("TIT2", u"Title")
                 .Text("TPE1", u"Artist")
                 .Text("TALB", u"Album")
                 .Text("TCON", u"Jazz")
                 .Text("TCOM", u"Composer")
                 .Bytes() +
             audio,
         {u"Title", u"Artist", u"Album", u"Jazz", u"Composer"}},
        {"Version22ThreeCharacterIds",
         Id3v2(2)
             .Text("TT2", u"T")
             .Text("TP1", u"A")
             .Text("TAL", u"B")
             .Text("TCO", u"Pop")
             .Text("TCM", u"C")
             .Bytes(),
         {u"T", u"A", u"B", u"Pop", u"C"}},
        // 200 bytes: a plain 32-bit size field would read as 328.
        {"Version24SyncSafeFrameSize",
         Id3v2(4).Text("TIT2", std::u16string(199, u'x')).Text("TPE1", u"After").Bytes(),
         {std::u16string(199, u'x'), u"After", {}, {}, {}}},
        // Plain sizes in 2.4: 200 bytes (C8) cannot be sync-safe; 256 bytes (00 00 01 00)
        // could be, but would end inside the text, where the plain reading ends at the
        // next frame or at the padding.
        {"Version24PlainFrameSizes",
         Id3v2(4).PlainFrameSizes()
                 .Text("TIT2", std::u16string(199, u'x'))
                 .Text("TALB", std::u16string(255, u'y'))
                 .Text("TPE1", u"After")
                 .Text("TCOM", std::u16string(255, u'z'))
                 .Padding(16)
                 .Bytes() +
             audio,
         {std::u16string(199, u'x'),
          u"After",
          std::u16string(255, u'y'),
          {},
          std::u16string(255, u'z')}},
        {"Id3v2WinsUnlessEmpty",
         Id3v2(3).Text("TIT2", u"A").Text("TPE1", u"").Bytes() + audio +
             Id3v1("Abc", "V1 Artist", "V1 Album", 71),
         {u"A", u"V1 Artist", u"V1 Album", u"Lo-Fi", {}}},
        {"Id3v1Only",
         audio + Id3v1("Only v1", "X", "Y", 17),
         {u"Only v1", u"X", u"Y", u"Rock", {}}},
        {"Id3v1GenreAboveListIsEmpty", audio + Id3v1("T", "", "", 255), {u"T", {}, {}, {}, {}}},
        {"Id3v1Genre147", audio + Id3v1("T", "", "", 147), {u"T", {}, {}, u"Synthpop", {}}},
        {"LaterFrameWins",
         Id3v2(3).Text("TIT2", u"First").Text("TIT2", u"Second").Bytes(),
         {u"Second", {}, {}, {}, {}}},
        {"FrameIdsIgnoreCase", Id3v2(3).Text("tit2", u"lower").Bytes(), {u"lower", {}, {}, {}, {}}},
        {"ExtendedHeader23Size6",
         Id3v2(3).ExtendedHeader(Be32(6) + std::string(6, '\0')).Text("TIT2", u"After ext").Bytes(),
         {u"After ext", {}, {}, {}, {}}},
        {"ExtendedHeader24CountsItself",
         Id3v2(4)
             .ExtendedHeader(SyncSafe(6) + std::string("\x01\x00", 2))
             .Text("TIT2", u"After ext")
             .Bytes(),
         {u"After ext", {}, {}, {}, {}}},
        {"Version22CompressionIgnoresTag",
         Id3v2(2, 0x40).Text("TT2", u"Hidden").Bytes() + audio + Id3v1("V1"),
         {u"V1", {}, {}, {}, {}}},
        {"UnknownVersionIgnored",
         [] {
             // Builds a valid 2.3 tag first, so that the version is the one thing wrong with it.
             std::string t = Id3v2(3).Text("TIT2", u"v5").Bytes();
             // Byte 3 is the major version, right after the three letters "ID3".
             t[3] = 5;
             return t;
         }(),
         {}},
        {"ZeroTagSizeIgnored", Id3v2(3).TagSize(0).Text("TIT2", u"x").Bytes(), {}},
        {"PaddingEndsWalk",
         Id3v2(3).Text("TIT2", u"Kept").Padding(16).Text("TPE1", u"Inside padding").Bytes(),
         {u"Kept", {}, {}, {}, {}}},
        {"ZeroSizeFrameIsPassedOver",
         Id3v2(3).Frame("TPE1", "").Text("TIT2", u"Next").Bytes(),
         {u"Next", {}, {}, {}, {}}},
        {"FrameBeyondTagSizeReadAnyway",
         Id3v2(3).Text("TIT2", u"Long title").TagSize(12).Bytes(),
         {u"Long title", {}, {}, {}, {}}},
        {"FrameDataPastEndOfFile",
         Id3v2(3).Text("TPE1", u"Kept").RawFrame("TIT2", 1000, std::string("\0abc", 4)).Bytes(),
         {{}, u"Kept", {}, {}, {}}},
        {"FrameHeaderPastEndOfFile",
         Id3v2(3).Text("TPE1", u"Kept").Raw("TIT2\x00").TagSize(100).Bytes(),
         {{}, u"Kept", {}, {}, {}}},
        {"FourGigabyteFrameSize",
         Id3v2(3).Text("TPE1", u"Kept").RawFrame("TIT2", 0xFFFFFFFF, "\x00x").Bytes(),
         {{}, u"Kept", {}, {}, {}}},
        // Reads go through a 64 KiB window: a frame header across its edge, and a frame
        // larger than the window.
        {"FrameHeaderAcrossReadWindow",
         Id3v2(3).Frame("APIC", std::string(65510, 'p')).Text("TIT2", u"Across").Bytes(),
         {u"Across", {}, {}, {}, {}}},
        {"FrameLargerThanReadWindow",
         Id3v2(3).Text("TPE1", std::u16string(70000, u'a')).Text("TIT2", u"Next").Bytes() +
             Audio(10) + Id3v1("", "", "v1 album"),
         {u"Next", std::u16string(70000, u'a'), u"v1 album", {}, {}}},
        // Unsynchronisation: "\xFF\xFF" is stored as FF 00 FF, the mark FF FE as
        // FF 00 FE.
        {"Version23WholeTagUnsynchronised",
         Id3v2(3).Unsynchronised()
                 .Text("TIT2", u"\u00FF\u00FF")
                 .Text("TPE1", u"\u00C4rger", 1)
                 .Bytes() +
             audio,
         {u"\u00FF\u00FF", u"\u00C4rger", {}, {}, {}}},
        {"Version22WholeTagUnsynchronised",
         Id3v2(2).Unsynchronised().Text("TT2", u"\u00FF\u00FF").Text("TP1", u"After").Bytes(),
         {u"\u00FF\u00FF", u"After", {}, {}, {}}},
        {"Version24FrameUnsynchronised",
         Id3v2(4)
             .Frame("TIT2", Unsynchronise(TextData(1, u"\u00C4rger")), 0x02)
             .Text("TPE1", u"After")
             .Bytes(),
         {u"\u00C4rger", u"After", {}, {}, {}}},
        {"Version24DataLengthIndicator",
         Id3v2(4)
             .Frame("TIT2", SyncSafe(13) + Unsynchronise(TextData(1, u"\u00C4rger")), 0x03)
             .Frame("TPE1", SyncSafe(6) + TextData(3, u"After"), 0x01)
             .Bytes(),
         {u"\u00C4rger", u"After", {}, {}, {}}},
        {"Version24TagFlagCoversEveryFrame",
         Id3v2(4).Unsynchronised().Frame("TIT2", Unsynchronise(TextData(1, u"\u00C4rger"))).Bytes(),
         {u"\u00C4rger", {}, {}, {}, {}}},
        {"TextEndsAtFirstZero",
         Id3v2(3).Frame("TIT2", std::string("\0One\0Two", 8)).Bytes(),
         {u"One", {}, {}, {}, {}}},
        // 2.4 separates several values by the terminator: all are kept.
        {"Version24SeveralValues",
         Id3v2(4)
             .Frame("TPE1", std::string("\3A\0B\0", 5))
             .Frame("TCOM", std::string("\1\xFF\xFEX\0\0\0\xFF\xFEY\0", 11))
             .Frame("TALB", std::string("\1\xFF\xFEX\0\0\0Y\0", 9))
             .Bytes(),
         {{}, u"A / B", u"X / Y", {}, u"X / Y"}},
        {"AlbumArtistTrackDiscYear23",
         Id3v2(3).Text("TPE2", u"Band")
                 .Text("TRCK", u"3/12")
                 .Text("TPOS", u"1/2")
                 .Text("TYER", u"1999")
                 .Bytes() +
             audio,
         {{}, {}, {}, {}, {}, u"Band", u"3/12", u"1/2", u"1999"}},
        {"AlbumArtistTrackDiscYear22",
         Id3v2(2)
             .Text("TP2", u"Band")
             .Text("TRK", u"4")
             .Text("TPA", u"2")
             .Text("TYE", u"1987")
             .Bytes(),
         {{}, {}, {}, {}, {}, u"Band", u"4", u"2", u"1987"}},
        {"RecordingTime24",
         Id3v2(4).Text("TDRC", u"2003-05-01").Bytes(),
         {{}, {}, {}, {}, {}, {}, {}, {}, u"2003-05-01"}},
        // ID3v1.1: a zero before the comment's last byte, which is the track.
        {"Version11Track",
         audio +
             [] {
                 // A plain ID3v1 tag, changed in place below; its length has to stay at 128 bytes,
                 // as the reader finds it by counting back from the end of the file.
                 std::string t = Id3v1("T");
                 // The year field lies behind the marker and three texts of 30 bytes: 3 + 3 * 30 =
                 // 93.
                 t.replace(93, 4, "1984");
                 // Without this zero, bytes 125 and 126 would both belong to the comment and there
                 // would be no track.
                 t[125] = '\0';
                 // The number 7 itself; the character '7' would be track 55.
                 t[126] = '\x07';
                 return t;
             }(),
         {u"T", {}, {}, {}, {}, {}, u"7", {}, u"1984"}},
    };
}

TEST(Mp3TagReader, ReadsFiles) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Compares all nine fields, so a value that lands in the wrong field fails as well.
        EXPECT_EQ(ReadBytes(c.file), c.expected);
    }
}

TEST(Mp3TagReader, MissingFileGivesEmptyValues) {
    MemoryFileSource files;
    // The same outcome as for a file without tags; a caller cannot tell the two apart from the
    // values.
    EXPECT_EQ(CMp3TagReader::Read(u"\\none.mp3", MakeFileAccessTable(files)), Mp3TagValues{});
}

// The first byte of the data selects the encoding: 0 is code page 1252, 1 is UTF-16 with a
// byte-order mark, 2 is UTF-16 big-endian, 3 is UTF-8 and 4 is UTF-16 little-endian. Other numbers
// give an empty text, and so does UTF-16 data of odd length: "ab" with one byte too many is
// dropped as a whole, not shortened to "ab".
TEST(Mp3TagV2, DecodesEveryEncoding) {
    const struct {
        const char* name;
        // Texts that contain zero bytes are built with an explicit length, since a string made
        // from the bare literal would end at the first zero. In the first row the byte 80 tells
        // code page 1252 from Latin-1: it must become the euro sign, not a control character.
        std::string data;
        // With encoding 1 an unknown mark gives an empty text here, where the tag manager falls
        // back to guessing the byte order.
        std::u16string expected;
    } cases[] = {
        {"Ansi1252", std::string("\0Caf\xE9 \x80", 7), u"Caf\u00E9 \u20AC"},
        {"Utf16LittleEndianMark", TextData(1, u"K\u00F6ln"), u"K\u00F6ln"},
        {"Utf16BigEndianMark", std::string("\x01\xFE\xFF", 3) + Utf16Be(u"K\u00F6ln"),
         u"K\u00F6ln"},
        {"Utf16UnknownMark", std::string("\x01\x41\x00\x42\x00", 5), u""},
        {"Utf16OddLength", TextData(1, u"ab") + "x", u""},
        {"Utf16TooShort", std::string("\x01\xFF", 2), u""},
        {"Utf16MarkOnly", std::string("\x01\xFF\xFE", 3), u""},
        {"Utf16BigEndianNoMark", TextData(2, u"\u00C5sa"), u"\u00C5sa"},
        {"Utf16BigEndianOddLength", TextData(2, u"a") + "x", u""},
        {"Utf8", TextData(3, u"\u00DCber \u65E5\u672C"), u"\u00DCber \u65E5\u672C"},
        {"Utf16LittleEndianNoMark", TextData(4, u"\u0416"), u"\u0416"},
        {"UnknownEncoding", std::string("\x05text", 5), u""},
        {"EncodingByteOnly", std::string("\x00", 1), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seen as unsigned bytes, so that values such as E9 and FF do not turn negative. The
        // pointer stays valid through the call because the row owns the string.
        const auto* p = reinterpret_cast<const uint8_t*>(c.data.data());
        // The size is passed along with the pointer, as the data may hold zeros and has no
        // terminator to go by.
        EXPECT_EQ(CMp3TagV2::FrameText({p, c.data.size()}), c.expected);
    }
}

// A number in parentheses anywhere in the text names a genre and replaces the whole text: "Intro
// (9) outro" becomes "Metal". Blanks and a plus sign around the number are accepted, and the
// letters RX and CR work in either case.
TEST(Mp3TagV2, GenreForms) {
    // The list ends at 147, so "(147)" is translated and "(148)" stays as it is. The number must
    // fill the parentheses: "(80s)" is no reference, but in "(17)Pop (80s)" the 17 comes first and
    // gives "Rock". An opening parenthesis without a closing one after it, as in "(12" or ")(1",
    // leaves the text alone.
    const struct {
        std::u16string text;
        // Equal to text wherever the input is no reference that the list can resolve: it is handed
        // back unchanged, not emptied.
        std::u16string expected;
    } cases[] = {
        {u"(17)", u"Rock"},
        {u"(17)Rock & Roll", u"Rock"},
        {u"Intro (9) outro", u"Metal"},
        {u"( 5)", u"Funk"},
        {u"(RX)", u"Remix"},
        {u"(cr)", u"Cover"},
        // A number outside the list, or parentheses without a number, stay text.
        {u"(200)", u"(200)"},
        {u"(148)", u"(148)"},
        {u"(-1)", u"(-1)"},
        {u"(abc)", u"(abc)"},
        {u"Rock (Live)", u"Rock (Live)"},
        // Decades and other text that merely starts with digits.
        {u"Pop (80s)", u"Pop (80s)"},
        {u"Rock (70s)", u"Rock (70s)"},
        {u"Hip-Hop (90's)", u"Hip-Hop (90's)"},
        {u"Oldies (50s & 60s)", u"Oldies (50s & 60s)"},
        {u"(17)Pop (80s)", u"Rock"},
        {u"(+13 )", u"Pop"},
        {u"()", u"()"},
        {u"(147)", u"Synthpop"},
        {u"Techno", u"Techno"},
        {u")(1", u")(1"},
        {u"(12", u"(12"},
    };
    for (const auto& c : cases) {
        // Converted to UTF-8 because the trace message takes narrow text; the input itself serves
        // as the name of the case.
        SCOPED_TRACE(text::ToUtf8(c.text));
        EXPECT_EQ(CMp3TagV2::Genre(c.text), c.expected);
    }
}

}  // namespace
}  // namespace melodeck
