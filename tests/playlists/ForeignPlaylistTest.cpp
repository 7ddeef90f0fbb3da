// Other programs' playlists: the M3U, PLS and XSPF parsers on byte-exact fixtures, where
// each location points, and the whole read through a device file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TempDir.h"
#include "mediainfo/MediaType.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playlists/AsxReader.h"
#include "playlists/ForeignPlaylistReader.h"
#include "playlists/M3uReader.h"
#include "playlists/PlaylistLocation.h"
#include "playlists/PlsReader.h"
#include "playlists/XspfReader.h"

namespace melodeck {
namespace {

using Locations = std::vector<std::string>;

// One input for a parser and what must come out. The locations are raw bytes in playlist order,
// not yet decoded to a character set or resolved to a path.
struct ParseCase {
    const char* name;
    std::string bytes;
    Locations locations;
    // True only for input that begins with the bytes EF BB BF; the mark itself must not show up in
    // the first location.
    bool utf8Mark = false;
};

// Runs one parser over its table. `cut` must stay false throughout: it reports entries left out
// because of the limit, not a file that ends in the middle of a tag, which the XSPF table also
// contains.
void ExpectParses(const std::function<PlaylistLocations(std::string_view)>& parse,
                  const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaylistLocations read = parse(c.bytes);
        EXPECT_EQ(read.locations, c.locations);
        EXPECT_EQ(read.utf8Mark, c.utf8Mark);
        EXPECT_FALSE(read.cut);
    }
}

// LF, CR LF and a lone CR each end a line, and the last line needs no ending. Blanks around a line
// go first, so an indented "#EXTINF" is still a comment, while the # in "Track #1.mp3" is part of
// the name. Bytes are not converted here: E9 stays E9, because the parser can't know the encoding.
TEST(M3uReader, Lines) {
    ExpectParses(ParseM3u,
                 {
                     {"plain, LF", "a.mp3\nsub/b.mp3\n", {"a.mp3", "sub/b.mp3"}},
                     {"extended, CR LF",
                      "#EXTM3U\r\n#EXTINF:201,Artist - Title\r\n/music/a.mp3\r\n",
                      {"/music/a.mp3"}},
                     {"CR only, blanks and empty lines",
                      "  a.mp3 \r\r\t b.mp3\t\rc.mp3",
                      {"a.mp3", "b.mp3", "c.mp3"}},
                     {"UTF-8 mark", "\xEF\xBB\xBF#EXTM3U\nc\xC3\xA9.mp3", {"c\xC3\xA9.mp3"}, true},
                     {"Latin-1 bytes kept as they are", "caf\xE9.mp3\n", {"caf\xE9.mp3"}},
                     {"comments anywhere, a # inside a line stays",
                      "# saved by a player\nTrack #1.mp3\n  #EXTINF:-1,x\nhttp://radio/s\n",
                      {"Track #1.mp3", "http://radio/s"}},
                     {"only the header", "#EXTM3U\n", {}},
                     {"empty", "", {}},
                 });
}

// Entries are sorted by the value of the number, so File10 comes after file2, and equal numbers
// keep their order in the file. The value starts after the first "=", which makes "File1=a=b.mp3"
// give "a=b.mp3". The twenty-digit number must not wrap round to a small one, or z.mp3 would come
// before a.mp3. The [playlist] header is not required.
TEST(PlsReader, FileKeysInNumberOrder) {
    ExpectParses(ParsePls,
                 {
                     {"standard",
                      "[playlist]\nFile1=a.mp3\nTitle1=A\nLength1=100\nFile2=b.mp3\n"
                      "NumberOfEntries=2\nVersion=2\n",
                      {"a.mp3", "b.mp3"}},
                     {"by number, keys in any case",
                      "[playlist]\nFile10=j.mp3\nfile2=b.mp3\n FILE1 = a.mp3 \n",
                      {"a.mp3", "b.mp3", "j.mp3"}},
                     {"one number twice keeps file order, other keys and empty values skipped",
                      "File=x\nFileX1=y\nFile3=\nTitle1=File1=no\nFile1=a=b.mp3\nFile1=c.mp3",
                      {"a=b.mp3", "c.mp3"}},
                     {"a number too long for 32 bits sorts last",
                      "File99999999999999999999=z.mp3\r\nFile1=a.mp3\r\n",
                      {"a.mp3", "z.mp3"}},
                     {"UTF-8 mark, CR LF",
                      "\xEF\xBB\xBF[playlist]\r\nFile1=c\xC3\xA9.mp3\r\n",
                      {"c\xC3\xA9.mp3"},
                      true},
                 });
}

// Only a location inside a track inside the track list counts, and of those the first that isn't
// blank. Element names are compared without prefix or case. &#233; and &#xE9; both become the
// UTF-8 bytes C3 A9, while an unknown entity and &#0; stay as written. CDATA is taken literally,
// so "&amp;" survives there. The ">" in a="x>y" must not end the tag. A location whose end tag is
// missing is dropped, but the tracks before it are kept.
TEST(XspfReader, FirstLocationOfEachTrack) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
        "  <location>http://example.org/this-list.xspf</location>\n";
    ExpectParses(
        ParseXspf,
        {
            {"standard: the playlist's own location is no entry, a second one is an alternative",
             head + "  <trackList>\n"
                    "    <track><title>A</title><location>file:///m/a.mp3</location></track>\n"
                    "    <track>\n      <location>\n b.mp3 \n</location>\n"
                    "      <location>alternative.mp3</location>\n    </track>\n"
                    "  </trackList>\n</playlist>\n",
             {"file:///m/a.mp3", "b.mp3"}},
            {"entities, CDATA, comments, namespace prefixes, an empty first location",
             "<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList>"
             "<x:track><x:location>a&amp;b&#233;&#xE9;&#x1F3B5;&lt;&unknown;&#0;.mp3</x:location></"
             "x:track>"
             "<track><!-- <location>no.mp3</location> --><location><![CDATA[c&amp;d.mp3]]>"
             "</location></track>"
             "<track a=\"x>y\"><location/><location> </location><location>e.mp3</location>"
             "</track></x:trackList></x:playlist>",
             {"a&b\xC3\xA9\xC3\xA9\xF0\x9F\x8E\xB5<&unknown;&#0;.mp3", "c&amp;d.mp3", "e.mp3"}},
            {"tracks outside the track list, names in any case",
             "<playlist><track><location>out.mp3</location></track>"
             "<TRACKLIST><Track><LOCATION>in.mp3</LOCATION></Track></TRACKLIST>"
             "<track><location>after.mp3</location></track></playlist>",
             {"in.mp3"}},
            {"cut short: what was read before",
             "\xEF\xBB\xBF<playlist><trackList><track><location>a.mp3</location></track>"
             "<track><location>b.mp3",
             {"a.mp3"},
             true},
            {"a tag that never ends",
             "<trackList><track><location>a.mp3</location></track><track a=\"",
             {"a.mp3"}},
        });
}

