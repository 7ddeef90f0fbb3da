// The skin description: element tables and their defaults, language overrides, image
// loading through the cache, bad input, and the holder's switching between files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/Skin.h"
#include "screens/SkinElements.h"

namespace melodeck {
namespace {

using SkinTest = test::SkinFixture;

// A skin that sets a little of everything; what it leaves out must take the defaults.
const char* const kSkin = R"(<?xml version="1.0"?>
<skin>
  <text font_size="20" font_color="10,20,30" font_name="DejaVu Sans"/>
  <browser>
    <image>
      <background up="bg.png"/>
      <title_bar x="1" y="2" up="title.png" transparent="255,0,255"/>
      <db_update up="f1.png" down="f2.png" disable="f3.png"/>
      <select_bar up="missing.png" transparent="1,1,1"/>
      <wmp up="notimage.png" transparent="255,0"/>
    </image>
    <color>
      <disable_font value="100,110,120"/>
      <select_font value="12"/>
    </color>
    <text weight="700" format="37">
      <melodeck_list x="5" y="6" w="100" h="40" font_size="24"/>
      <melodeck_title x="0" y="0" w="300" h="45" font_color="255,255,255">
        <L0407 font_size="18" w="200"/>
      </melodeck_title>
    </text>
  </browser>
  <music_player>
    <image>
      <play x="30" y="40" up="bg.png" down="title.png"/>
    </image>
    <rect>
      <slider x="10" y="20" w="300" h="28"/>
    </rect>
    <text quality="5">
      <volumn x="1" y="2" w="3" h="4"/>
    </text>
  </music_player>
  <browser_edit>
    <image>
      <title_bar x="7" y="8" up="title2.png"/>
    </image>
  </browser_edit>
</skin>
)";

// Follows the values of kSkin to their getters. For text the nearest source wins: the language
// element, then the element itself, the view's text, the global text and last the built-in
// default.
TEST_F(SkinTest, TablesAndDefaults) {
    WriteImage("bg.png", 16, 12, Rgb(1, 2, 3));
    WriteImage("title.png", 20, 8, Rgb(4, 5, 6));
    WriteImage("title2.png", 30, 9, Rgb(7, 8, 9));
    WriteImage("f1.png", 4, 4, 0);
    WriteImage("f2.png", 4, 4, 0);
    WriteImage("f3.png", 4, 4, 0);
    // The file exists but does not decode, which must leave the element without an image and still
    // let Parse succeed.
    root_.Write("skin/notimage.png", "this is not a picture");
    WriteSkin("s.xml", kSkin);

    Skin skin(files_, 0x0407);
    ASSERT_TRUE(skin.Parse(u"\\skin\\s.xml"));
    EXPECT_EQ(skin.Folder(), u"\\skin\\");

    struct ImageCase {
        int element;
        Point position;
        Size size;
        bool transparent;
        Colour key;
    };
    const std::vector<ImageCase> images = {
        {SKIN_IMG_BROWSER_BACKGROUND, {0, 0}, {16, 12}, false, kNoColour},
        {SKIN_IMG_BROWSER_TITLE_BAR, {1, 2}, {20, 8}, true, Rgb(255, 0, 255)},
        // The same name under another view fills its own element.
        {SKIN_IMG_EDIT_TITLE_BAR, {7, 8}, {30, 9}, false, kNoColour},
        // A missing file leaves no image; 1,1,1 means "no transparent colour".
        {SKIN_IMG_BROWSER_SELECT_BAR, {0, 0}, {0, 0}, false, kNoColour},
        // Not an image: no image; a two-part colour reads as no colour.
        {SKIN_IMG_WMP, {0, 0}, {0, 0}, false, kNoColour},
        {SKIN_IMG_PLAY, {30, 40}, {16, 12}, false, kNoColour},
        {SKIN_IMG_MORE_ITEM, {0, 0}, {0, 0}, false, kNoColour},
    };
    for (const ImageCase& c : images) {
        SCOPED_TRACE(c.element);
        // These starting positions and sizes match no row of the table, so a getter that returns
        // true without writing its result fails the test.
        Point position{-1, -1};
        Size size{-1, -1};
        bool has = true;
        Colour key = 0;
        ASSERT_TRUE(skin.GetImagePosition(c.element, &position));
        ASSERT_TRUE(skin.GetImageSize(c.element, &size));
        ASSERT_TRUE(skin.GetImageTransparency(c.element, &has, &key));
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(has, c.transparent);
        EXPECT_EQ(key, c.key);
    }
    EXPECT_EQ(skin.GetImage(SKIN_IMG_WMP, 0), nullptr);
    // A file named twice is loaded once and shared.
    EXPECT_EQ(skin.GetImage(SKIN_IMG_PLAY, 0), skin.GetImage(SKIN_IMG_BROWSER_BACKGROUND, 0));
    // The down state of play and the up state of the browser's title bar both name title.png, so
    // sharing works across states and views.
    EXPECT_EQ(skin.GetImage(SKIN_IMG_PLAY, 1), skin.GetImage(SKIN_IMG_BROWSER_TITLE_BAR, 0));
    // The six are bg, title, title2, f1, f2 and f3; the missing file and the one that does not
    // decode are not counted.
    EXPECT_EQ(skin.LoadedImageCount(), 6u);
    for (int state = 0; state < 3; ++state) {
        EXPECT_NE(skin.GetImage(SKIN_IMG_DB_UPDATE, state), nullptr) << state;
    }

    Rect rect;
    ASSERT_TRUE(skin.GetRect(SKIN_RECT_SLIDER, &rect));
    // The file gives x, y, w and h while Rect holds edges: 10 + 300 = 310 and 20 + 28 = 48.
    EXPECT_EQ(rect, (Rect{10, 20, 310, 48}));
    ASSERT_TRUE(skin.GetRect(SKIN_RECT_EQUALIZER, &rect));
    // A known element that the file leaves out succeeds with an empty rectangle; only an index
    // outside the table returns false.
    EXPECT_EQ(rect, Rect{});

    Colour colour = 1;
    ASSERT_TRUE(skin.GetColor(SKIN_COLOR_DISABLE_FONT, &colour));
    EXPECT_EQ(colour, Rgb(100, 110, 120));
    // A colour that is present but has one part instead of three reads as kNoColour, while one
    // that is absent reads as 0, so the two cases can be told apart.
    ASSERT_TRUE(skin.GetColor(SKIN_COLOR_SELECT_FONT, &colour));
    EXPECT_EQ(colour, kNoColour);  // malformed
    ASSERT_TRUE(skin.GetColor(SKIN_COLOR_EDIT_FONT, &colour));
    EXPECT_EQ(colour, 0u);  // not in the file

    SkinTextStyle style;
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_LIST, &style));
    EXPECT_EQ(style.rect, (Rect{5, 6, 105, 46}));
    EXPECT_EQ(style.format, 37u);                   // the view's format
    EXPECT_EQ(style.font.size, 24);                 // its own
    EXPECT_EQ(style.font.weight, 700);              // the view's
    EXPECT_EQ(style.font.quality, 0);               // built-in default
    EXPECT_EQ(style.font.colour, Rgb(10, 20, 30));  // global
    EXPECT_EQ(style.font.face, u"DejaVu Sans");
    // The mask holds the fields given at some level of the file: name and colour globally, weight
    // by the view, size by the element. No level that applies to the browser's list gives a
    // quality, so that bit is missing.
    EXPECT_EQ(style.font.mask,
              SKIN_FONT_NAME | SKIN_FONT_SIZE | SKIN_FONT_WEIGHT | SKIN_FONT_COLOR);

    // The language element overrides only what it carries; w defaults to the width.
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_TITLE, &style));
    // L0407 sets w to 200 and the size to 18; the height 45 and the white colour still come from
    // the element around it.
    EXPECT_EQ(style.rect, (Rect{0, 0, 200, 45}));
    EXPECT_EQ(style.font.size, 18);
    EXPECT_EQ(style.font.colour, Rgb(255, 255, 255));
    EXPECT_EQ(style.font.weight, 700);

    // Other views start from the global values, not from the browser's.
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_VOLUME, &style));
    EXPECT_EQ(style.rect, (Rect{1, 2, 4, 6}));
    // The text element of music_player sets quality 5 and nothing else, so format and weight are 0
    // while size 20 comes from the global text.
    EXPECT_EQ(style.format, 0u);
    EXPECT_EQ(style.font.weight, 0);
    EXPECT_EQ(style.font.quality, 5);
    EXPECT_EQ(style.font.size, 20);

    // An element the file does not name keeps the built-in font.
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_RINGTONE_LIST, &style));
    // kSkin has no ringtone view, so not even the global size 20 and face reach this element.
    EXPECT_EQ(style.font, SkinFont{});
    EXPECT_EQ(style.font.face, u"Tahoma");
    EXPECT_EQ(style.font.size, 14);

    // Outside the tables: nothing.
    EXPECT_EQ(skin.GetImage(30, 0), nullptr);
    EXPECT_EQ(skin.GetImage(0, 3), nullptr);
    EXPECT_EQ(skin.GetImage(-1, 0), nullptr);
    EXPECT_FALSE(skin.GetRect(kSkinRectCount, &rect));  // slider, equalizer, cover
    EXPECT_FALSE(skin.GetTextStyle(12, &style));
    EXPECT_FALSE(skin.GetColor(5, &colour));
    EXPECT_FALSE(skin.GetImageSize(30, nullptr));
}

