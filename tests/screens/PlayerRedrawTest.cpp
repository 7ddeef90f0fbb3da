// What the player screen draws again while it plays: only the parts that changed (the
// time once a second, the thumb when it moves, the title's strip when the marquee moves,
// the equaliser band by band), and what it then shows is what a full redraw shows.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "platform/canvas/BitmapCanvas.h"
#include "screens/ChangedParts.h"
#include "screens/PlayerPainter.h"

namespace melodeck {
namespace {

TEST(ChangedPartsTest, APartIsDrawnAgainWhereItWasAndWhereItIsOnlyWhenItChanged) {
    ChangedParts parts;
    std::vector<Rect> dirty;
    EXPECT_TRUE(parts.Note(1, {0, 0, 10, 10}, u"00:01", &dirty));  // never drawn yet
    EXPECT_EQ(dirty, (std::vector<Rect>{{0, 0, 10, 10}}));
    dirty.clear();
    EXPECT_FALSE(parts.Note(1, {0, 0, 10, 10}, u"00:01", &dirty));
    EXPECT_TRUE(parts.Note(2, {20, 0, 30, 10}, u"up", nullptr));  // noted, nothing asked
    EXPECT_FALSE(parts.Note(2, {20, 0, 30, 10}, u"up", &dirty));
    EXPECT_TRUE(dirty.empty());

    EXPECT_TRUE(parts.Note(1, {0, 0, 10, 10}, u"00:02", &dirty));  // new text, same place
    EXPECT_TRUE(parts.Note(2, {22, 0, 32, 10}, u"up", &dirty));    // moved
    EXPECT_EQ(dirty, (std::vector<Rect>{
                         {0, 0, 10, 10}, {0, 0, 10, 10}, {20, 0, 30, 10}, {22, 0, 32, 10}}));
    dirty.clear();
    EXPECT_TRUE(parts.Note(2, {}, u"up", &dirty));  // gone: only its old place
    EXPECT_EQ(dirty, (std::vector<Rect>{{22, 0, 32, 10}}));
}

// A small equaliser over a patterned background.
struct EqualizerScene {
    EqualizerScene() : image(120, 60), background(200, 100) {
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) image.SetPixel(x, y, Rgb(x * 2, y * 4, 200));
        }
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) background.SetPixel(x, y, Rgb(10, x, y * 2));
        }
        look.area = {10, 20, 140, 90};  // wider and taller than the image
        look.image = &image;
        look.background = &background;
    }
    Bitmap image;
    Bitmap background;
    PlayerLayout::EqualizerLook look;
};

int Differences(const Bitmap& a, const Bitmap& b, const std::vector<Rect>& allowed) {
    int outside = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) == b.GetPixel(x, y)) continue;
            bool inside = false;
            for (const Rect& r : allowed) inside = inside || r.Contains({x, y});
            outside += inside ? 0 : 1;
        }
    }
    return outside;
}

TEST(EqualizerBandsTest, DrawingBandByBandShowsWhatAWholeDrawingShows) {
    EqualizerScene scene;
    OffscreenCanvas moving(160, 100, 0);
    PlayerPainter::DrawEqualizer(moving, scene.look, 0);
    PlayerPainter::EqualizerTops shown = PlayerPainter::EqualizerAtRest();
    for (uint32_t phase : {41u, 81u, 121u, 161u, 1001u, 1041u, 7777u}) {
        SCOPED_TRACE(phase);
        const Bitmap before = moving.GetBitmap().Clone();
        const std::vector<Rect> strips =
            PlayerPainter::DrawEqualizerChanges(moving, scene.look, phase, &shown);
        OffscreenCanvas whole(160, 100, 0);
        PlayerPainter::DrawEqualizer(whole, scene.look, phase);
        EXPECT_EQ(Differences(moving.GetBitmap(), whole.GetBitmap(), {}), 0);
        // Only the strips changed, each inside one band's column of the image.
        EXPECT_EQ(Differences(before, moving.GetBitmap(), strips), 0);
        int drawn = 0;
        for (const Rect& strip : strips) {
            EXPECT_EQ(strip.Intersect(scene.look.area), strip);
            EXPECT_LE(strip.Width(), 120 / PlayerPainter::kEqualizerBands + 1);
            EXPECT_LE(strip.bottom, scene.look.area.top + 60);
            drawn += strip.Width() * strip.Height();
        }
        EXPECT_LT(drawn, 120 * 60);
        EXPECT_EQ(shown, PlayerPainter::EqualizerLevels(scene.look, phase));
    }
    // Not knowing what it shows, it draws every band's whole column once.
    shown = PlayerPainter::EqualizerUnknown();
    const std::vector<Rect> strips =
        PlayerPainter::DrawEqualizerChanges(moving, scene.look, 9001, &shown);
    ASSERT_EQ(strips.size(), static_cast<std::size_t>(PlayerPainter::kEqualizerBands));
    EXPECT_EQ(strips.front().top, scene.look.area.top);
    EXPECT_EQ(strips.back().bottom, scene.look.area.top + 60);
    EXPECT_TRUE(PlayerPainter::DrawEqualizerChanges(moving, scene.look, 9001, &shown).empty());
}

class PlayerRedrawTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        Song("a.mp3",
             "A title far too long for the line it has on the player screen|First|Ann|Rock|");
        Start();
        ShowPanels(true);
        fake_->SetDurationFor(u"\\My Documents\\a.mp3", 200.0);
        manager_->GoToRoot(0, 0);
        manager_->CurrentItems();
        ASSERT_TRUE(manager_->Select(0, 0));  // All songs
        manager_->CurrentItems();
        ASSERT_TRUE(manager_->Select(0, 0));
        Settle();
        ASSERT_EQ(Player().GetPlayState(), PlayState::Playing);
        system_->UpdateAll();
    }
    // The position timer of the main window: the control is there, the screen shows it.
    void PlayTo(double seconds) {
        fake_->SetPosition(seconds);
        player_.ShowPosition(seconds);
        system_->PumpMessages();
    }
    // What the last step presented, when it presented anything.
    std::vector<Rect> Presented(uint64_t before) const {
        return system_->PresentCount() > before ? system_->LastPresented() : std::vector<Rect>{};
    }
    Rect TextRect(int element) const {
        SkinTextStyle style;
        SkinHolder().GetTextStyle(element, &style);
        return style.rect.Offset(PlayerOrigin().x, PlayerOrigin().y);
    }
    Point PlayerOrigin() const {
        const Rect r = system_->GetWindowRect(player_.Window());
        return {r.left, r.top};
    }
    const ScreenSkinHolder& SkinHolder() const { return *Skin(); }
    // The screen as the steps drew it is the screen a full redraw draws.
    void ExpectAsAFullRedraw() {
        const Bitmap drawn = system_->CaptureScreen();
        system_->InvalidateRect(player_.Window());
        const Bitmap full = system_->CaptureScreen();
        EXPECT_EQ(Differences(drawn, full, {}), 0);
    }
};

TEST_F(PlayerRedrawTest, PlayingDrawsAgainOnlyTheTimeTheThumbAndTheTitleStrip) {
    const Rect time = TextRect(SKIN_TEXT_DURATION);
    const Rect title = TextRect(SKIN_TEXT_INFO_TITLE);
    const Rect slider = player_.SliderRect().Offset(PlayerOrigin().x, PlayerOrigin().y);
    // Where the time and the thumb may be drawn: their lines, the thumb's height beyond.
    const Rect timeAndThumb = time.Union(slider).Union(
        {slider.left - 40, slider.top - 40, slider.right + 40, slider.bottom + 40});
    auto within = [](const std::vector<Rect>& parts, const Rect& area) {
        for (const Rect& r : parts) {
            if (r.Intersect(area) != r) return false;
        }
        return !parts.empty();
    };

    PlayTo(10.0);
    ExpectAsAFullRedraw();
    // The same second again: nothing to draw (the thumb moves two pixels a second).
    uint64_t before = system_->PresentCount();
    PlayTo(10.4);
    EXPECT_EQ(system_->PresentCount(), before);
    // The next second: the time and the thumb, nothing above them.
    before = system_->PresentCount();
    PlayTo(11.0);
    const std::vector<Rect> second = Presented(before);
    EXPECT_TRUE(within(second, timeAndThumb)) << second.size();
    for (const Rect& r : second) EXPECT_FALSE(r.Intersects(title));
    ExpectAsAFullRedraw();

    // The marquee's step: the title's strip alone.
    before = system_->PresentCount();
    Advance(300, 300);
    EXPECT_EQ(Presented(before), (std::vector<Rect>{title}));
    ExpectAsAFullRedraw();

    // In the first seconds the screen refreshes all it holds, but draws only what changed.
    Player().Seek(1.0);
    PlayTo(1.0);
    system_->UpdateAll();
    before = system_->PresentCount();
    PlayTo(2.0);
    const std::vector<Rect> early = Presented(before);
    EXPECT_TRUE(within(early, timeAndThumb)) << early.size();
    ExpectAsAFullRedraw();

    // Paused, the marquee stands: its timer draws nothing.
    Player().Pause();
    Settle();
    system_->UpdateAll();
    before = system_->PresentCount();
    Advance(600, 300);
    EXPECT_EQ(system_->PresentCount(), before);
    ExpectAsAFullRedraw();
}

TEST_F(PlayerRedrawTest, DraggingTheSliderDrawsTheThumbAndTheTimeOnly) {
    const Rect title = TextRect(SKIN_TEXT_INFO_TITLE);
    const Rect slider = player_.SliderRect();
    PlayTo(10.0);
    const int y = (slider.top + slider.bottom) / 2;
    Stylus(player_.Window(), {slider.left + 20, y}, WM_LBUTTONDOWN);
    const uint64_t before = system_->PresentCount();
    Stylus(player_.Window(), {slider.left + 120, y}, WM_MOUSEMOVE);
    const std::vector<Rect> moved = Presented(before);
    ASSERT_FALSE(moved.empty());
    for (const Rect& r : moved) EXPECT_FALSE(r.Intersects(title));
    ExpectAsAFullRedraw();
    Stylus(player_.Window(), {slider.left + 120, y}, WM_LBUTTONUP);
    ExpectAsAFullRedraw();
}

}  // namespace
}  // namespace melodeck
