// MPEG-4 files: the items of ilst in the layouts taggers write, and damaged atoms.
#include <gtest/gtest.h>

#include "FormatFixtures.h"
#include "Printers.h"
#include "ReadSong.h"

namespace melodeck {
namespace {

using namespace fixtures;
using mp4::Atom;
using mp4::Item;

// The album comes before the artist here, so swapping the two still compiles and only shows as a
// wrong expectation.
SongInfo Info(std::u16string title, std::u16string album, std::u16string artist,
              std::u16string genre = {}, std::u16string composer = {}) {
    // SongInfo is filled by position, so this list must keep the order of its members; album
    // artist, track, disc and year stay at their defaults.
    return {std::move(title), std::move(album),    std::move(artist),
            std::move(genre), std::move(composer), MEDIA_MP4};
}

// Each case is a whole file read under one path, \a\s.m4a. Where no title can be read, "s" is
// expected, the file name without its extension. A moov without tags still gives result 1; result
// 0 is for a file with no moov, or one whose first atom claims 3 bytes, less than its own header.
TEST(Mp4TagReader, ReadsTheItems) {
    // A hex escape swallows every hex digit after it, so ART, alb and day need a literal of their
    // own, while nam, gen and wrt do not. The track and disc values carry explicit lengths because
    // a zero byte would end the string: 00 00 00 05 00 0C 00 00 is track 5 of 12.
    const std::string items = Item("\xA9nam", {"Caf\xC3\xA9"}) +
                              Item(
                                  "\xA9"
                                  "ART",
                                  {"A", "B"}) +
                              Item(
                                  "\xA9"
                                  "alb",
                                  {"Alb"}) +
                              Item("\xA9gen", {"Pop"}) + Item("\xA9wrt", {"C"}) +
                              Item("trkn", {std::string("\0\0\0\x05\0\x0C\0\0", 8)}) +
                              Item("disk", {std::string("\0\0\0\x02\0\x02", 6)}) +
                              Item("aART", {"Band"}) +
                              Item(
                                  "\xA9"
                                  "day",
                                  {"2001-02-03"}) +
                              Item("covr", {std::string(5000, 'c')});
    // Two artist values are joined as "A / B", the track is 5 without its total, and the year is
    // taken from the front of 2001-02-03.
    const SongInfo all = [] {
        SongInfo info = Info(u"Caf\u00E9", u"Alb", u"A / B", u"Pop", u"C");
        info.albumArtist = u"Band";
        info.track = 5;
        info.disc = 2;
        info.year = 2001;
        return info;
    }();
    const std::string title = Item("\xA9nam", {"T"});
    // An ilst whose size says more than the file holds: its first item is read whole.
    const std::string cutIlst =
        mp4::Ftyp() + Atom("moov", Atom("meta", Be32(0) + Atom("ilst", title, 5000)));
    // The last pass has i = 9999, which is odd, so the outermost atom is a moov and the file
    // counts as a song. The title under 10,000 atoms is expected to stay unread; a reader
    // recursing without a limit could run out of stack here.
    std::string deep = Atom("ilst", title);
    for (int i = 0; i < 10000; ++i) deep = Atom(i % 2 ? "moov" : "udta", deep);
    const struct {
        const char* name;
        std::string file;
        int result;
        SongInfo expected;
    } cases[] = {
        {"ITunesLayout", mp4::File(items), 1, all},
        {"MoovAfterAudio",
         mp4::Ftyp() + mp4::LargeAtom("mdat", std::string(3000, 'a')) +
             Atom("moov", Atom("udta", mp4::Meta(items))),
         1, all},
        {"MetaInMoov", mp4::Ftyp() + Atom("moov", mp4::Meta(title)), 1, Info(u"T", {}, {})},
        {"QuickTimeMeta",
         mp4::Ftyp() + Atom("moov", Atom("udta", Atom("meta", mp4::Hdlr() + Atom("ilst", title)))),
         1, Info(u"T", {}, {})},
        // GStreamer's muxer: an empty ilst for the file, the tags in the track's.
        {"TrackTags",
         mp4::Ftyp() + Atom("moov", Atom("trak", Atom("udta", mp4::Meta(title))) +
                                        Atom("udta", mp4::Meta(""))),
         1, Info(u"T", {}, {})},
        {"NumberedGenre", mp4::File(Item("gnre", {Be32(18).substr(2)})), 1,
         Info(u"s", {}, {}, u"Rock")},
        {"TextGenreWins", mp4::File(Item("gnre", {Be32(18).substr(2)}) + Item("\xA9gen", {"G"})), 1,
         Info(u"s", {}, {}, u"G")},
        {"Utf16Text", mp4::File(Atom("\xA9nam", mp4::Data(Utf16Be(u"\u00C5"), 2))), 1,
         Info(u"\u00C5", {}, {})},
        {"NoTags", mp4::Ftyp() + Atom("moov", Atom("mvhd", "")), 1, Info(u"s", {}, {})},
        // Damaged: read as far as they are sound.
        {"IlstPastTheEnd", cutIlst, 1, Info(u"T", {}, {})},
        {"DataPastTheEnd",
         mp4::Ftyp() +
             Atom("moov", mp4::Meta(Atom("\xA9nam", Atom("data", Be32(1) + Be32(0) + "Cut", 900)))),
         1, Info(u"Cut", {}, {})},
        {"ItemSmallerThanItsHeader",
         mp4::File(title +
                   Atom("\xA9"
                        "ART",
                        "", 4) +
                   Item("\xA9"
                        "alb",
                        {"B"})),
         1, Info(u"T", {}, {})},
        {"MoovSizeZeroRunsToTheEnd", mp4::Ftyp() + Atom("moov", mp4::Meta(title), 0), 1,
         Info(u"T", {}, {})},
        {"NestedTenThousandDeep", mp4::Ftyp() + deep, 1, Info(u"s", {}, {})},
        {"NoMoov", mp4::Ftyp() + Atom("mdat", "audio"), 0, Info(u"s", {}, {})},
        {"TopAtomSmallerThanItsHeader", Be32(3) + "ftyp" + mp4::File(items), 0, Info(u"s", {}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadSong read = test::Read(u"\\a\\s.m4a", c.file);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.info, c.expected);
    }
}

// A track whose media handler is `handler` ("soun", "vide", ...).
std::string Track(const std::string& handler) {
    // In the hdlr body the handler follows two 4-byte fields, so it starts at offset 8.
    // HandlerCutShort below has only 4 + 2 bytes and ends before it.
    return Atom("trak", Atom("tkhd", std::string(84, '\0')) +
                            Atom("mdia", Atom("mdhd", std::string(24, '\0')) +
                                             Atom("hdlr", Be32(0) + Be32(0) + handler +
                                                              std::string(12, '\0') + "H")));
}

// Video makes the result 0 only when no sound track is beside it. A text track alone, or a handler
// that cannot be read, is no proof of video and leaves the file a song.
TEST(Mp4TagReader, AFileWithVideoAndNoSoundIsNotASong) {
    const std::string title = mp4::Meta(Item("\xA9nam", {"T"}));
    // Every file carries the title T, so a film that comes out as "s" shows that its tags were not
    // used.
    auto file = [&](const std::string& tracks) {
        return mp4::Ftyp() + Atom("moov", tracks + Atom("udta", title));
    };
    const SongInfo song = Info(u"T", {}, {});
    // A film has type 0, while a file without a moov in the test above keeps MEDIA_MP4; Info
    // cannot express that.
    const SongInfo film{u"s", {}, {}, {}, {}, 0};
    const struct {
        const char* name;
        std::string file;
        int result;
        SongInfo expected;
    } cases[] = {
        {"VideoOnly", file(Track("vide")), 0, film},
        {"VideoAndText", file(Track("vide") + Track("text")), 0, film},
        {"VideoThenSound", file(Track("vide") + Track("soun")), 1, song},
        {"SoundOnly", file(Track("soun")), 1, song},
        {"NoHandlerKnown", file(Track("text")), 1, song},
        {"HandlerCutShort", file(Atom("trak", Atom("mdia", Atom("hdlr", Be32(0) + "vi")))), 1,
         song},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tracks decide, not the extension: both names must give the same result for the same
        // bytes.
        for (const char16_t* path : {u"\\a\\s.mp4", u"\\a\\s.m4a"}) {
            const test::ReadSong read = test::Read(path, c.file);
            EXPECT_EQ(read.result, c.result);
            EXPECT_EQ(read.info, c.expected);
        }
    }
}

}  // namespace
}  // namespace melodeck