// Reads the same file in language 0409: L0407 does not match, so the width stays 300 and the size
// is the global 20 instead of 18.
TEST_F(SkinTest, LanguageElementFollowsTheLanguageId) {
    WriteSkin("s.xml", kSkin);
    Skin english(files_, 0x0409);
    ASSERT_TRUE(english.Parse(u"\\skin\\s.xml"));
    SkinTextStyle style;
    ASSERT_TRUE(english.GetTextStyle(SKIN_TEXT_TITLE, &style));
    EXPECT_EQ(style.rect, (Rect{0, 0, 300, 45}));
    EXPECT_EQ(style.font.size, 20);
    // The name is L and four lower-case hex digits with the leading zero kept, so a skin file has
    // to spell it that way.
    EXPECT_EQ(SkinLanguageElementName(0x0c0a), u"L0c0a");
}

TEST_F(SkinTest, UnreadableFilesFailAndEmptyFilesLoad) {
    Skin skin(files_);
    EXPECT_FALSE(skin.Parse(u"\\skin\\none.xml"));
    // A skin element that holds only a comment is refused, while the empty one below loads.
    WriteSkin("bad.xml", "<skin><!-- comment --></skin>");
    EXPECT_FALSE(skin.Parse(u"\\skin\\bad.xml"));
    WriteSkin("slash.xml",
              "<skin><browser><image><background up=\"a/b.png\"/></image></browser></skin>");
    // A slash in an image name fails the whole file, whereas a name whose file is missing only
    // leaves that element without an image.
    EXPECT_FALSE(skin.Parse(u"\\skin\\slash.xml"));
    WriteSkin("empty.xml", "<skin/>");
    ASSERT_TRUE(skin.Parse(u"\\skin\\empty.xml"));
    SkinTextStyle style;
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_LIST, &style));
    EXPECT_EQ(style.rect, Rect{});
}

