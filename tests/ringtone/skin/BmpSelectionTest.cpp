// The trimmer's item list: keys, taps on the zones of the selected row, and the
// drawing of row backgrounds and the pressed zone's icon.
#include <gtest/gtest.h>

#include "TrimmerSkinFixture.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/window/Messages.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/SkinContainer.h"

namespace melodeck {
namespace {

using test::RecordingHost;

constexpr Colour kNeutral = Rgb(0, 200, 200), kDown = Rgb(0, 100, 100), kOther = Rgb(40, 40, 40),
                 kPressedIcon = Rgb(250, 250, 250);

// Three rows of 100 x 20 at (0, 0); the backward zone is x 60..80 of a row, the forward
// zone 80..100. Icons: 0 fully transparent, 1 solid white (the pressed look).
class BmpSelectionTest : public test::TrimmerSkinTestBase {
  protected:
    void SetUp() override {
        TrimmerSkinTestBase::SetUp();
        Image("neut.png", 100, 20, kNeutral);
        Image("down.png", 100, 20, kDown);
        Image("other.png", 100, 20, kOther);
        Image("clear.png", 100, 20, test::kKey);
        Image("press.png", 100, 20, kPressedIcon);
        const std::string layout =
            R"( x="0" y="0" width="100" height="60" clrtrans="16711935"
                selectedneutimg="\skin\neut.png" selecteddownimg="\skin\down.png"
                unselectedimg="\skin\other.png" ft1x="4" ft1y="0" ft1width="50" ft1height="10"
                ft2x="4" ft2y="10" ft2width="50" ft2height="10"
                backwardrectl="60" backwardrectt="0" backwardrectr="80" backwardrectb="20"
                forwardrectl="80" forwardrectt="0" forwardrectr="100" forwardrectb="20"
                itemimgwidth="100" itemimgheight="20" ft1sz="10" ft2sz="8")";
        std::string items;
        for (int i = 0; i < 3; ++i) {
            items += R"(<item selectedneutimgid="0" selecteddownimgid="1" unselectedimgid="0"/>)";
        }
        Skin(
            "<clipwright><selection id=\"5\"><defP" + layout + "/><defL" + layout +
            R"(/><itemimgP img="\skin\clear.png"/><itemimgP img="\skin\press.png"/>)"
            R"(<itemimgL img="\skin\clear.png"/><itemimgL img="\skin\press.png"/><itemimgX img="\skin\press.png"/>)" +
            items + "</selection></clipwright>");
        ASSERT_TRUE(container_.LoadTrimSkin(&host_, 0x0409, kPath));
        list_ = container_.FindAs<CBmpSelection>(5);
        ASSERT_NE(list_, nullptr);
        ASSERT_EQ(list_->Count(), 3);
    }
    Bitmap Draw() {
        OffscreenCanvas canvas(100, 60, 0);
        container_.Draw(canvas, Rect{0, 0, 100, 60});
        return canvas.GetBitmap().Clone();
    }

