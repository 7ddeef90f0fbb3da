// FLAC files: the comment block among the other metadata blocks, and damaged blocks.
#include <gtest/gtest.h>

#include "FormatFixtures.h"
#include "Printers.h"
#include "ReadSong.h"

namespace melodeck {
namespace {

using namespace fixtures;

// Runs FLAC files through test::Read and compares the return value and the SongInfo with a table
// of expectations. Info builds an expectation from the five texts and MEDIA_FLAC; the AllFields
// case adds the album artist and the numbers itself. Each file is read under the name s.flac, so
// an expected title of "s" means that no title comment was found and the file name stood in.
SongInfo Info(std::u16string title, std::u16string album, std::u16string artist,
              std::u16string genre = {}, std::u16string composer = {}) {
    // The order puts album before artist: Info(u"T", u"B", {}) expects album B and no artist.
    return {std::move(title), std::move(album),    std::move(artist),
            std::move(genre), std::move(composer), MEDIA_FLAC};
}

TEST(FlacTagReader, ReadsTheCommentBlock) {
    // The title is split after \x9F because the next e is a hex digit and would join the escape.
    // Field names match in either case, so ARTIST=A and artist=B give "A / B".
    const std::string tags = vorbis::Comment(
        {"TITLE=Gro\xC3\x9F"
         "e Freiheit",
         "ARTIST=A", "artist=B", "Album=Alb", "GENRE=Pop", "COMPOSER=C", "TRACKNUMBER=3/12",
         "tracknumber=9", "DISCNUMBER=2", "ALBUMARTIST=Band", "DATE=2003-05-01", "NOEQUALS"});
    const std::string longValue(2000, 'v');
    // Built without flac::File, whose four audio bytes would then end the file. Taking off 3 bytes
    // leaves "ALBUM=" where the length says 9, and the album must stay empty.
    const std::string cut =
        "fLaC" + flac::Block(flac::kComment, vorbis::Comment({"TITLE=T", "ALBUM=Bee"}));
    // The result is 1 where "fLaC" is found, at the start or behind an ID3v2 tag, even if the
    // blocks are damaged. BlockSizePastTheEnd claims 16777215 bytes for a picture of 10, so the
    // comment block behind it is not reached.
    const struct {
        const char* name;
        std::string file;
        int result;
        SongInfo expected;
    } cases[] = {
        {"AllFields", flac::File({flac::StreamInfo(), flac::Block(flac::kComment, tags, true)}), 1,
         [] {
             SongInfo all = Info(u"Gro\u00DFe Freiheit", u"Alb", u"A / B", u"Pop", u"C");
             all.albumArtist = u"Band";
             all.track = 3;  // of two track numbers the first counts
             all.disc = 2;
             all.year = 2003;
             return all;
         }()},
        {"AfterPictureAndPadding",
         flac::File({flac::StreamInfo(), flac::Block(flac::kPicture, std::string(3000, 'p')),
                     flac::Block(flac::kPadding, std::string(100, '\0')),
                     flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"}), true)}),
         1, Info(u"T", {}, {})},
        {"BehindAnId3v2Tag",
         Id3v2(3).Text("TIT2", u"Id3").Bytes() +
             flac::File({flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"}), true)}),
         1, Info(u"T", {}, {})},
        {"NoCommentBlock", flac::File({flac::Block(flac::kStreamInfo, std::string(34, 's'), true)}),
         1, Info(u"s", {}, {})},
        {"LongValueCut",
         flac::File({flac::Block(flac::kComment, vorbis::Comment({"ARTIST=" + longValue}))}), 1,
         Info(u"s", {}, std::u16string(259, u'v'))},
        {"EmptyValuesJoinNothing",
         flac::File({flac::Block(flac::kComment, vorbis::Comment({"ARTIST=", "ARTIST=X"}))}), 1,
         Info(u"s", {}, u"X")},
        // Damaged: read as far as they are sound.
        {"CommentCount4G",
         "fLaC" + flac::Block(flac::kComment, vorbis::Comment({"TITLE=T", "ALBUM=B"}, 0xFFFFFFFF)),
         1, Info(u"T", u"B", {})},
        {"CommentLengthPastTheEnd",
         "fLaC" + flac::Block(flac::kComment,
                              vorbis::Comment({"TITLE=T"}, 2) + Le32(0xFFFFFFF0) + "ALBUM=B"),
         1, Info(u"T", {}, {})},
        // The file ends inside the second comment.
        {"BlockCutShort", cut.substr(0, cut.size() - 3), 1, Info(u"T", {}, {})},
        {"BlockSizePastTheEnd",
         "fLaC" + flac::Block(flac::kPicture, std::string(10, 'p'), false, 0xFFFFFF) +
             flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"})),
         1, Info(u"s", {}, {})},
        {"VendorLength4G", "fLaC" + flac::Block(flac::kComment, Le32(0xFFFFFFFF) + "vendor"), 1,
         Info(u"s", {}, {})},
        {"NotFlac", "fLaX" + flac::Block(flac::kComment, vorbis::Comment({"TITLE=T"})), 0,
         Info(u"s", {}, {})},
        {"Empty", "", 0, Info(u"s", {}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadSong read = test::Read(u"\\a\\s.flac", c.file);
        EXPECT_EQ(read.result, c.result);
        // Checked for result 0 as well: NotFlac and Empty still expect the file name as title and
        // the type MEDIA_FLAC.
        EXPECT_EQ(read.info, c.expected);
    }
}

}  // namespace
}  // namespace melodeck