// Numbers at the edges of int are held to what a screen can hold, so nothing that adds
// them up (a rectangle's far edge, a font's height) overflows.
TEST_F(SkinTest, NumbersAtTheEdgesOfIntAreHeldToTheScreen) {
    // The largest and smallest int go in. Each number is held to its limit by itself, with its
    // sign kept, before anything is added to it.
    WriteSkin("edges.xml", R"(<skin><music_player>
      <image><play x="2147483647" y="-2147483648"/></image>
      <rect>
        <slider x="2147483647" y="-2147483648" w="2147483647" h="-2147483648"/>
        <equalizer x="-2147483648" y="2147483647" w="-2147483648" h="2147483647"/>
      </rect>
      <text><volumn x="2147483647" w="2147483647" font_size="-2147483648"/>
            <duration font_size="2147483647"/></text>
    </music_player></skin>)");
    Skin skin(files_);
    ASSERT_TRUE(skin.Parse(u"\\skin\\edges.xml"));
    constexpr int kLimit = kCoordinateLimit;
    Point position;
    ASSERT_TRUE(skin.GetImagePosition(SKIN_IMG_PLAY, &position));
    EXPECT_EQ(position, (Point{kLimit, -kLimit}));
    Rect rect;
    ASSERT_TRUE(skin.GetRect(SKIN_RECT_SLIDER, &rect));
    // x and w are each held to kLimit, so the right edge is twice that; y and h are both negative,
    // so the bottom edge is twice the limit below zero.
    EXPECT_EQ(rect, (Rect{kLimit, -kLimit, 2 * kLimit, -2 * kLimit}));
    ASSERT_TRUE(skin.GetRect(SKIN_RECT_EQUALIZER, &rect));
    EXPECT_EQ(rect, (Rect{-kLimit, kLimit, -2 * kLimit, 2 * kLimit}));
    SkinTextStyle style;
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_VOLUME, &style));
    // x and w are both at the limit, so the right edge less the left one gives the limit itself.
    EXPECT_EQ(style.rect.Width(), kLimit);
    EXPECT_EQ(style.font.size, -kMaxFontHeight);
    Font font;
    EXPECT_TRUE(Font::Create(FontSpec{u"", style.font.size, 0, 0}, &font));
    ASSERT_TRUE(skin.GetTextStyle(SKIN_TEXT_DURATION, &style));
    EXPECT_EQ(style.font.size, kMaxFontHeight);
}

