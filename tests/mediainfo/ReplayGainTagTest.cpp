// The ReplayGain tags the program reads itself: the text of the values, WMA attributes,
// Opus R128 comments, and which files ReadReplayGain reads at all.
#include <gtest/gtest.h>

#include <ostream>

#include "FormatFixtures.h"
#include "ReadSong.h"
#include "TagFixtures.h"
#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/ReplayGainReader.h"
#include "mediainfo/ReplayGainTag.h"

namespace melodeck {

inline void PrintTo(const ReplayGainValues& v, std::ostream* os) {
    auto one = [os](const char* name, const std::optional<double>& value) {
        *os << name << ' ';
        value ? *os << *value : *os << '-';
        *os << ' ';
    };
    one("track", v.trackGain);
    one("peak", v.trackPeak);
    one("album", v.albumGain);
    one("peak", v.albumPeak);
}

namespace {

using namespace fixtures;

ReplayGainValues Values(std::optional<double> trackGain, std::optional<double> trackPeak = {},
                        std::optional<double> albumGain = {},
                        std::optional<double> albumPeak = {}) {
    return {trackGain, trackPeak, albumGain, albumPeak};
}

TEST(ReplayGainTag, ReadsNamesAndValues) {
    const struct {
        const char16_t* name;
        const char16_t* value;
        bool isTag;
        ReplayGainValues expected;
    } cases[] = {
        {u"REPLAYGAIN_TRACK_GAIN", u"-6.48 dB", true, Values(-6.48)},
        {u"replaygain_track_gain", u"+2.5", true, Values(2.5)},
        {u"REPLAYGAIN_TRACK_PEAK", u"0.988403", true, Values({}, 0.988403)},
        {u"Replaygain_Album_Gain", u"  -7 dB", true, Values({}, {}, -7.0)},
        {u"REPLAYGAIN_ALBUM_PEAK", u"1.0", true, Values({}, {}, {}, 1.0)},
        // R128: 1/256 dB towards -23 LUFS, 5 dB below the ReplayGain reference.
        {u"R128_TRACK_GAIN", u"-3840", true, Values(-10.0)},
        {u"R128_ALBUM_GAIN", u"256", true, Values({}, {}, 6.0)},
        // A tag whose value is not a number sets nothing; other names are not tags.
        {u"REPLAYGAIN_TRACK_GAIN", u"loud", true, Values({})},
        {u"REPLAYGAIN_TRACK_GAIN", u"", true, Values({})},
        {u"REPLAYGAIN_TRACK_GAIN",
         u"\u2212"
         u"3 dB",
         true, Values({})},
        {u"REPLAYGAIN_REFERENCE_LOUDNESS", u"89 dB", false, Values({})},
        {u"R128_TRACK_PEAK", u"1", false, Values({})},
        {u"REPLAYGAIN_TRACK_GAIN_", u"1", false, Values({})},
        // Folded, the Kelvin sign is a K.
        {u"REPLAYGAIN_TRAC\u212A_GAIN", u"-1", true, Values(-1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::ToUtf8(c.name) + "=" + text::ToUtf8(c.value));
        ReplayGainValues gain;
        EXPECT_EQ(TakeReplayGainTag(c.name, c.value, &gain), c.isTag);
        EXPECT_EQ(gain, c.expected);
        // A Vorbis comment's name is asked about in UTF-8.
        EXPECT_EQ(IsReplayGainTag(std::string_view(text::ToUtf8(c.name))), c.isTag);
    }
}

std::string AsfWithGain(const std::vector<asf::Descriptor>& descriptors) {
    return asf::Header({asf::Content({asf::Wide(u"Title")}), asf::Extended(descriptors)});
}

TEST(ReplayGainTag, ComesFromWmaAttributesAndVorbisComments) {
    using asf::Wide;
    const std::string wma = AsfWithGain({
        {Wide(u"WM/AlbumTitle"), 0, Wide(u"Album")},
        {Wide(u"REPLAYGAIN_TRACK_GAIN"), 0, Wide(u"-10.00 dB")},
        {Wide(u"REPLAYGAIN_TRACK_PEAK"), 0, Wide(u"0.5")},
        // A number type holds no ReplayGain value; the attributes after it still count.
        {Wide(u"REPLAYGAIN_ALBUM_PEAK"), 3, Le32(1)},
        {Wide(u"REPLAYGAIN_ALBUM_GAIN"), 0, Wide(u"-7 dB")},
        {Wide(u"WM/Genre"), 0, Wide(u"Jazz")},
    });
    const std::string opus = ogg::Stream({ogg::OpusHead()}) +
                             ogg::Stream({ogg::OpusTags(vorbis::Comment(
                                 {"TITLE=Song", "R128_TRACK_GAIN=-1280", "R128_ALBUM_GAIN=0"}))});
    const std::string vorbis = ogg::Stream(
        {ogg::VorbisId(),
         ogg::VorbisComment(vorbis::Comment({"REPLAYGAIN_TRACK_GAIN=-3 dB", "ARTIST=A"})),
         ogg::VorbisSetup()});
    const std::string flac = flac::File(
        {flac::StreamInfo(),
         flac::Block(flac::kComment, vorbis::Comment({"REPLAYGAIN_TRACK_GAIN=-3 dB"}), true)});
    const struct {
        const char* name;
        const char16_t* path;
        const std::string& file;
        ReplayGainValues read;  // by ReadMediaInfo into the song info
        ReplayGainValues own;   // by ReadReplayGain: only what the engine does not read
    } cases[] = {
        {"Wma", u"\\a\\s.wma", wma, Values(-10.0, 0.5, -7.0), Values(-10.0, 0.5, -7.0)},
        {"OpusR128", u"\\a\\s.opus", opus, Values(0.0, {}, 5.0), Values(0.0, {}, 5.0)},
        {"OpusNamedOgg", u"\\a\\s.ogg", opus, Values(0.0, {}, 5.0), Values(0.0, {}, 5.0)},
        {"Vorbis", u"\\a\\s.ogg", vorbis, Values(-3.0), Values(-3.0)},
        {"FlacReadByTheEngine", u"\\a\\s.flac", flac, Values(-3.0), Values({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadSong read = test::Read(c.path, c.file);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(read.info.gain, c.read);
        EXPECT_FALSE(read.info.title.empty() && read.info.artist.empty());  // tags still read
        MemoryFileSource files;
        files.AddFile(c.path, c.file);
        EXPECT_EQ(ReadReplayGain(c.path, files), c.own);
    }
    EXPECT_EQ(test::Read(u"\\a\\s.wma", wma).info.genre, u"Jazz");
}

}  // namespace
}  // namespace melodeck
