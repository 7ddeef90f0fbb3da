// ReadMediaInfo and GetMediaType: types by extension, results by type, trimming, cuts and
// the title taken from the file name.
#include "mediainfo/MediaInfo.h"

#include <gtest/gtest.h>

#include "FormatFixtures.h"
#include "Printers.h"
#include "mediainfo/MemoryFileSource.h"

namespace melodeck {
namespace {

using namespace fixtures;

// The extension is what follows the last dot, compared without regard to case and as a whole:
// "song.mp3.bak", "song.mp" and "song.mp33" have no type. A dot in a folder name does not count
// for a file without one. Neither a backslash nor a name before the dot is needed, as "x.Wma" and
// ".mp3" show.
TEST(GetMediaType, ByExtension) {
    const struct {
        std::u16string path;
        // Zero stands for no known type.
        uint32_t type;
    } cases[] = {
        {u"\\a\\song.mp3", MEDIA_MP3},
        {u"\\a\\Song.MP3", MEDIA_MP3},
        {u"x.Wma", MEDIA_WMA},
        {u"\\x.aac", MEDIA_AAC},
        {u"\\list.ASX", MEDIA_ASX},
        {u"\\song.mp3.bak", 0},
        {u"\\My.Music\\song", 0},
        {u"\\no dot", 0},
        {u"", 0},
        {u".mp3", MEDIA_MP3},
        {u"\\song.mp", 0},
        {u"\\song.mp33", 0},
        {u"\\a.flac", MEDIA_FLAC},
        {u"\\a.OGG", MEDIA_OGG},
        {u"\\a.oga", MEDIA_OGG},
        {u"\\a.opus", MEDIA_OPUS},
        {u"\\a.m4a", MEDIA_MP4},
        {u"\\a.mp4", MEDIA_MP4},
        {u"\\Playlists\\a.m3u", MEDIA_M3U},
        {u"\\Playlists\\a.M3U8", MEDIA_M3U8},
        {u"\\Playlists\\a.Pls", MEDIA_PLS},
        {u"\\Playlists\\a.xspf", MEDIA_XSPF},
        {u"\\Playlists\\a.m3u8x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::ToUtf8(c.path));
        EXPECT_EQ(GetMediaType(c.path), c.type);
    }
    // Compared with a literal, so a change to the bits of the mask is noticed here.
    EXPECT_EQ(MEDIA_SONG_MASK, 0x0111u);
}

// Files whose extension lies are read as what their first bytes show, where the
// extension's reader finds nothing.
TEST(ReadMediaInfo, TypeFromTheContent) {
    const std::string mp3 = Id3v2(3).Text("TIT2", u"Mp3 title").Bytes() + Audio(40);
    // The escape ends after A9, because "n" is not a hexadecimal digit; the name of the item is
    // therefore four bytes long.
    const std::string m4a = mp4::File(mp4::Item("\xA9nam", {"M4a title"}));
    const std::string flacFile =
        flac::File({flac::Block(flac::kComment, vorbis::Comment({"TITLE=Flac title"}), true)});
    const std::string opus =
        ogg::Stream({ogg::OpusHead(), ogg::OpusTags(vorbis::Comment({"TITLE=Opus title"}))});
    const std::string wma = asf::Header({asf::Content({asf::Wide(u"Wma title")})});
    // The damaged WMA row holds 20 bytes: enough for the 16-byte identifier at the start of an ASF
    // file, too few for its 30-byte header. The content is recognised, its reader finds nothing,
    // and result and type stay those of the .mp3 extension. The title "s" in the last rows is the
    // file name without its extension.
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        int result;
        std::u16string title;
        // The type of the reader that supplied the tags, which need not be the one that
        // GetMediaType gives for the path.
        uint32_t type;
    } cases[] = {
        {"M4aNamedMp3", u"\\a\\s.mp3", m4a, 1, u"M4a title", MEDIA_MP4},
        {"Mp3NamedWma", u"\\a\\s.wma", mp3, 1, u"Mp3 title", MEDIA_MP3},
        {"Mp3NamedM4a", u"\\a\\s.m4a", mp3, 1, u"Mp3 title", MEDIA_MP3},
        {"FlacNamedOgg", u"\\a\\s.ogg", flacFile, 1, u"Flac title", MEDIA_FLAC},
        {"OpusNamedFlac", u"\\a\\s.flac", opus, 1, u"Opus title", MEDIA_OPUS},
        {"WmaNamedOpus", u"\\a\\s.opus", wma, 1, u"Wma title", MEDIA_WMA},
        // MP3 and AAC are both read through ID3: a frame sync does not switch them.
        {"Mp3FramesNamedAac", u"\\a\\s.aac", Audio(300), 0, u"s", MEDIA_AAC},
        // A reader of the content that finds nothing leaves the extension's result.
        {"DamagedWmaNamedMp3", u"\\a\\s.mp3", wma.substr(0, 20), 1, u"s", MEDIA_MP3},
        {"UnknownContent", u"\\a\\s.m4a", std::string(64, 'z'), 0, u"s", MEDIA_MP4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(c.path, c.file);
        SongInfo info;
        EXPECT_EQ(ReadMediaInfo(c.path, &info, files), c.result);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.type, c.type);
    }
}

// Takes the album before the artist, unlike the value structs of the tag readers, so swapped
// arguments compile without complaint. It covers six fields; album artist, track, disc and year
// keep their defaults. For the texts {} and u"" mean the same here.
SongInfo Info(std::u16string title, std::u16string album, std::u16string artist,
              std::u16string genre, std::u16string composer, uint32_t type) {
    return {std::move(title), std::move(album),    std::move(artist),
            std::move(genre), std::move(composer), type};
}

// What the result means depends on the type. MP3 gives 1 even for an empty file or one without
// tags, AAC gives 1 when ID3 tags are found, and WMA gives 0 at 29 bytes but 1 at 100 bytes that
// are not ASF at all. Playlists and other types give 0, yet their title and type are filled in.
TEST(ReadMediaInfo, ResultsByType) {
    // Longer than the limit of 259 units, so that the cut can be seen.
    const std::u16string longValue(400, u'v');
    // Trimming differs by type: MP3 values lose blanks, tabs, line ends and no-break spaces, and a
    // blank title gives way to the file name. An AAC title " T " stays as it is, though the album
    // artist " Band " is trimmed. The file name title runs from the last backslash to the last
    // dot, so "song.mp3" without a backslash yields an empty one.
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        int result;
        SongInfo expected;
    } cases[] = {
        {"Mp3WithoutTags", u"\\Music\\My Song.mp3", Audio(100), 1,
         Info(u"My Song", {}, {}, {}, {}, MEDIA_MP3)},
        {"Mp3ValuesTrimmed", u"\\a\\s.mp3",
         Id3v2(3).Text("TIT2", u"  Title\u00A0").Text("TPE1", u"\tArtist\r\n").Bytes() +
             Id3v1("", "", "  Album  ", 13),
         1, Info(u"Title", u"Album", u"Artist", u"Pop", {}, MEDIA_MP3)},
        // Names of host files that are not plain text: the title shows the bytes as
        // the code page reads them, and a backslash as itself.
        {"TitleFromLatin1FileName", u"\\a\\Caf\uF7E9 \uF793Live\uF794.mp3", Audio(10), 1,
         Info(u"Caf\u00E9 \u201CLive\u201D", {}, {}, {}, {}, MEDIA_MP3)},
        {"TitleFromFileNameWithBackslash", u"\\a\\AC\uF75CDC - Back.aac", Audio(10), 0,
         Info(u"AC\\DC - Back", {}, {}, {}, {}, MEDIA_AAC)},
        {"Mp3BlankTitleFallsBackToFileName", u"\\a\\Name.mp3",
         Id3v2(3).Text("TIT2", u"   ").Bytes(), 1, Info(u"Name", {}, {}, {}, {}, MEDIA_MP3)},
        {"Mp3LongValueCut", u"\\a\\s.mp3", Id3v2(3).Text("TPE1", longValue, 1).Bytes(), 1,
         Info(u"s", {}, longValue.substr(0, 259), {}, {}, MEDIA_MP3)},
        // 258 letters and an emoji: the cut at 259 units leaves out the whole pair.
        {"CutKeepsSurrogatePairsWhole", u"\\a\\s.mp3",
         Id3v2(4).Text("TIT2", std::u16string(258, u'x') + u"\U0001F3B5", 3).Bytes(), 1,
         Info(std::u16string(258, u'x'), {}, {}, {}, {}, MEDIA_MP3)},
        {"AacId3v24Utf8", u"\\a\\t.aac",
         Id3v2(4).Text("TIT2", u"Caf\u00E9", 3).Text("TPE1", u"\u00C4rger", 3).Bytes() + Audio(10),
         1, Info(u"Caf\u00E9", u"", u"\u00C4rger", u"", {}, MEDIA_AAC)},
        {"AacWithoutId3", u"\\a\\Tune.aac", Audio(300), 0,
         Info(u"Tune", {}, {}, {}, {}, MEDIA_AAC)},
        {"AacValuesNotTrimmed", u"\\a\\t.aac",
         Id3v2(3).Text("TIT2", u" T ").Text("TCOM", u"C").Bytes() + Audio(10), 1,
         Info(u" T ", u"", u"", u"", u"C", MEDIA_AAC)},
        {"AacEmptyTitleFallsBack", u"\\a\\t.aac", Id3v2(3).Text("TCOM", u"C").Bytes(), 1,
         Info(u"t", u"", u"", u"", u"C", MEDIA_AAC)},
        {"AacAlbumFields", u"\\a\\t.aac",
         Id3v2(3).Text("TPE2", u" Band ")
                 .Text("TRCK", u"3/12")
                 .Text("TPOS", u"1/2")
                 .Text("TYER", u"1999")
                 .Bytes() +
             Audio(10),
         1,
         [] {
             // Starts from the six fields that Info can set; the four album fields have to be
             // added one by one.
             SongInfo info = Info(u"t", u"", u"", u"", {}, MEDIA_AAC);
             info.albumArtist = u"Band";
             // Track and disc are numbers in SongInfo: "3/12" gives 3 and "1/2" gives 1, the part
             // before the slash.
             info.track = 3;
             info.disc = 1;
             info.year = 1999;
             return info;
         }()},
        {"WmaNotAsf", u"\\a\\Clip.wma", std::string(100, 'z'), 1,
         Info(u"Clip", {}, {}, {}, {}, MEDIA_WMA)},
        {"WmaTooShort", u"\\a\\Clip.wma", std::string(29, 'z'), 0,
         Info(u"Clip", {}, {}, {}, {}, MEDIA_WMA)},
        {"WmaLongTitle", u"\\a\\Clip.wma",
         asf::Header({asf::Content({std::string(300, 't'), asf::Wide(u"Author")})}), 1,
         Info(u"Clip", {}, u"Author", {}, {}, MEDIA_WMA)},
        {"WmaTags", u"\\a\\Clip.wma",
         asf::Header({asf::Content({asf::Wide(u"T"), asf::Wide(u"A")}),
                      asf::Extended({{asf::Wide(u"WM/AlbumTitle"), 0, asf::Wide(u"B")}})}),
         1, Info(u"T", u"B", u"A", {}, {}, MEDIA_WMA)},
        {"OnlyExtension", u"\\.mp3", Audio(10), 1, Info({}, {}, {}, {}, {}, MEDIA_MP3)},
        {"NoBackslash", u"song.mp3", Audio(10), 1, Info({}, {}, {}, {}, {}, MEDIA_MP3)},
        {"Playlist", u"\\a\\List.asx", "<asx/>", 0, Info(u"List", {}, {}, {}, {}, MEDIA_ASX)},
        {"OtherType", u"\\a\\notes.txt", "x", 0, Info(u"notes", {}, {}, {}, {}, 0)},
        {"ZeroLengthMp3", u"\\a\\empty.mp3", "", 1, Info(u"empty", {}, {}, {}, {}, MEDIA_MP3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSource files;
        files.AddFile(c.path, c.file);
        // Filled with old values, so a field that ReadMediaInfo fails to reset shows up in the
        // comparison below.
        SongInfo info = Info(u"old", u"old", u"old", u"old", u"old", 0xFFFF);
        EXPECT_EQ(ReadMediaInfo(c.path, &info, files), c.result);
        EXPECT_EQ(info, c.expected);
    }
}

// A result of 0 alone does not tell whether info was written: a playlist gives 0 with a title and
// a type, a missing file gives 0 and changes nothing.
TEST(ReadMediaInfo, MissingFileLeavesInfoUntouched) {
    MemoryFileSource files;
    // Values that the path could not produce, so any write to these fields is noticed.
    SongInfo info = Info(u"keep", u"keep", u"keep", u"keep", u"keep", 7);
    const SongInfo before = info;
    EXPECT_EQ(ReadMediaInfo(u"\\a\\gone.mp3", &info, files), 0);
    EXPECT_EQ(info, before);
}

// A folder gives the same results as a song file without readable data: 1 for .mp3, 0 for .wma and
// .aac.
TEST(ReadMediaInfo, FoldersNamedLikeSongs) {
    MemoryFileSource files;
    for (const char16_t* path : {u"\\f\\Album.mp3", u"\\f\\Album.wma", u"\\f\\Album.aac"}) {
        files.AddFolder(path);
    }
    SongInfo info;
    EXPECT_EQ(ReadMediaInfo(u"\\f\\Album.mp3", &info, files), 1);
    // Checked before the next call, which reuses the same info.
    EXPECT_EQ(info, Info(u"Album", {}, {}, {}, {}, MEDIA_MP3));
    EXPECT_EQ(ReadMediaInfo(u"\\f\\Album.wma", &info, files), 0);
    EXPECT_EQ(ReadMediaInfo(u"\\f\\Album.aac", &info, files), 0);
    // The title is the name without its extension even though the last result was 0.
    EXPECT_EQ(info.title, u"Album");
}

}  // namespace
}  // namespace melodeck
