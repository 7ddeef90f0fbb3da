// The player screen's layout: the places it reads from a skin, and the slider's
// arithmetic at and past the ends of the track and the song.
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "screens/PlayerLayout.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck {
namespace {

class PlayerLayoutTest : public test::SkinFixture {
  protected:
    void SetUp() override {
        SkinFixture::SetUp();
        WriteImage("thumb.png", 10, 8, 0);
        WriteImage("track.png", 120, 4, 0);
        WriteImage("play.png", 30, 20, 0);
        // A track 100 pixels wide from x 20, its image sticking out 10 pixels at the right.
        WriteSkin("mm_skin.xml", R"(<skin><music_player>
  <image>
    <play x="50" y="60" up="play.png"/>
    <slider up="thumb.png"/>
    <slider_bg x="20" y="112" up="track.png"/>
  </image>
  <rect><slider x="20" y="100" w="100" h="28"/></rect>
</music_player></skin>)");
        ASSERT_TRUE(skin_.LoadSkin(u"\\skin\\mm_skin.xml"));
        layout_.Read(&skin_);
    }

    ScreenSkinHolder skin_{files_};
    PlayerLayout layout_;
};

TEST_F(PlayerLayoutTest, PlacesComeFromTheSkinAndGoWithoutOne) {
    EXPECT_EQ(layout_.ButtonRect(PlayerLayout::BUTTON_PLAY), (Rect{50, 60, 80, 80}));
    EXPECT_TRUE(layout_.ButtonRect(PlayerLayout::BUTTON_PAUSE).IsEmpty());  // no image
    EXPECT_TRUE(layout_.ButtonRect(PlayerLayout::kButtonCount).IsEmpty());
    EXPECT_EQ(layout_.Slider(), (Rect{20, 100, 120, 128}));

    layout_.Read(nullptr);
    EXPECT_TRUE(layout_.ButtonRect(PlayerLayout::BUTTON_PLAY).IsEmpty());
    EXPECT_TRUE(layout_.Slider().IsEmpty());
    EXPECT_EQ(layout_.SliderValueAt(70, 200), 0);
}

TEST_F(PlayerLayoutTest, TheSliderStaysOnItsTrack) {
    struct Case {
        const char* name;
        int x, duration, value;  // the value at column x of a song `duration` long
        int thumbLeft;           // the thumb at that value
    };
    const Case cases[] = {
        {"start", 20, 200, 0, 15},
        {"middle", 70, 200, 100, 65},
        {"end", 120, 200, 200, 115},
        {"left of the track", 0, 200, 0, 15},
        {"right of the track", 500, 200, 200, 115},
        {"no length yet", 70, 0, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int value = layout_.SliderValueAt(c.x, c.duration);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(layout_.ThumbRect(value, c.duration),
                  (Rect{c.thumbLeft, 110, c.thumbLeft + 10, 118}));
    }
    // A position past the song's length (a length learnt late) keeps the thumb at the end.
    EXPECT_EQ(layout_.ThumbRect(250, 200).left, 115);
    EXPECT_EQ(layout_.ThumbRect(-5, 200).left, 15);
    // What a move of the thumb must redraw: the track, its image and both thumb ends.
    EXPECT_EQ(layout_.SliderArea(200), (Rect{15, 100, 140, 128}));
}

}  // namespace
}  // namespace melodeck
