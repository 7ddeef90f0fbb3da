// Reading the trimmer skin: controls in document order, exact names, layouts by
// orientation, language overrides of the fonts, and files that cannot be read.
#include <gtest/gtest.h>

#include "TrimmerSkinFixture.h"
#include "platform/canvas/BitmapCanvas.h"
#include "ringtone/skin/CBmpBackground.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/CBmpStatic.h"
#include "ringtone/skin/SkinContainer.h"
#include "ringtone/skin/TrimSkinXml.h"

namespace melodeck {
namespace {

using test::RecordingHost;

// Adds nothing to the base: each test makes its own container, since the skins and hosts differ.
class TrimmerSkinLoadTest : public test::TrimmerSkinTestBase {};

// Mixes valid controls with near misses: a capitalised element, capitalised X and Y attributes, an
// unknown element sharing id 4 with the slider, and a second static with id 1. Only defP of the
// first static has a language child.
const char* const kSkin = R"(<?xml version="1.0"?>
<clipwright>
  <background id="10">
    <defP img="\skin\bg.png" x="0" y="0" width="240" height="320"/>
    <defL img="\skin\bg.png" x="5" y="6" width="320" height="240"/>
  </background>
  <static id="1">
    <defP x="1" y="2" width="100" height="20" ftaa="1" ftclr="255" ftface="DejaVu Sans" ftsz="12" ftweight="700" align="6">
      <LCID0409 ftface="DejaVu Sans" ftsz="16" ftweight="400" align="2"/>
    </defP>
    <defL x="3" y="4" width="100" height="20" ftclr="65280" ftsz="14" align="0"/>
  </static>
  <Static id="2"><defP x="9"/><defL x="9"/></Static>
  <static id="3" X="5">
    <defP x="7" Y="8" width="50" height="10" ftsz="11"/>
    <defL/>
  </static>
  <unknown id="4"/>
  <slider id="4"><defP/><defL/></slider>
  <selection id="5"><defP/><defL/></selection>
  <static id="1"><defP/><defL/></static>
</clipwright>
)";

TEST_F(TrimmerSkinLoadTest, ControlsLayoutsAndFonts) {
    // The image is 4 x 4 while the background is 240 x 320, so the bounds checked below can only
    // come from the attributes.
    Image("bg.png", 4, 4, Rgb(1, 2, 3));
    Skin(kSkin);
    RecordingHost host;
    SkinContainer container(files_);
    // 1033 is 0x0409 in decimal, hence the element LCID0409.
    ASSERT_TRUE(container.LoadTrimSkin(&host, 1033, kPath));
    // "Static" and "unknown" are skipped; document order is kept.
    ASSERT_EQ(container.Count(), 6u);
    EXPECT_NE(dynamic_cast<CBmpBackground*>(container.Controls()[0].get()), nullptr);
    EXPECT_NE(container.FindAs<CBmpSlider>(4), nullptr);
    EXPECT_NE(container.FindAs<CBmpSelection>(5), nullptr);
    EXPECT_EQ(container.Find(2), nullptr);
    EXPECT_EQ(container.Find(99), nullptr);
    // The first control of an id wins.
    EXPECT_EQ(container.Find(1), container.Controls()[1].get());

    auto* title = container.FindAs<CBmpStatic>(1);
    ASSERT_NE(title, nullptr);
    // Width and height become exclusive edges: 1 + 100 = 101 and 2 + 20 = 22.
    EXPECT_EQ(title->Bounds(), (Rect{1, 2, 101, 22}));
    // Language 1033 reads its fonts from LCID0409.
    EXPECT_EQ(title->ActiveLayout().size, 16);
    EXPECT_EQ(title->ActiveLayout().weight, 400);
    EXPECT_EQ(title->ActiveLayout().align, 2);
    // LCID0409 has no ftclr, so the colour still comes from defP although size, weight and
    // alignment are overridden.
    EXPECT_EQ(title->ActiveLayout().colour, 255u);
    EXPECT_TRUE(title->CurrentFont().IsValid());
    // Attribute names are exact: "Y" is not "y".
    auto* other = container.FindAs<CBmpStatic>(3);
    // The ignored "Y" leaves top at 0, and the "X" on the element itself does not shift left from
    // 7.
    EXPECT_EQ(other->Bounds(), (Rect{7, 0, 57, 10}));
    EXPECT_EQ(other->ActiveLayout().size, 11);  // no language child: from defP

    // 240 x 320 keeps the portrait layout; 320 x 240 and 240 x 240 use defL.
    container.Relayout(240, 320);
    EXPECT_EQ(container.Orientation(), TRIM_PORTRAIT);
    // Loading already chose portrait, so a relayout to the same orientation asks for no redraw.
    EXPECT_TRUE(host.invalidated.empty());
    container.Relayout(320, 240);
    EXPECT_EQ(container.Orientation(), TRIM_LANDSCAPE);
    EXPECT_EQ(title->Bounds(), (Rect{3, 4, 103, 24}));
    EXPECT_EQ(title->ActiveLayout().size, 14);  // defL has no language child
    EXPECT_EQ(container.Find(10)->Bounds(), (Rect{5, 6, 325, 246}));
    // The switch to landscape asks for one redraw in total, not one per control.
    ASSERT_EQ(host.invalidated.size(), 1u);
    container.Relayout(240, 240);
    EXPECT_EQ(container.Orientation(), TRIM_SQUARE);
    EXPECT_EQ(title->Bounds(), (Rect{3, 4, 103, 24}));
    container.Relayout(240, 320);
    EXPECT_EQ(title->Bounds(), (Rect{1, 2, 101, 22}));

    // Another language falls back to defP's own font attributes.
    SkinContainer german(files_);
    // There is no LCID0407 in the skin. A null host is accepted for loading.
    ASSERT_TRUE(german.LoadTrimSkin(nullptr, 0x0407, kPath));
    EXPECT_EQ(german.FindAs<CBmpStatic>(1)->ActiveLayout().size, 12);
    // The name is four hexadecimal digits, zero-padded and in upper case.
    EXPECT_EQ(trimskin::LanguageElementName(0x0c0a), u"LCID0C0A");
}

TEST_F(TrimmerSkinLoadTest, StaticTextInvalidatesOnlyOnChange) {
    Skin(kSkin);
    RecordingHost host;
    SkinContainer container(files_);
    ASSERT_TRUE(container.LoadTrimSkin(&host, 1033, kPath));
    auto* title = container.FindAs<CBmpStatic>(1);
    title->SetText(u"00:30");
    title->SetText(u"00:30");
    // One entry after two equal calls: the second changed nothing, and loading the skin added none
    // of its own.
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(host.invalidated[0], (Rect{1, 2, 101, 22}));
    // Alignment values have to be compared whole: 6 means centred, yet it also contains the bit of
    // 2, which means right. Left has no bit of its own in the DT_ flags, so it shows as 0 under
    // this mask.
    EXPECT_EQ(TrimAlignFormat(2) & (DT_CENTER | DT_RIGHT), DT_RIGHT);
    EXPECT_EQ(TrimAlignFormat(6) & (DT_CENTER | DT_RIGHT), DT_CENTER);
    EXPECT_EQ(TrimAlignFormat(1) & (DT_CENTER | DT_RIGHT), 0u);
    EXPECT_TRUE(TrimAlignFormat(0) & DT_END_ELLIPSIS);
    // The text is drawn in its colour somewhere inside its rectangle, nowhere else.
    OffscreenCanvas canvas(120, 40, 0);
    container.Draw(canvas, Rect{0, 0, 120, 40});
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Only pixels of exactly the text colour count; smoothed edge pixels may be blends and
            // are passed over.
            if (canvas.GetBitmap().GetPixel(x, y) == 255u) {
                (Rect{1, 2, 101, 22}.Contains({x, y}) ? inside : outside) += 1;
            }
        }
    }
    // Without this check, a text that was not drawn at all would pass the next one.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(TrimmerSkinLoadTest, UnreadableSkinsFailAndMissingImagesDrawNothing) {
    SkinContainer container(files_);
    EXPECT_FALSE(container.LoadTrimSkin(nullptr, 0x0409, u"\\skin\\none.xml"));
    // The background element is never closed, so this is malformed XML rather than an empty skin.
    Skin("<clipwright><background id=\"1\"></clipwright>");
    EXPECT_FALSE(container.LoadTrimSkin(nullptr, 0x0409, kPath));
    // A failed load leaves no half-built controls behind, and the same container can load again
    // below.
    EXPECT_EQ(container.Count(), 0u);
    // An image that is not one, and a missing one: the controls exist and draw nothing.
    root_.Write("skin/bad.png", "not a picture");
    Skin(
        R"(<clipwright><background id="1"><defP img="\skin\bad.png" width="10" height="10"/></background>)"
        R"(<slider id="4"><defP bgimg="\skin\gone.png" width="10" height="10"/></slider></clipwright>)");
    ASSERT_TRUE(container.LoadTrimSkin(nullptr, 0x0409, kPath));
    ASSERT_EQ(container.Count(), 2u);
    // Gives the slider a range that is not empty, so the refused tap below cannot be put down to
    // an empty one.
    container.FindAs<CBmpSlider>(4)->Initialise(0, 10, 3);
    OffscreenCanvas canvas(20, 20, 0);
    container.Draw(canvas, Rect{0, 0, 20, 20});
    EXPECT_FALSE(container.OnPointerDown(5, 5));
    EXPECT_EQ(canvas.GetBitmap().GetPixel(5, 5), 0u);
}

