// Which ReplayGain a song plays with: the setting, the album played in order, the tags
// the song has and the peak protection; and the controller telling the control, song
// by song, with the values its own readers found.
#include <gtest/gtest.h>

#include <cmath>

#include "ControllerFixture.h"
#include "TagFixtures.h"
#include "playback/ReplayGainChoice.h"

namespace melodeck {
namespace {

double Db(double factor) {
    return 20.0 * std::log10(factor);
}

enum class Tags { None, Track, Album, Both };

ReplayGainValues Tagged(Tags tags) {
    ReplayGainValues v;
    if (tags == Tags::Track || tags == Tags::Both) {
        v.trackGain = -10.0;
        v.trackPeak = 0.2;
    }
    if (tags == Tags::Album || tags == Tags::Both) {
        v.albumGain = -7.0;
        v.albumPeak = 0.3;
    }
    return v;
}

TEST(ReplayGainChoice, ModeByTagsAndAlbumInOrder) {
    using S = ReplayGainSetting;
    // The dB applied for: no gain tags, track only, album only, both.
    const struct {
        S setting;
        bool albumInOrder;
        double db[4];
    } cases[] = {
        {S::Off, false, {0, 0, 0, 0}},       {S::Off, true, {0, 0, 0, 0}},
        {S::Track, false, {0, -10, 0, -10}}, {S::Track, true, {0, -10, 0, -10}},
        {S::Auto, false, {0, -10, 0, -10}},  {S::Auto, true, {0, -10, -7, -7}},
    };
    for (const auto& c : cases) {
        for (Tags tags : {Tags::None, Tags::Track, Tags::Album, Tags::Both}) {
            SCOPED_TRACE(::testing::Message() << "setting " << int(c.setting) << " album "
                                              << c.albumInOrder << " tags " << int(tags));
            const ReplayGainMode mode = ChooseReplayGainMode(c.setting, c.albumInOrder);
            EXPECT_NEAR(Db(ReplayGainScale(mode, Tagged(tags))), c.db[int(tags)], 1e-9);
        }
    }
}

TEST(ReplayGainChoice, PeakProtectionNeverClips) {
    const struct {
        const char* name;
        ReplayGainValues values;
        double factor;
    } cases[] = {
        {"PositiveGainAtFullScalePeak", {6.0, 1.0, {}, {}}, 1.0},
        {"PositiveGainUpToFullScale", {6.0, 0.8, {}, {}}, 1.25},
        {"PositiveGainWithinHeadroom", {6.0, 0.25, {}, {}}, std::pow(10.0, 6.0 / 20.0)},
        {"PositiveGainWithoutPeak", {6.0, {}, {}, {}}, 1.0},
        {"NegativeGainWithoutPeak", {-3.0, {}, {}, {}}, std::pow(10.0, -3.0 / 20.0)},
        {"ClippingSourceLoweredMore", {-1.0, 1.25, {}, {}}, 0.8},
        {"BogusGainIgnored", {75.0, 0.1, {}, {}}, 1.0},
        {"BogusPeakCountsAsFullScale", {6.0, 0.0, {}, {}}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ReplayGainScale(ReplayGainMode::Track, c.values), c.factor, 1e-9);
    }
}

TEST(ReplayGainChoice, AlbumInOrderNeedsANeighbourOfTheSameAlbumUnshuffled) {
    EXPECT_TRUE(PlaysAlbumInOrder(false, u"Blue", u"", u"Blue"));
    EXPECT_TRUE(PlaysAlbumInOrder(false, u"Blue", u"blue", u"Red"));
    EXPECT_FALSE(PlaysAlbumInOrder(true, u"Blue", u"Blue", u"Blue"));
    EXPECT_FALSE(PlaysAlbumInOrder(false, u"Blue", u"Red", u""));
    EXPECT_FALSE(PlaysAlbumInOrder(false, u"", u"", u""));  // no album: not one album
    EXPECT_EQ(ReplayGainSettingFrom(1), ReplayGainSetting::Track);
    EXPECT_EQ(ReplayGainSettingFrom(7), ReplayGainSetting::Auto);
}

// Albums of the fixture's songs a..e: a and b of one album; c and d of two albums of
// one name, told apart by their album artists; e of none.
class Albums : public SongInfoProvider {
  public:
    int GetSongInfo(std::u16string_view path, SongInfo* info) override {
        auto is = [path](const char16_t* name) {
            return path.find(name) != std::u16string_view::npos;
        };
        info->album = is(u"songa") || is(u"songb")   ? u"First"
                      : is(u"songc") || is(u"songd") ? u"Greatest Hits"
                                                     : u"";
        info->albumArtist = is(u"songc") ? u"X" : is(u"songd") ? u"Y" : u"";
        return 1;
    }
};

class ReplayGainControllerTest : public test::ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        controller_.AttachSettings(&albums_, nullptr);
    }
    StreamGain GainOf(int index) { return fake_->CurrentPlaylist()->Item(index)->Gain(); }
    Albums albums_;
};

TEST_F(ReplayGainControllerTest, EachSongIsToldItsModeBeforeItPlays) {
    Queue(4, 0);
    EXPECT_EQ(GainOf(0).mode, ReplayGainMode::Album);  // a, then b of the same album
    controller_.SkipNext();
    Settle();
    EXPECT_EQ(GainOf(1).mode, ReplayGainMode::Album);
    controller_.SkipNext();
    Settle();
    EXPECT_EQ(GainOf(2).mode, ReplayGainMode::Track);  // c: d's album is another's
    ASSERT_TRUE(controller_.SetShuffle(true));
    ASSERT_TRUE(controller_.PlayIndex(1, false));
    Settle();
    EXPECT_EQ(GainOf(1).mode, ReplayGainMode::Track);  // shuffled: no album in order
    // A new setting reaches the song playing at once.
    controller_.SetReplayGain(ReplayGainSetting::Off);
    EXPECT_EQ(GainOf(1).mode, ReplayGainMode::Off);
}

TEST_F(ReplayGainControllerTest, WmaAttributesAreReadForTheEngine) {
    using namespace fixtures::asf;
    dir_.Write("My Documents/song.wma",
               Header({Extended({{Wide(u"REPLAYGAIN_TRACK_GAIN"), 0, Wide(u"-10 dB")},
                                 {Wide(u"REPLAYGAIN_TRACK_PEAK"), 0, Wide(u"0.5")}})}));
    MakeSong(0);
    StringList list;
    list.Add(u"\\My Documents\\song.wma");
    list.Add(SongPath(0));
    ASSERT_TRUE(controller_.SetQueue(&list, true));
    ASSERT_TRUE(controller_.PlayIndex(0, false));
    Settle();
    const StreamGain gain = GainOf(0);
    EXPECT_EQ(gain.mode, ReplayGainMode::Track);
    EXPECT_EQ(gain.fill.trackGain, -10.0);
    EXPECT_EQ(gain.fill.trackPeak, 0.5);
}

}  // namespace
}  // namespace melodeck