    RecordingHost host_;
    SkinContainer container_{files_};
    CBmpSelection* list_ = nullptr;
};

TEST_F(BmpSelectionTest, KeysMoveWithWrapAndMarkThePressedZone) {
    EXPECT_EQ(list_->ActiveLayout().icons->Count(), 2);  // "itemimgX" is not used
    EXPECT_TRUE(container_.OnKeyDown(VK_UP, 1));         // Up on item 0 selects item 2
    EXPECT_EQ(list_->Selected(), 2);
    EXPECT_TRUE(container_.OnKeyDown(VK_DOWN, 1));
    EXPECT_EQ(list_->Selected(), 0);
    EXPECT_EQ(host_.Codes(), (std::vector<uint32_t>{TRIM_NOTIFY_SELECTION_CHANGED,
                                                    TRIM_NOTIFY_SELECTION_CHANGED}));
    // Auto-repeat is not handled.
    EXPECT_FALSE(container_.OnKeyDown(VK_DOWN, 1 | kKeyRepeatBit));
    EXPECT_EQ(list_->Selected(), 0);

    struct Case {
        uint32_t key;
        int zone;
    };
    for (const Case c : {Case{VK_RETURN, 0}, Case{VK_LEFT, 1}, Case{VK_RIGHT, 2}}) {
        EXPECT_FALSE(container_.OnKeyDown(c.key, 1)) << c.key;  // the dialog acts too
        EXPECT_TRUE(list_->IsPressed());
        EXPECT_EQ(list_->PressedZone(), c.zone);
        EXPECT_FALSE(container_.OnKeyUp(c.key, 1));
        EXPECT_FALSE(list_->IsPressed());
    }
}

TEST_F(BmpSelectionTest, TapOnTheForwardZoneActsLikeRight) {
    host_.Clear();
    ASSERT_TRUE(container_.OnPointerDown(90, 25));  // row 1, forward zone
    EXPECT_EQ(list_->Selected(), 1);
    EXPECT_EQ(list_->PressedZone(), CBmpSelection::ZONE_FORWARD);
    ASSERT_EQ(host_.keys.size(), 1u);
    EXPECT_EQ(host_.keys[0], std::make_tuple(WM_KEYDOWN, VK_RIGHT, intptr_t{1}));
    // Leaving the zone clears the pressed look; coming back restores it.
    container_.OnPointerMove(50, 25);
    EXPECT_FALSE(list_->IsPressed());
    container_.OnPointerMove(85, 25);
    EXPECT_TRUE(list_->IsPressed());
    ASSERT_TRUE(container_.OnPointerUp(85, 25));
    ASSERT_EQ(host_.keys.size(), 2u);
    EXPECT_EQ(host_.keys[1], std::make_tuple(WM_KEYUP, VK_RIGHT, intptr_t{1}));
    EXPECT_FALSE(list_->IsPressed());

    // A tap on the already selected row still reports a selection; elsewhere it is Enter
    // or Left.
    host_.Clear();
    ASSERT_TRUE(container_.OnPointerDown(10, 30));
    EXPECT_EQ(host_.Codes(), std::vector<uint32_t>{TRIM_NOTIFY_SELECTION_CHANGED});
    EXPECT_EQ(std::get<1>(host_.keys[0]), VK_RETURN);
    container_.OnPointerUp(10, 30);
    ASSERT_TRUE(container_.OnPointerDown(70, 45));
    EXPECT_EQ(list_->Selected(), 2);
    EXPECT_EQ(std::get<1>(host_.keys.back()), VK_LEFT);
    EXPECT_FALSE(container_.OnPointerDown(10, 70));  // below the list
}

TEST_F(BmpSelectionTest, DrawsRowsAndThePressedIconInsideItsZoneOnly) {
    list_->Select(1);
    Bitmap rest = Draw();
    EXPECT_EQ(rest.GetPixel(10, 5), kOther);
    EXPECT_EQ(rest.GetPixel(10, 25), kNeutral);
    EXPECT_EQ(rest.GetPixel(90, 25), kNeutral);  // icon 0 is all colour key
    EXPECT_EQ(rest.GetPixel(10, 45), kOther);

    container_.OnKeyDown(VK_RIGHT, 1);
    Bitmap forward = Draw();
    EXPECT_EQ(forward.GetPixel(90, 25), kPressedIcon);
    EXPECT_EQ(forward.GetPixel(70, 25), kNeutral);
    EXPECT_EQ(forward.GetPixel(10, 25), kNeutral);
    container_.OnKeyUp(VK_RIGHT, 1);

    container_.OnKeyDown(VK_RETURN, 1);
    Bitmap enter = Draw();
    EXPECT_EQ(enter.GetPixel(10, 25), kDown);
    EXPECT_EQ(enter.GetPixel(90, 25), kDown);
}

}  // namespace
}  // namespace melodeck