// Uses one Skin for two files. Element 0 is the browser's background: a.xml gives it an image and
// an x of 3, and after b.xml both must be gone.
TEST_F(SkinTest, ParsingAgainClearsTheTables) {
    WriteImage("bg.png", 16, 12, 0);
    WriteSkin("a.xml",
              "<skin><browser><image><background x=\"3\" up=\"bg.png\"/></image></browser></skin>");
    WriteSkin("b.xml", "<skin/>");
    Skin skin(files_);
    ASSERT_TRUE(skin.Parse(u"\\skin\\a.xml"));
    EXPECT_NE(skin.GetImage(0, 0), nullptr);
    ASSERT_TRUE(skin.Parse(u"\\skin\\b.xml"));
    EXPECT_EQ(skin.GetImage(0, 0), nullptr);
    // Starts at 9, 9 so that 0, 0 can come only from the getter and not from an untouched
    // variable.
    Point p{9, 9};
    ASSERT_TRUE(skin.GetImagePosition(0, &p));
    EXPECT_EQ(p, (Point{0, 0}));
}

class CountingListener : public EventListener {
  public:
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override { codes.push_back(code); }
    std::vector<uint32_t> codes;
};

// Stores the pointers as given, null ones included, so a test can see which frames came and which
// states had no image.
class FrameRecorder : public AnimationFrameSink {
  public:
    void SetFrame(int index, const Bitmap* frame) override { frames.emplace_back(index, frame); }
    std::vector<std::pair<int, const Bitmap*>> frames;
};

TEST_F(SkinTest, HolderLoadsOnceAndSwitchesBetweenFiles) {
    // The widths 480 and 640 tell the test which of the two skins is current.
    WriteImage("p.png", 480, 10, 0);
    WriteImage("l.png", 640, 10, 0);
    WriteSkin("mm_skin.xml",
              "<skin><browser><image><title_bar up=\"p.png\"/></image></browser></skin>");
    WriteSkin("mmr_skin.xml",
              "<skin><browser><image><title_bar up=\"l.png\"/></image></browser></skin>");
    // The folder is passed once without and once with its closing backslash; both must give a path
    // with exactly one before the file name.
    const std::u16string portrait = SkinPathFor(u"\\skin", false);
    const std::u16string landscape = SkinPathFor(u"\\skin\\", true);
    EXPECT_EQ(portrait, u"\\skin\\mm_skin.xml");
    EXPECT_EQ(landscape, u"\\skin\\mmr_skin.xml");

    ScreenSkinHolder holder(files_);
    CountingListener listener;
    ASSERT_TRUE(holder.AttachListener(&listener));
    Size size;
    // Before a skin is loaded the getter returns false, unlike a loaded skin, which answers for an
    // element it lacks with an empty size.
    EXPECT_FALSE(holder.GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size));
    EXPECT_FALSE(holder.LoadSkin(u"\\skin\\missing.xml"));
    // A failed load leaves the holder without a skin, so the next LoadSkin is still allowed.
    EXPECT_EQ(holder.Current(), nullptr);
    ASSERT_TRUE(holder.LoadSkin(portrait));
    EXPECT_FALSE(holder.LoadSkin(landscape));  // only while no skin is current
    ASSERT_TRUE(holder.GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size));
    EXPECT_EQ(size.width, 480);
    // LoadSkin reports nothing to the listener, neither on failure nor on success; the events
    // counted below come from the switches.
    EXPECT_TRUE(listener.codes.empty());

    ASSERT_TRUE(holder.SwitchSkin(landscape));
    ASSERT_TRUE(holder.GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size));
    EXPECT_EQ(size.width, 640);

    // Turning back reuses the loaded skin: a changed file on disk is not read again.
    WriteSkin("mm_skin.xml", "<skin/>");
    ASSERT_TRUE(holder.SwitchSkin(portrait));
    ASSERT_TRUE(holder.GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size));
    EXPECT_EQ(size.width, 480);
    EXPECT_EQ(holder.LoadedCount(), 2u);
    EXPECT_EQ(listener.codes, (std::vector<uint32_t>{SKIN_EVENT_CHANGED, SKIN_EVENT_CHANGED}));

    // A failed switch keeps the current skin and reports nothing.
    EXPECT_FALSE(holder.SwitchSkin(u"\\skin\\missing.xml"));
    EXPECT_EQ(holder.CurrentPath(), portrait);
    EXPECT_EQ(listener.codes.size(), 2u);

    FrameRecorder recorder;
    // The sink gets one frame for each of the three states, the first at the index passed in. The
    // title bar names only an up image, so the first frame has a bitmap and the last is null.
    EXPECT_TRUE(holder.LoadAnimationFrames(SKIN_IMG_BROWSER_TITLE_BAR, 4, &recorder));
    ASSERT_EQ(recorder.frames.size(), 3u);
    EXPECT_EQ(recorder.frames[0].first, 4);
    EXPECT_NE(recorder.frames[0].second, nullptr);
    EXPECT_EQ(recorder.frames[2].second, nullptr);
    EXPECT_FALSE(holder.LoadAnimationFrames(30, 0, &recorder));
}