// Every format takes as many entries as an ASX file, and says when it left more out.
TEST(ForeignPlaylistParsers, TakeTheAsxNumberOfEntries) {
    // The header line is no entry, so n lines of "a.mp3" make exactly n entries.
    const auto m3u = [](std::size_t n) {
        std::string s = "#EXTM3U\n";
        for (std::size_t i = 0; i < n; ++i) s += "a.mp3\n";
        return s;
    };
    const auto pls = [](std::size_t n) {
        std::string s = "[playlist]\n";
        // Numbers run from n down to 1, so that the order in the file is the reverse of the sorted
        // one.
        for (std::size_t i = n; i > 0; --i) s += "File" + std::to_string(i) + "=a.mp3\n";
        return s;
    };
    const auto xspf = [](std::size_t n) {
        std::string s = "<playlist><trackList>";
        for (std::size_t i = 0; i < n; ++i) s += "<track><location>a.mp3</location></track>";
        return s + "</trackList></playlist>";
    };
    const struct {
        const char* name;
        std::function<PlaylistLocations(std::string_view)> parse;
        std::function<std::string(std::size_t)> build;
    } formats[] = {{"m3u", ParseM3u, m3u}, {"pls", ParsePls, pls}, {"xspf", ParseXspf, xspf}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        // Exactly the limit is taken whole and isn't reported as cut; one entry more gives the
        // same number of locations with `cut` set. The pair catches a limit that is off by one in
        // either direction.
        const PlaylistLocations full = f.parse(f.build(kAsxMaxReferences));
        EXPECT_EQ(full.locations.size(), kAsxMaxReferences);
        EXPECT_FALSE(full.cut);
        const PlaylistLocations more = f.parse(f.build(kAsxMaxReferences + 1));
        EXPECT_EQ(more.locations.size(), kAsxMaxReferences);
        EXPECT_TRUE(more.cut);
    }
    // The PLS limit counts lines as they stand in the file, before the numbers sort them.
    EXPECT_EQ(ParsePls(pls(kAsxMaxReferences + 1)).locations.back(), "a.mp3");
}

