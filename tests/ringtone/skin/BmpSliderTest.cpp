// The trimmer's slider: the selection model, dragging the thumbs with its limits and
// beep, and the drawing of track, thumbs, marked range and played part.
#include <gtest/gtest.h>

#include "TrimmerSkinFixture.h"
#include "platform/canvas/BitmapCanvas.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/SkinContainer.h"

namespace melodeck {
namespace {

using test::RecordingHost;

constexpr Colour kTrack = Rgb(10, 10, 10), kInNeut = Rgb(200, 0, 0), kInDown = Rgb(250, 0, 0),
                 kOutNeut = Rgb(0, 200, 0), kOutDown = Rgb(0, 250, 0), kMarked = Rgb(0, 0, 200),
                 kPlayed = Rgb(200, 200, 0);

// Control at (10, 20), 200 x 40; track from 20 to 180 (160 pixels) with no height, so a
// range of 0..160 puts second s at x = 30 + s. Thumbs are 10 x 40.
class BmpSliderTest : public test::TrimmerSkinTestBase {
  protected:
    void SetUp() override {
        TrimmerSkinTestBase::SetUp();
        Image("track.png", 200, 40, kTrack);
        Image("in_n.png", 10, 40, kInNeut);
        Image("in_d.png", 10, 40, kInDown);
        Image("out_n.png", 10, 40, kOutNeut);
        Image("out_d.png", 10, 40, kOutDown);
        Image("marked.png", 200, 40, kMarked);
        Image("played.png", 200, 40, kPlayed, true);
        const std::string layout =
            R"( clrtrans="16711935" bgimg="\skin\track.png" x="10" y="20" width="200" height="40"
                markedimg="\skin\marked.png" progressimg="\skin\played.png"
                markinthumbimgneut="\skin\in_n.png" markinthumbimgdown="\skin\in_d.png"
                markoutthumbimgneut="\skin\out_n.png" markoutthumbimgdown="\skin\out_d.png"
                progressrangel="20" progressranget="0" progressranger="180" progressrangeb="0")";
        Skin("<clipwright><slider id=\"4\"><defP" + layout + "/><defL" + layout +
             "/></slider></clipwright>");
        ASSERT_TRUE(container_.LoadTrimSkin(&host_, 0x0409, kPath));
        slider_ = container_.FindAs<CBmpSlider>(4);
        ASSERT_NE(slider_, nullptr);
        slider_->Initialise(0, 160, 3);
        host_.Clear();
    }