// A skin read ahead is loaded without reading its file again, unless it was read in
// another language than the holder's.
TEST_F(SkinTest, HolderTakesASkinReadAheadInItsLanguage) {
    WriteImage("p.png", 480, 10, 0);
    WriteSkin("mm_skin.xml",
              "<skin><browser><image><title_bar up=\"p.png\"/></image></browser></skin>");
    const std::u16string path = SkinPathFor(u"\\skin", false);
    struct Case {
        uint16_t holderLanguage;
        bool taken;
    };
    // The skin ahead is read in 0409 in both rounds, so the holder set to 0407 must not use it and
    // has to read the file itself.
    for (const Case c : {Case{0x0409, true}, Case{0x0407, false}}) {
        SCOPED_TRACE(c.holderLanguage);
        auto ahead = std::make_unique<Skin>(files_, 0x0409);
        ASSERT_TRUE(ahead->Parse(path));
        // Taken before the move, since ahead is empty after it; only the address is compared
        // later.
        const Skin* adopted = ahead.get();
        ScreenSkinHolder holder(files_, c.holderLanguage);
        holder.Adopt(path, std::move(ahead));
        WriteSkin("mm_skin.xml", "<skin/>");  // what the holder would read now
        ASSERT_TRUE(holder.LoadSkin(path));
        if (c.taken) {
            EXPECT_EQ(holder.Current(), adopted);
        }
        Size size;
        // The file no longer has a title bar, so a width of 480 can come only from the skin read
        // ahead. In the other round the expression is false whether the getter fails or gives a
        // width of 0.
        EXPECT_EQ(holder.GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size) && size.width == 480,
                  c.taken);
        // Puts the file back, because the next round parses it again before handing the skin over.
        WriteSkin("mm_skin.xml",
                  "<skin><browser><image><title_bar up=\"p.png\"/></image></browser></skin>");
    }
}