TEST(PlaylistLocation, WhereEachLocationPoints) {
    using K = LocationKind;
    // Only the text of the locations is examined here, so this folder needn't exist.
    const std::string folder = "/home/u/Playlists";
    const struct {
        const char* location;
        // Whether a relative location is percent-decoded: "sub/a%20b.mp3" keeps its %20 when this
        // is false. A "file:" location is decoded either way. Broken escapes such as %zz and %4
        // stay as they are.
        bool uri;
        K kind;
        // Empty for Network and Outside. A relative host path is the folder and the location
        // joined, with ".." left in place. Plain backslashes in it become slashes, but one decoded
        // from %5C remains part of the name.
        std::string path;
    } cases[] = {
        {"/music/a.mp3", false, K::Host, "/music/a.mp3"},
        {"a.mp3", false, K::Host, folder + "/a.mp3"},
        {"..\\Music\\a b.mp3", false, K::Host, folder + "/../Music/a b.mp3"},
        {"sub/a%20b.mp3", false, K::Host, folder + "/sub/a%20b.mp3"},
        {"sub/a%20b%zz%4.mp3", true, K::Host, folder + "/sub/a b%zz%4.mp3"},
        {"Track #1.mp3", true, K::Host, folder + "/Track #1.mp3"},
        {"Live:2001.mp3", false, K::Host, folder + "/Live:2001.mp3"},
        {"file:///music/a%20b%C3%A9%5C.mp3", false, K::Host, "/music/a b\xC3\xA9\\.mp3"},
        {"FILE://localhost/music/a.mp3", false, K::Host, "/music/a.mp3"},
        {"file:/music/a.mp3", false, K::Host, "/music/a.mp3"},
        {"file://server/music/a.mp3", false, K::Network, ""},
        {"http://example.org/a.mp3", false, K::Network, ""},
        {"HTTPS://example.org/a.mp3", true, K::Network, ""},
        {"mms://example.org/stream", false, K::Network, ""},
        {"\\\\server\\share\\a.mp3", false, K::Network, ""},
        {"\\My Documents\\a.mp3", false, K::Device, "\\My Documents\\a.mp3"},
        {"\\Music/sub/a.mp3", false, K::Device, "\\Music\\sub\\a.mp3"},
        {"C:\\Music\\a.mp3", false, K::Outside, ""},
        {"c:/a.mp3", false, K::Outside, ""},
        {"file:///C:/Music/a.mp3", true, K::Outside, ""},
        {"file:a.mp3", false, K::Outside, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const PlaylistLocation at = ReadLocation(c.location, c.uri, folder);
        EXPECT_EQ(at.kind, c.kind);
        EXPECT_EQ(at.path, c.path);
    }
    // Without a folder a relative name has nothing to start from, so it ends up outside.
    EXPECT_EQ(ReadLocation("a.mp3", false, "").kind, K::Outside);
}

// The whole read: a device root with "\Playlists", the music folder mounted apart, a
// card and a host folder that no mount holds.
class ForeignPlaylistReadTest : public ::testing::Test {
  protected:
    // Places one file in each kind of location: under the device root, in the mounted music folder
    // (a UTF-8 name and one with the bare byte E9), on the card SD and in a folder no mount
    // covers. The last one exists on disk, so when it is counted as outside, that is because of
    // where it lies and not because it is missing.
    void SetUp() override {
        for (const char* file : {"root/My Documents/a.mp3", "music/Caf\xC3\xA9/\xC3\xA9.mp3",
                                 "music/old\xE9.mp3", "cards/SD/Music/c.mp3", "elsewhere/x.mp3"})
            dir_.Write(file, "x");
        DeviceLayoutOptions options;
        options.deviceRoot = host("root");
        options.cardsDirs = {host("cards")};
        // The music folder is beside the root, not in it, so its files get their device path only
        // through this mount.
        options.mounts = {{u"\\Music", host("music")}};
        options.configFile = dir_.Write("none.conf", "").string();
        std::string error;
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
    }
    std::string host(const std::string& relative) const { return dir_.str() + "/" + relative; }

    test::TempDir dir_;
    DeviceFileSystem files_;
};

// Each case goes from the playlist's bytes to device paths. In an .m3u the byte E9 leads to a
// UTF-8 name in one case and to a raw E9 name in another, so the text alone can't settle the
// encoding; the files present have to be consulted. A location with no file behind it still gives
// its path.
TEST_F(ForeignPlaylistReadTest, LocationsBecomeDevicePaths) {
    const std::u16string cafe = u"\\Music\\Caf\u00e9\\\u00e9.mp3";
    // A byte that isn't valid UTF-8 is kept as 0xF700 plus its value: E9 becomes U+F7E9.
    const std::u16string old = u"\\Music\\old\uF7E9.mp3";  // a Latin-1 host name
    const std::u16string a = u"\\My Documents\\a.mp3";
    const std::string music = host("music");
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::vector<std::u16string> references;
        // Counts locations that no device path reaches. In the network case five lines give one
        // reference and 2 here: the file in "elsewhere" and the C: path. The http address and the
        // \\server share are dropped without being counted.
        std::size_t outside = 0;
    } cases[] = {
        {".m3u in Latin-1 names a file named in UTF-8",
         "a.m3u",
         "#EXTM3U\n#EXTINF:1,x\n" + music + "/Caf\xE9/\xE9.mp3\n",
         {cafe}},
        {".m3u in Latin-1 names a file named in Latin-1", "a.m3u", music + "/old\xE9.mp3", {old}},
        {".m3u written in UTF-8", "a.m3u", music + "/Caf\xC3\xA9/\xC3\xA9.mp3", {cafe}},
        {".m3u with a UTF-8 mark",
         "a.m3u",
         "\xEF\xBB\xBF" + music + "/Caf\xC3\xA9/\xC3\xA9.mp3",
         {cafe}},
        {".m3u8 with a mark, relative", "a.m3u8", "\xEF\xBB\xBF../My Documents/a.mp3\r\n", {a}},
        {".m3u8 without one, a name that is not UTF-8", "a.m3u8", music + "/old\xE9.mp3", {old}},
        {"Windows separators", "a.m3u", "..\\My Documents\\.\\a.mp3\r\n", {a}},
        {"file URI, percent-decoded",
         "a.m3u8",
         "file://" + music + "/Caf%C3%A9/%C3%A9.mp3\nfile://localhost" + music + "/old%E9.mp3",
         {cafe, old}},
        {"a card's file by its host path and by its device path",
         "a.m3u",
         host("cards") + "/SD/Music/c.mp3\n\\SD\\Music\\c.mp3",
         {u"\\SD\\Music\\c.mp3", u"\\SD\\Music\\c.mp3"}},
        {"network left out, outside counted",
         "a.m3u8",
         "http://example.org/a.mp3\n" + host("elsewhere") + "/x.mp3\nC:\\Music\\a.mp3\n" +
             "\\\\server\\a.mp3\n../My Documents/a.mp3\n",
         {a},
         2},
        {"missing files are the caller's test",
         "a.m3u",
         "../My Documents/gone.mp3",
         {u"\\My Documents\\gone.mp3"}},
        {"PLS in Latin-1",
         "a.pls",
         "[playlist]\nFile2=../My Documents/a.mp3\nFile1=" + music + "/Caf\xE9/\xE9.mp3\n",
         {cafe, a}},
        {"XSPF",
         "a.xspf",
         "<playlist><trackList><track><location>file://" + music +
             "/Caf%C3%A9/%C3%A9.mp3</location></track><track><location>../My%20Documents/"
             "a.mp3</location></track></trackList></playlist>",
         {cafe, a}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The playlist lies one level below the root, so "../My Documents/a.mp3" resolves to "\My
        // Documents\a.mp3". Cases with the same file name overwrite each other's file.
        dir_.Write("root/Playlists/" + c.file, c.bytes);
        const std::u16string path = u"\\Playlists\\" + text::U(c.file);
        ForeignPlaylist read;
        // The media type comes from the extension, so the name in each case also selects the
        // parser.
        ASSERT_TRUE(ReadForeignPlaylist(files_, path, GetMediaType(path), &read));
        EXPECT_EQ(read.references, c.references);
        EXPECT_EQ(read.outside, c.outside);
        EXPECT_FALSE(read.cut);
    }
}

// Going over the byte limit is no failure: the read succeeds with what fits and sets `cut`. Only a
// file that can't be read or a type this reader doesn't handle returns false.
TEST_F(ForeignPlaylistReadTest, LimitsAndFailures) {
    // This line is 22 bytes long. The first case pads it with spaces to exactly the limit, and the
    // padding is a blank line that gives no entry. In the second case the repeated line starts 22
    // bytes past the limit, so it must not be taken.
    const std::string one = "../My Documents/a.mp3\n";
    const struct {
        const char* name;
        std::string bytes;
        std::size_t taken;
        bool cut;
    } cases[] = {
        {"at the byte limit", one + std::string(kAsxMaxBytes - one.size(), ' '), 1, false},
        {"more bytes", one + std::string(kAsxMaxBytes, ' ') + one, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("root/Playlists/big.m3u", c.bytes);
        ForeignPlaylist read;
        ASSERT_TRUE(ReadForeignPlaylist(files_, u"\\Playlists\\big.m3u", MEDIA_M3U, &read));
        EXPECT_EQ(read.references.size(), c.taken);
        EXPECT_EQ(read.cut, c.cut);
    }
    ForeignPlaylist read;
    EXPECT_FALSE(ReadForeignPlaylist(files_, u"\\Playlists\\none.m3u", MEDIA_M3U, &read));
    // The file from the loop is still there and readable, so it is the ASX type that makes this
    // call fail.
    EXPECT_FALSE(ReadForeignPlaylist(files_, u"\\Playlists\\big.m3u", MEDIA_ASX, &read));
}

}  // namespace
}  // namespace melodeck
