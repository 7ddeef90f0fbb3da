// Image files by device path: BMP, PNG round trips and files that are not images.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/ImageDimensions.h"
#include "platform/canvas/ImageFile.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Maps the device root to a temporary host folder, so a file written as Host("pic.png") is loaded
// through the device path \pic.png.
class ImageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {(root_.path() / "cards").string()};
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on an
        // unconfigured file system.
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
    }
    std::string Host(const std::string& name) { return (root_.path() / name).string(); }

    // The one differing pixel sits in the last corner of an uneven 3x2 picture, so a flipped or
    // transposed image would not compare equal.
    static Bitmap Sample() {
        Bitmap b(3, 2, Rgb(10, 20, 30));
        b.SetPixel(2, 1, Rgb(200, 100, 50));
        return b;
    }

    // Declared before files_, so the folder object outlives the file system that is configured
    // with its path.
    test::TempDir root_;
    DeviceFileSystem files_;
};

TEST_F(ImageFileTest, PngRoundTripKeepsEveryPixel) {
    Bitmap original = Sample();
    ASSERT_TRUE(original.SavePng(Host("pic.png")));
    Bitmap loaded;
    ASSERT_TRUE(LoadImageFile(files_, u"\\pic.png", &loaded));
    ASSERT_EQ(loaded.GetSize(), original.GetSize());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(loaded.GetPixel(x, y), original.GetPixel(x, y));
    }
    // The bitmap loader takes BMP only.
    Bitmap bmpOnly;
    EXPECT_FALSE(LoadBitmapFile(files_, u"\\pic.png", &bmpOnly));
}

TEST_F(ImageFileTest, BmpLoadsAsDeviceIndependentBitmap) {
    // A 2x1 24-bit bottom-up BMP: blue pixel then red pixel (BGR order), rows padded to 4.
    std::string bmp = {'B', 'M'};
    // Appends to bmp directly, lowest byte first, so the order of the calls below is the order of
    // the fields in the file.
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&](uint16_t v) {
        bmp.push_back(static_cast<char>(v & 0xFF));
        bmp.push_back(static_cast<char>(v >> 8));
    };
    // File header of 14 bytes, info header of 40 and 8 bytes of pixels: 62 in all. The pixel
    // offset written two calls later is 54, the two headers alone.
    le32(14 + 40 + 8);
    le32(0);
    le32(14 + 40);
    le32(40);
    le32(2);
    // A positive height marks the rows as stored bottom-up.
    le32(1);
    le16(1);
    le16(24);
    le32(0);
    le32(8);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    // Two pixels of 3 bytes make 6, padded to 8. The explicit length keeps the zero bytes, at the
    // first of which a plain C string would end.
    bmp += std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8);
    root_.Write("two.bmp", bmp);
    // Both loaders have the same signature and must read a BMP alike.
    for (auto load : {&LoadBitmapFile, &LoadImageFile}) {
        Bitmap b;
        ASSERT_TRUE(load(files_, u"\\two.bmp", &b));
        ASSERT_EQ(b.GetSize(), (Size{2, 1}));
        EXPECT_EQ(b.GetPixel(0, 0), Rgb(0, 0, 255));
        EXPECT_EQ(b.GetPixel(1, 0), Rgb(255, 0, 0));
    }
}

TEST_F(ImageFileTest, ThirtyTwoBitBmpWithoutAlphaIsOpaque) {
    // 1x1, 32 bits, BI_RGB: blue 0x10, green 0x20, red 0x30, the fourth byte 0.
    std::string bmp = {'B', 'M'};
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le32(14 + 40 + 4);
    le32(0);
    le32(14 + 40);
    for (uint32_t v : {40u, 1u, 1u}) le32(v);
    bmp += std::string("\x01\x00\x20\x00", 4);  // planes 1, 32 bits
    // The six remaining header fields: compression (0 is BI_RGB), image size, two resolutions and
    // two palette counts. BI_RGB permits an image size of 0.
    for (int i = 0; i < 6; ++i) le32(0);
    bmp += std::string("\x10\x20\x30\x00", 4);
    root_.Write("deep.bmp", bmp);
    Bitmap b;
    ASSERT_TRUE(LoadBitmapFile(files_, u"\\deep.bmp", &b));
    EXPECT_EQ(b.GetPixel(0, 0), Rgb(0x30, 0x20, 0x10));
    // The fourth byte is 0 in the file. Taken as alpha it would make the pixel fully transparent,
    // so the loader must report 255 instead.
    EXPECT_EQ(b.GetAlpha(0, 0), 255);
}