// Every element and state of every view with a file of its own: the images, decoded
// side by side, each land in their own element and state.
TEST_F(SkinTest, EachImageLandsInItsOwnElementAndState) {
    // The position in this array is the state number: 0 is up, 1 is down and 2 is disable.
    const char* const states[] = {"up", "down", "disable"};
    std::string xml = "<skin>";
    int files = 0;
    for (int v = 0; v < kSkinViewCount; ++v) {
        const SkinView& view = GetSkinView(v);
        xml += "<" + text::ToUtf8(view.name) + "><image>";
        for (int e = view.images.first; e < view.images.end; ++e) {
            // Element 5 has no name, so no skin file can address it; the checking loop below skips
            // it too.
            if (SkinImageName(e).empty()) continue;
            xml += "<" + text::ToUtf8(SkinImageName(e));
            for (int s = 0; s < kSkinImageStates; ++s) {
                const std::string name = "i" + std::to_string(e) + "_" + std::to_string(s) + ".png";
                // The size encodes the place: element 9 in state 2 gets an image of 10 x 3, so an
                // image that landed in another element or state would show a different size.
                WriteImage(name, 1 + e, 1 + s, Rgb(0, 0, 0));
                xml += std::string(" ") + states[s] + "=\"" + name + "\"";
                ++files;
            }
            xml += "/>";
        }
        xml += "</image></" + text::ToUtf8(view.name) + ">";
    }
    WriteSkin("s.xml", xml + "</skin>");

    Skin skin(files_);
    ASSERT_TRUE(skin.Parse(u"\\skin\\s.xml"));
    // 29 named elements with 3 states make 87 files. Each has its own name, so the cache has
    // nothing to share and the count must match exactly.
    EXPECT_EQ(skin.LoadedImageCount(), static_cast<std::size_t>(files));
    for (int e = 0; e < kSkinImageCount; ++e) {
        if (SkinImageName(e).empty()) continue;
        for (int s = 0; s < kSkinImageStates; ++s) {
            const Bitmap* image = skin.GetImage(e, s);
            ASSERT_NE(image, nullptr) << e << " " << s;
            EXPECT_EQ(image->GetSize(), (Size{1 + e, 1 + s})) << e << " " << s;
        }
    }
}

// The shipped skins name every element a screen draws, and every file they name loads.
TEST_F(SkinTest, ShippedSkinsAreComplete) {
    // SetUp configured files_ without the program folder; configuring it again with the mount
    // makes the shipped skins readable under their device path.
    DeviceLayoutOptions options;
    options.deviceRoot = root_.str();
    options.cardsDirs = {(root_.path() / "cards").string()};
    options.mounts = {{u"\\Program Files\\Melodeck", MELODECK_ASSETS_DIR}};
    std::string error;
    ASSERT_TRUE(files_.Configure(options, &error)) << error;
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        Skin skin(files_);
        ASSERT_TRUE(skin.Parse(SkinPathFor(u"\\Program Files\\Melodeck", landscape)));
        for (int e = 0; e < kSkinImageCount; ++e) {
            if (e == SKIN_IMG_UNUSED_5) continue;
            EXPECT_NE(skin.GetImage(e, 0), nullptr) << e;
        }
        // These elements need all three states: down and disable as well as the up image checked
        // above.
        for (int e : {SKIN_IMG_PLAY, SKIN_IMG_PAUSE, SKIN_IMG_PREVIOUS, SKIN_IMG_NEXT,
                      SKIN_IMG_MUTE, SKIN_IMG_VOLUME_PLUS, SKIN_IMG_VOLUME_MINUS, SKIN_IMG_LOOP,
                      SKIN_IMG_SHUFFLE, SKIN_IMG_DB_UPDATE, SKIN_IMG_MORE_ITEM}) {
            for (int s = 1; s < 3; ++s) EXPECT_NE(skin.GetImage(e, s), nullptr) << e << " " << s;
        }
        // For the slider and the check box only state 1 is required on top of state 0; state 2 may
        // be missing.
        EXPECT_NE(skin.GetImage(SKIN_IMG_SLIDER, 1), nullptr);
        EXPECT_NE(skin.GetImage(SKIN_IMG_CHECK_BOX, 1), nullptr);
        for (int e = 0; e < kSkinRectCount; ++e) {
            Rect r;
            ASSERT_TRUE(skin.GetRect(e, &r));
            EXPECT_FALSE(r.IsEmpty()) << e;
        }
        for (int e = 0; e < kSkinTextCount; ++e) {
            SkinTextStyle style;
            ASSERT_TRUE(skin.GetTextStyle(e, &style));
            EXPECT_FALSE(style.rect.IsEmpty()) << e;
            // The built-in face is Tahoma, so this fails for a text that a shipped skin leaves out
            // or gives no face.
            EXPECT_EQ(style.font.face, u"DejaVu Sans") << e;
        }
        // Keyed images carry the colour key in their corners; backgrounds are opaque.
        bool has = false;
        Colour key = 0;
        ASSERT_TRUE(skin.GetImageTransparency(SKIN_IMG_PLAY, &has, &key));
        EXPECT_TRUE(has);
        EXPECT_EQ(key, Rgb(255, 0, 255));
        EXPECT_EQ(skin.GetImage(SKIN_IMG_PLAY, 0)->GetPixel(0, 0), key);
        ASSERT_TRUE(skin.GetImageTransparency(SKIN_IMG_PLAYER_BACKGROUND, &has, &key));
        EXPECT_FALSE(has);
        // The ringtone view shares the browser's select bar through the cache.
        EXPECT_EQ(skin.GetImage(SKIN_IMG_RINGTONE_SELECT_BAR, 0),
                  skin.GetImage(SKIN_IMG_BROWSER_SELECT_BAR, 0));
    }
}

