// Ogg files: Vorbis, Opus and FLAC streams, comment packets over several pages, pages
// of other streams, and damaged pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatFixtures.h"
#include "Printers.h"
#include "ReadSong.h"
#include "mediainfo/TagValue.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

using namespace fixtures;

SongInfo Info(std::u16string title, std::u16string artist, uint32_t type) {
    SongInfo info;
    info.title = std::move(title);
    info.artist = std::move(artist);
    info.type = type;
    return info;
}

TEST(OggTagReader, ReadsTheCommentPacket) {
    const std::string tags = vorbis::Comment({"TITLE=T", "ARTIST=A", "ARTIST=B"});
    const std::string vorbisFile =
        ogg::Stream({ogg::VorbisId(), ogg::VorbisComment(tags), ogg::VorbisSetup()});
    // A picture comment of 70,000 bytes ahead of the title: the packet spans pages.
    const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(70000, 'p');
    const std::string comment = vorbis::Comment({picture, "TITLE=After"});
    const std::string opusPages = ogg::Stream({ogg::OpusTags(comment)}, 1, 3);
    constexpr std::size_t kSecondPage = 27 + 3 + 3 * 255;  // pages of three segments
    const std::string opusFile = ogg::Stream({ogg::OpusHead()}) + opusPages;
    const struct {
        const char* name;
        std::u16string path;
        std::string file;
        int result;
        SongInfo expected;
    } cases[] = {
        {"Vorbis", u"\\a\\s.ogg", vorbisFile, 1, Info(u"T", u"A / B", MEDIA_OGG)},
        {"VorbisAsOga", u"\\a\\s.oga", vorbisFile, 1, Info(u"T", u"A / B", MEDIA_OGG)},
        {"OpusOverManyPages", u"\\a\\s.opus", opusFile, 1, Info(u"After", {}, MEDIA_OPUS)},
        {"OpusNamedOgg", u"\\a\\s.ogg", opusFile, 1, Info(u"After", {}, MEDIA_OPUS)},
        {"Flac", u"\\a\\s.oga",
         ogg::Stream({ogg::FlacHead(), flac::Block(flac::kPadding, std::string(8, '\0')),
                      flac::Block(flac::kComment, tags, true)}),
         1, Info(u"T", u"A / B", MEDIA_OGG)},
        // Pages of another stream between ours are passed over.
        {"OtherStreamBetween", u"\\a\\s.ogg",
         ogg::Stream({ogg::VorbisId()}) + ogg::Stream({ogg::OpusTags(tags)}, 2) +
             ogg::Stream({ogg::VorbisComment(tags)}),
         1, Info(u"T", u"A / B", MEDIA_OGG)},
        // Damaged: read as far as they are sound.
        {"NoCommentPage", u"\\a\\s.ogg", ogg::Stream({ogg::VorbisId()}), 1,
         Info(u"s", {}, MEDIA_OGG)},
        {"CommentCount4G", u"\\a\\s.ogg",
         ogg::Stream(
             {ogg::VorbisId(), ogg::VorbisComment(vorbis::Comment({"TITLE=T"}, 0xFFFFFFFF))}),
         1, Info(u"T", {}, MEDIA_OGG)},
        {"CutInsideTheContinuedPacket", u"\\a\\s.opus",
         ogg::Stream({ogg::OpusHead()}) + opusPages.substr(0, opusPages.size() / 2), 1,
         Info(u"s", {}, MEDIA_OPUS)},
        {"BrokenPageInsideThePacket", u"\\a\\s.opus",
         ogg::Stream({ogg::OpusHead()}) + opusPages.substr(0, kSecondPage) + "OggX" +
             opusPages.substr(kSecondPage + 4),
         1, Info(u"s", {}, MEDIA_OPUS)},
        {"UnknownCodec", u"\\a\\s.ogg", ogg::Stream({"\x80theora" + std::string(20, 't')}), 0,
         Info(u"s", {}, MEDIA_OGG)},
        {"NotOgg", u"\\a\\s.opus", std::string(100, 'z'), 0, Info(u"s", {}, MEDIA_OPUS)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadSong read = test::Read(c.path, c.file);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.info, c.expected);
    }
}

// A decoded value is moved into an empty field: it must come out as a copied one does,
// cut past the limit, joined after a first value, dropped once the field is full.
TEST(TagValue, MovedValuesAreAddedAsCopiedOnes) {
    const std::u16string longText(text::kMaxText + 40, u'x');
    const std::vector<std::u16string> values = {u"", u"A", u"", u"B", longText, u"C"};
    for (std::size_t first = 0; first < values.size(); ++first) {
        std::u16string copied, moved;
        for (std::size_t i = first; i < values.size(); ++i) {
            AddTagValue(&copied, std::u16string_view(values[i]));
            AddTagValue(&moved, std::u16string(values[i]));
            EXPECT_EQ(moved, copied) << first << " " << i;
        }
    }
    std::u16string field;
    AddTagValue(&field, std::u16string(longText));
    EXPECT_EQ(field.size(), text::kMaxText + 1);
}

}  // namespace
}  // namespace melodeck