TEST_F(ImageFileTest, FilesThatAreNotImagesFailWithoutTouchingTheOutput) {
    root_.Write("text.png", "this is not a picture");
    root_.Write("empty.bmp", "");
    // Six bytes end inside the 14-byte file header, so the signature is right but the rest is
    // absent.
    root_.Write("cut.bmp", std::string("BM\x10\x00\x00\x00", 6));
    // This pixel is the marker: a loader that cleared or replaced its output before failing would
    // change it.
    Bitmap keep(1, 1, 0x123456);
    for (const char16_t* path : {u"\\text.png", u"\\empty.bmp", u"\\cut.bmp", u"\\missing.png",
                                 u"\\..\\..\\etc\\passwd"}) {
        EXPECT_FALSE(LoadImageFile(files_, path, &keep));
        EXPECT_FALSE(LoadBitmapFile(files_, path, &keep));
    }
    EXPECT_EQ(keep.GetPixel(0, 0), 0x123456u);
    // 0x42 is 'B', so the data begins with "BB" and misses the "BM" signature by one letter.
    std::vector<uint8_t> junk(100, 0x42);
    EXPECT_FALSE(DecodeImage(junk, &keep));
    // Formats whose size cannot be checked before decoding are not taken: a drawing is
    // rendered at whatever size its text says, a GIF decoder starts again at any frame
    // after a broken one. This GIF is a well-formed 1 x 1 picture.
    const std::string gif(
        "GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0,\0\0\0\0\x01\0\x01\0\0"
        "\x02\x02\x44\x01\0;",
        35);
    EXPECT_FALSE(
        DecodeImage(std::span(reinterpret_cast<const uint8_t*>(gif.data()), gif.size()), &keep));
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\">"
        "<rect width=\"2\" height=\"2\" fill=\"red\"/></svg>";
    EXPECT_FALSE(
        DecodeImage(std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), &keep));
    EXPECT_FALSE(Bitmap().SavePng(Host("none.png")));
    // Saving does not create the folders in the path, so an absent one makes it fail.
    EXPECT_FALSE(Sample().SavePng(Host("no/such/folder/x.png")));
}

TEST(ImageDecodeTest, HeadersClaimingHugePicturesAreRefusedBeforeDecoding) {
    // A few bytes each that declare 100000 x 100000 pixels (40 GB decoded).
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    auto be = [](uint32_t v, int n) {
        std::string s;
        for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    const uint32_t huge = 100000;
    // The fields up to the bit depth take 30 bytes. The 40 zeros complete the 54-byte headers and
    // leave 16 bytes of pixels, which matches the declared size of 70.
    const std::string bmp = "BM" + le(70, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(huge, 4) +
                            le(huge, 4) + le(1, 2) + le(24, 2) + std::string(40, '\0');
    // The IHDR chunk holds 13 bytes: width, height and five single-byte settings. Its checksum is
    // written as 0 rather than computed, so reading the dimensions must not depend on it.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + be(13, 4) + "IHDR" + be(huge, 4) +
                            be(huge, 4) + std::string("\x08\x06\0\0\0", 5) + be(0, 4);
    // JPEG stores each side in 16 bits, at most 65535, hence 60000 here instead of 100000. Segment
    // lengths count their own two bytes, so length 4 leaves room for "JF" alone.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + be(4, 2) + "JF" +
                             std::string("\xFF\xC0", 2) + be(11, 2) + "\x08" + be(60000, 2) +
                             be(60000, 2) + std::string(20, '\0');
    const std::pair<const std::string*, int64_t> cases[] = {
        {&bmp, huge}, {&png, huge}, {&jpeg, 60000}};
    for (const auto& [file, side] : cases) {
        SCOPED_TRACE(file->substr(0, 4));
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file->data()),
                                             file->size());
        ImageDimensions declared;
        // The size must be readable first; this shows that the header itself was understood before
        // the decoders refuse the file.
        ASSERT_TRUE(ReadImageDimensions(bytes, &declared));
        EXPECT_EQ(declared.width, side);
        EXPECT_EQ(declared.height, side);
        Bitmap keep(1, 1, 0x123456);
        EXPECT_FALSE(DecodeImage(bytes, &keep));
        EXPECT_FALSE(DecodeBitmap(bytes, &keep));
        EXPECT_EQ(keep.GetPixel(0, 0), 0x123456u);
    }
}

}  // namespace
}  // namespace melodeck