// The element names and view ranges the skin files are written against.
TEST(SkinElementsTest, NamesAndRanges) {
    // The position is the element number. Names such as background and select_bar occur under
    // several views, so a name identifies an element only together with its view.
    const char16_t* const images[kSkinImageCount] = {u"background",
                                                     u"more_item",
                                                     u"select_bar",
                                                     u"title_bar",
                                                     u"current_song",
                                                     u"",
                                                     u"db_update",
                                                     u"wmp",
                                                     u"background",
                                                     u"play",
                                                     u"pause",
                                                     u"previous",
                                                     u"next",
                                                     u"mute",
                                                     u"volumn_plus",
                                                     u"volumn_minus",
                                                     u"loop",
                                                     u"shuffle",
                                                     u"slider",
                                                     u"slider_bg",
                                                     u"song_info_artist",
                                                     u"song_info_album",
                                                     u"song_info_genre",
                                                     u"equalizer",
                                                     u"background",
                                                     u"check_box",
                                                     u"select_bar",
                                                     u"title_bar",
                                                     u"background",
                                                     u"select_bar"};
    for (int e = 0; e < kSkinImageCount; ++e) EXPECT_EQ(SkinImageName(e), images[e]) << e;
    // The spelling volumn belongs to the file format, here as in the image names: a skin that
    // spells it another way would not match the element.
    const char16_t* const texts[kSkinTextCount] = {u"melodeck_list",
                                                   u"melodeck_title",
                                                   u"volumn",
                                                   u"duration",
                                                   u"lyric",
                                                   u"information_title",
                                                   u"information_artist",
                                                   u"information_album",
                                                   u"information_genre",
                                                   u"ringtone_title",
                                                   u"ringtone_duration_time",
                                                   u"ringtone_list"};
    for (int e = 0; e < kSkinTextCount; ++e) EXPECT_EQ(SkinTextName(e), texts[e]) << e;
    EXPECT_EQ(SkinRectName(0), u"slider");
    EXPECT_EQ(SkinRectName(1), u"equalizer");
    const char16_t* const colors[kSkinColorCount] = {u"disable_font", u"select_font", u"edit_font",
                                                     u"multi_select", u"ringtone_select"};
    for (int e = 0; e < kSkinColorCount; ++e) EXPECT_EQ(SkinColorName(e), colors[e]) << e;
    // One past the end gives an empty name, as does -1 below, the same answer as for the unnamed
    // element 5.
    EXPECT_EQ(SkinImageName(30), u"");
    EXPECT_EQ(SkinTextName(-1), u"");

    struct ViewCase {
        const char16_t* name;
        SkinRange images, rects, texts, colors;
    };
    // The ranges leave out their end and meet without a gap: images 0 to 7 belong to browser, 8 to
    // 23 to music_player, 24 to 27 to browser_edit, 28 and 29 to ringtone. An element added in the
    // middle shifts the ranges after it.
    const ViewCase views[kSkinViewCount] = {
        {u"browser", {0, 8}, {0, 0}, {0, 2}, {0, 2}},
        {u"music_player", {8, 24}, {0, 3}, {2, 9}, {0, 0}},
        {u"browser_edit", {24, 28}, {0, 0}, {0, 0}, {2, 4}},
        {u"ringtone", {28, 30}, {0, 0}, {9, 12}, {4, 5}},
    };
    auto same = [](SkinRange a, SkinRange b) { return a.first == b.first && a.end == b.end; };
    for (int v = 0; v < kSkinViewCount; ++v) {
        const SkinView& view = GetSkinView(v);
        EXPECT_EQ(view.name, views[v].name);
        EXPECT_TRUE(same(view.images, views[v].images)) << v;
        EXPECT_TRUE(same(view.rects, views[v].rects)) << v;
        EXPECT_TRUE(same(view.texts, views[v].texts)) << v;
        EXPECT_TRUE(same(view.colors, views[v].colors)) << v;
    }
}

}  // namespace
}  // namespace melodeck