    RecordingHost host_;
    SkinContainer container_{files_};
    CBmpSlider* slider_ = nullptr;
};

TEST_F(BmpSliderTest, ModelRules) {
    // A 30-second song: mark-in stops at 27, mark-out at mark-in + 3.
    slider_->Initialise(0, 30, 3);
    host_.Clear();
    int steps = 0;
    while (slider_->StepMarkIn(1)) ++steps;
    EXPECT_EQ(steps, 27);
    EXPECT_EQ(slider_->MarkIn(), 27);
    EXPECT_EQ(slider_->Current(), 27);  // follows mark-in
    EXPECT_FALSE(slider_->StepMarkOut(-1));
    EXPECT_TRUE(slider_->SetMarkIn(10));
    EXPECT_TRUE(slider_->SetCurrent(20));
    while (slider_->StepMarkOut(-1)) {
    }
    EXPECT_EQ(slider_->MarkOut(), 13);
    EXPECT_EQ(slider_->Current(), 10);  // back to mark-in

    enum Setter { kMarkIn, kMarkOut, kCurrent };
    struct Case {
        const char* what;
        Setter setter;
        int value;
        bool ok;
    };
    const Case cases[] = {
        {"mark-in below the range", kMarkIn, -1, false},
        {"mark-out beyond the range", kMarkOut, 31, false},
        {"current outside the selection", kCurrent, 14, false},
        {"current unchanged", kCurrent, 10, false},
        {"current inside", kCurrent, 12, true},
        {"mark-out at the range end", kMarkOut, 30, true},
    };
    for (const Case& c : cases) {
        const bool ok = c.setter == kMarkIn    ? slider_->SetMarkIn(c.value)
                        : c.setter == kMarkOut ? slider_->SetMarkOut(c.value)
                                               : slider_->SetCurrent(c.value);
        EXPECT_EQ(ok, c.ok) << c.what;
    }

    host_.Clear();
    ASSERT_TRUE(slider_->SetMarkIn(5));
    ASSERT_TRUE(slider_->SetMarkOut(25));
    EXPECT_EQ(host_.Codes(),
              (std::vector<uint32_t>{TRIM_NOTIFY_CURRENT_CHANGED, TRIM_NOTIFY_MARK_IN_CHANGED,
                                     TRIM_NOTIFY_MARK_OUT_CHANGED}));
    EXPECT_EQ(host_.posts[0].second, 4);  // the control id travels with the code
}

TEST_F(BmpSliderTest, TimesFormat) {
    EXPECT_EQ(CBmpSlider::FormatTime(0), u"00:00");
    EXPECT_EQ(CBmpSlider::FormatTime(5999), u"99:59");
    EXPECT_EQ(CBmpSlider::FormatTime(6000), u"01:40:00");
    EXPECT_EQ(CBmpSlider::FormatTime(3725), u"62:05");
}

TEST_F(BmpSliderTest, DragMarkInStopsBeforeMarkOutAndBeepsOnce) {
    ASSERT_TRUE(slider_->SetMarkOut(100));
    host_.Clear();
    // Mark-in at 0 lies at x = 30; its zone is [15, 30).
    EXPECT_FALSE(container_.OnPointerDown(31, 30));
    EXPECT_FALSE(container_.OnPointerDown(20, 70));  // below the control
    ASSERT_TRUE(container_.OnPointerDown(25, 30));
    EXPECT_EQ(slider_->Dragged(), CBmpSlider::Thumb::MarkIn);
    EXPECT_EQ(host_.Codes(), std::vector<uint32_t>{TRIM_NOTIFY_DRAG_BEGIN});

    // value = x + 5 - 30 for the mark-in thumb.
    EXPECT_TRUE(container_.OnPointerMove(65, 30));
    EXPECT_EQ(slider_->MarkIn(), 40);
    for (int x : {200, 210, 220, 230}) container_.OnPointerMove(x, 30);
    EXPECT_EQ(slider_->MarkIn(), 97);
    EXPECT_EQ(host_.beeps, 1);
    // Moving away and hitting the limit again beeps again, once.
    container_.OnPointerMove(100, 30);
    EXPECT_EQ(slider_->MarkIn(), 75);
    for (int x : {300, 310, 320}) container_.OnPointerMove(x, 30);
    EXPECT_EQ(host_.beeps, 2);

    host_.Clear();
    EXPECT_TRUE(container_.OnPointerUp(320, 30));
    EXPECT_FALSE(slider_->IsDragging());
    EXPECT_EQ(host_.Codes(), std::vector<uint32_t>{TRIM_NOTIFY_DRAG_END});
    EXPECT_FALSE(container_.OnPointerUp(320, 30));
}

TEST_F(BmpSliderTest, DragMarkOutStopsAfterMarkIn) {
    ASSERT_TRUE(slider_->SetMarkIn(50));
    // Mark-out at 160 lies at x = 190; its zone is [190, 205).
    ASSERT_TRUE(container_.OnPointerDown(195, 30));
    ASSERT_EQ(slider_->Dragged(), CBmpSlider::Thumb::MarkOut);
    container_.OnPointerMove(0, 30);  // value = x - 5 - 30, clamped to 53
    EXPECT_EQ(slider_->MarkOut(), 53);
    container_.OnPointerMove(-20, 30);
    EXPECT_EQ(host_.beeps, 1);
}

TEST_F(BmpSliderTest, EmptyRangeIgnoresThePointer) {
    slider_->Initialise(0, 0, 3);
    EXPECT_FALSE(container_.OnPointerDown(25, 30));
    EXPECT_FALSE(container_.OnPointerDown(30, 30));
    OffscreenCanvas canvas(240, 80, 0);
    container_.Draw(canvas, Rect{0, 0, 240, 80});
    EXPECT_EQ(canvas.GetBitmap().GetPixel(15, 30), kTrack);  // no thumb drawn
}

TEST_F(BmpSliderTest, DrawsTrackThumbsMarkedAndPlayedParts) {
    ASSERT_TRUE(slider_->SetMarkIn(40));
    ASSERT_TRUE(slider_->SetMarkOut(100));
    ASSERT_TRUE(slider_->SetCurrent(60));
    // Mark-in at x = 70, mark-out at 130, current at 90.
    auto draw = [&](const Rect& update) {
        OffscreenCanvas canvas(240, 80, 0);
        container_.Draw(canvas, update);
        return canvas.GetBitmap().Clone();
    };
    Bitmap all = draw(Rect{0, 0, 240, 80});
    EXPECT_EQ(all.GetPixel(5, 5), 0u);         // outside the control
    EXPECT_EQ(all.GetPixel(59, 30), kTrack);   // left of the mark-in thumb
    EXPECT_EQ(all.GetPixel(60, 30), kInNeut);  // the thumb ends at the mark
    EXPECT_EQ(all.GetPixel(69, 30), kInNeut);
    EXPECT_EQ(all.GetPixel(70, 30), kPlayed);  // played: mark-in to current
    EXPECT_EQ(all.GetPixel(89, 30), kPlayed);
    EXPECT_EQ(all.GetPixel(90, 30), kMarked);  // marked: to mark-out
    EXPECT_EQ(all.GetPixel(80, 20), kMarked);  // the played image's keyed row
    EXPECT_EQ(all.GetPixel(129, 30), kMarked);
    EXPECT_EQ(all.GetPixel(130, 30), kOutNeut);  // the thumb starts at the mark
    EXPECT_EQ(all.GetPixel(140, 30), kTrack);

    // Only the update rectangle is drawn.
    Bitmap part = draw(Rect{100, 0, 240, 80});
    EXPECT_EQ(part.GetPixel(80, 30), 0u);
    EXPECT_EQ(part.GetPixel(110, 30), kMarked);

    // While dragged, the thumb shows its "down" image.
    ASSERT_TRUE(container_.OnPointerDown(65, 30));
    EXPECT_EQ(draw(Rect{0, 0, 240, 80}).GetPixel(65, 30), kInDown);
}

}  // namespace
}  // namespace melodeck
