/*
 * Checks how playlist bytes become device paths and back, mainly through tables of named cases
 * whose name is printed when one fails. ParseOwnPlaylist turns bytes in several encodings into
 * entries, and SerializeOwnPlaylist must give bytes it can read back. ParseAsx also needs the
 * playlist's own path, because relative references start from that path's folder. ReadAsxFile
 * works from a file and reports whether it stopped at a limit.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/vfs/DeviceFileSystem.h"

#include "platform/text/Text.h"
#include "playlists/AsxReader.h"
#include "playlists/OwnPlaylistFormat.h"
#include "playlists/PathCanonicalizer.h"

namespace melodeck {
namespace {

std::string Le(std::u16string_view s) {
    return text::ToUtf16Le(s);
}

TEST(OwnPlaylistFormat, ReadingRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> entries;
    };
    // The line has 5 + 1100 = 1105 units. The first 1023 hold the backslash and the later dot that
    // make an entry, of which 511 units are kept; the other 82 are plain letters and yield
    // nothing.
    const std::u16string longLine = u"\\x\\a." + std::u16string(1100, u'a');
    const Case cases[] = {
        {"only the mark", "\xFF\xFE", {}},
        {"card path with CR LF",
         Le(u"\uFEFF\\Storage Card\\Music\\a.mp3\r\n"),
         {u"\\Storage Card\\Music\\a.mp3"}},
        {"no backslash or no dot after it", Le(u"readme\r\n\\x.y\\file\r\n"), {}},
        {"marks and CRs anywhere, last line without LF",
         Le(u"\\a\\b.m\uFEFFp3\n\\c\\d\r.mp3"),
         {u"\\a\\b.mp3", u"\\c\\d.mp3"}},
        // Cut after 1023 units and kept to 511; the rest (no backslash) is its own line.
        {"long line cut", Le(longLine + u"\r\n"), {longLine.substr(0, 511)}},
        {"odd byte dropped", Le(u"\\a\\b.mp3\n") + "x", {u"\\a\\b.mp3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseOwnPlaylist(c.bytes), c.entries) << c.name;
}

// Playlists other programs wrote: each encoding by its mark, or by what its bytes hold.
TEST(OwnPlaylistFormat, ReadsTheEncodingTheFileHas) {
    const std::u16string text = u"\\Music\\Caf\u00e9\\\u00c5 \u03a6.mp3\r\n\\b\\c.wma\r\n";
    const std::vector<std::u16string> entries{u"\\Music\\Caf\u00e9\\\u00c5 \u03a6.mp3",
                                              u"\\b\\c.wma"};
    std::string be;
    // High byte first turns U+FEFF into FE FF and U+03A6 into 03 A6. The case without a mark drops
    // the first two bytes again with substr(2).
    for (char16_t c : u"\uFEFF" + text) {
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    const std::string utf8 = text::ToUtf8(text);
    // Without a mark the parser has only the bytes to go by. In the 8-bit case E9 is followed by a
    // dot, which is not valid UTF-8, so E9 has to be read as the single character U+00E9.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> entries;
    } cases[] = {
        {"UTF-16LE with its mark", Le(u"\uFEFF" + text), entries},
        {"UTF-16LE without one", Le(text), entries},
        {"UTF-16BE with its mark", be, entries},
        {"UTF-16BE without one", be.substr(2), entries},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, entries},
        {"UTF-8 without one", utf8, entries},
        {"8-bit text", "\\a\\caf\xE9.mp3\n", {u"\\a\\caf\u00e9.mp3"}},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOwnPlaylist(c.bytes), c.entries) << c.name;
}

TEST(OwnPlaylistFormat, WritesMarkAndCrLfAndRoundTrips) {
    const std::vector<std::u16string> entries{u"\\Music\\\u00e9t\u00e9.mp3", u"\\b\\c.wma"};
    const std::string bytes = SerializeOwnPlaylist(entries);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The length 4 is given because the literal holds zero bytes: CR and LF take two bytes each.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
    EXPECT_EQ(ParseOwnPlaylist(bytes), entries);
    // A path holding a line break would come back as other lines: it is left out.
    EXPECT_EQ(ParseOwnPlaylist(SerializeOwnPlaylist({u"\\a\nb\\c.mp3", u"\\d\\e.mp3"})),
              (std::vector<std::u16string>{u"\\d\\e.mp3"}));
}

TEST(AsxReader, References) {
    const std::u16string playlist = u"\\My Documents\\Playlists\\list.asx";
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<std::u16string> refs;
    };
    const Case cases[] = {
        {"relative",
         "<asx>\n<Ref href=\"..\\My Music\\a.mp3\"/>\n",
         true,
         {u"\\My Documents\\My Music\\a.mp3"}},
        {"an absolute reference fails the file",
         "<Ref href=\"..\\My Music\\a.mp3\"/>\r\n<REF HREF=\"\\My Music\\b.mp3\"/>\r\n",
         false,
         {}},
        {"UTF-8 taken unchanged",
         "<?xml encoding=\"UTF-8\"?>\n<Ref href=\"\\My Music\\c\xC3\xA9.mp3\"/>",
         true,
         {u"\\My Music\\c\u00e9.mp3"}},
        {"lower case tag not taken", "<ref href=\"\\x.mp3\"/>", true, {}},
        {"broken quotes skipped",
         "<Ref href=\"..\\a.mp3/>\n<Ref href=\"..\\.\\b.mp3\"/>",
         true,
         {u"\\My Documents\\b.mp3"}},
        {"ANSI text", "<Ref href=\"..\\caf\xE9.mp3\"/>", true, {u"\\My Documents\\caf\u00e9.mp3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> refs;
        EXPECT_EQ(ParseAsx(c.bytes, playlist, &refs), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(refs, c.refs) << c.name;
        }
    }
}

TEST(AsxReader, ForeignFilesAreCutAtTheirLimits) {
    test::TempDir dir;
    DeviceLayoutOptions options;
    options.deviceRoot = dir.str();
    options.configFile = (dir.path() / "none.conf").string();
    std::string error;
    DeviceFileSystem files;
    files.Configure(options, &error);
    std::string refs;
    // The lines are all equal, so the first kAsxMaxReferences * one.size() bytes end exactly after
    // the last allowed reference. Repeats are counted one by one, not merged.
    for (std::size_t i = 0; i < kAsxMaxReferences + 10; ++i) refs += "<Ref href=\"..\\a.mp3\"/>\n";
    const std::string one = "<Ref href=\"..\\a.mp3\"/>\n";
    // Exactly at either limit nothing is cut. In the last case the second reference starts past
    // kAsxMaxBytes, so only the first is taken.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t taken;
        bool cut;
    } cases[] = {
        {"at the limit", refs.substr(0, kAsxMaxReferences * one.size()), kAsxMaxReferences, false},
        {"more references", refs, kAsxMaxReferences, true},
        {"at the byte limit", one + std::string(kAsxMaxBytes - one.size(), ' '), 1, false},
        {"more bytes", one + std::string(kAsxMaxBytes, ' ') + one, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("list.asx", c.bytes);
        std::vector<std::u16string> taken;
        // Starts as the wrong answer, so the check fails unless ReadAsxFile sets cut in both the
        // true and the false case.
        bool cut = !c.cut;
        ASSERT_TRUE(ReadAsxFile(files, u"\\list.asx", &taken, &cut));
        EXPECT_EQ(taken.size(), c.taken);
        EXPECT_EQ(cut, c.cut);
    }
}

TEST(PathCanonicalizer, DotsAndDoubleDots) {
    // A ".." at the root has nothing to remove and is dropped; doubled and trailing backslashes go
    // too. A path without a leading backslash stays without one: a\..\b gives b.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\\a\\b\\..\\c", u"\\a\\c"}, {u"\\a\\.\\b", u"\\a\\b"}, {u"\\..\\..\\x", u"\\x"},
        {u"\\a\\\\b\\", u"\\a\\b"},    {u"a\\..\\b", u"b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CanonicalizePath(in), out) << text::ToUtf8(in);
}

}  // namespace
}  // namespace melodeck