// The shipped trimmer skin has every control the trim dialog looks up, with images.
TEST_F(TrimmerSkinLoadTest, ShippedSkinIsComplete) {
    DeviceLayoutOptions options;
    // Configures the file system a second time, now with the shipped assets mounted at their
    // device paths. MELODECK_ASSETS_DIR has to be a string literal, because the second mount joins
    // it to another literal.
    options.deviceRoot = root_.str();
    options.cardsDirs = {(root_.path() / "cards").string()};
    options.mounts = {{u"\\Program Files\\Melodeck", MELODECK_ASSETS_DIR},
                      {u"\\Windows\\Clipwright.xml", MELODECK_ASSETS_DIR "/Clipwright.xml"}};
    std::string error;
    ASSERT_TRUE(files_.Configure(options, &error)) << error;
    SkinContainer container(files_);
    // No path is passed, so this also covers the loader's default location.
    ASSERT_TRUE(container.LoadTrimSkin(nullptr, 0x0409));
    for (int id : {1, 2, 3}) EXPECT_NE(container.FindAs<CBmpStatic>(id), nullptr) << id;
    for (int orientation : {TRIM_PORTRAIT, TRIM_LANDSCAPE}) {
        container.Relayout(orientation == TRIM_PORTRAIT ? 480 : 640,
                           orientation == TRIM_PORTRAIT ? 640 : 480);
        auto* slider = container.FindAs<CBmpSlider>(4);
        ASSERT_NE(slider, nullptr);
        // Fetched after Relayout in each pass, because the active layout depends on the
        // orientation.
        const auto& s = slider->ActiveLayout();
        for (const Bitmap* image : {&s.background, &s.marked, &s.progress, &s.markInNeutral,
                                    &s.markInDown, &s.markOutNeutral, &s.markOutDown}) {
            EXPECT_TRUE(image->IsValid());
        }
        // The marked image has to match the control's size in both orientations, not merely load.
        EXPECT_EQ(s.marked.GetSize(), (Size{s.bounds.Width(), s.bounds.Height()}));
        auto* list = container.FindAs<CBmpSelection>(5);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 3);
        EXPECT_EQ(list->ActiveLayout().icons->Count(), 9);
        EXPECT_TRUE(list->ActiveLayout().selectedNeutral.IsValid());
        EXPECT_TRUE(list->ActiveLayout().fonts[0].IsValid());
        // Uses Find rather than FindAs, so only the presence of id 100 is required, not its type.
        EXPECT_TRUE(container.Find(100) != nullptr);
    }
}

}  // namespace
}  // namespace melodeck
