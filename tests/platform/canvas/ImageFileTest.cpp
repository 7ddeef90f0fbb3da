// Image files by device path: BMP, PNG round trips and files that are not images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/ImageFile.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

class ImageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {(root_.path() / "cards").string()};
        ASSERT_TRUE(DeviceFileSystem::Instance().Configure(options, &error)) << error;
    }
    std::string Host(const std::string& name) { return (root_.path() / name).string(); }

    static Bitmap Sample() {
        Bitmap b(3, 2, Rgb(10, 20, 30));
        b.SetPixel(2, 1, Rgb(200, 100, 50));
        return b;
    }

    test::TempDir root_;
};

TEST_F(ImageFileTest, PngRoundTripKeepsEveryPixel) {
    Bitmap original = Sample();
    ASSERT_TRUE(original.SavePng(Host("pic.png")));
    Bitmap loaded;
    ASSERT_TRUE(LoadImageFile(u"\\pic.png", &loaded));
    ASSERT_EQ(loaded.GetSize(), original.GetSize());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(loaded.GetPixel(x, y), original.GetPixel(x, y));
    }
    // The bitmap loader takes BMP only.
    Bitmap bmpOnly;
    EXPECT_FALSE(LoadBitmapFile(u"\\pic.png", &bmpOnly));
}

TEST_F(ImageFileTest, BmpLoadsAsDeviceIndependentBitmap) {
    // A 2x1 24-bit bottom-up BMP: blue pixel then red pixel (BGR order), rows padded to 4.
    std::string bmp = {'B', 'M'};
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&](uint16_t v) {
        bmp.push_back(static_cast<char>(v & 0xFF));
        bmp.push_back(static_cast<char>(v >> 8));
    };
    le32(14 + 40 + 8);
    le32(0);
    le32(14 + 40);
    le32(40);
    le32(2);
    le32(1);
    le16(1);
    le16(24);
    le32(0);
    le32(8);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    bmp += std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00", 8);
    root_.Write("two.bmp", bmp);
    for (auto load : {&LoadBitmapFile, &LoadImageFile}) {
        Bitmap b;
        ASSERT_TRUE(load(u"\\two.bmp", &b));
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
    for (int i = 0; i < 6; ++i) le32(0);
    bmp += std::string("\x10\x20\x30\x00", 4);
    root_.Write("deep.bmp", bmp);
    Bitmap b;
    ASSERT_TRUE(LoadBitmapFile(u"\\deep.bmp", &b));
    EXPECT_EQ(b.GetPixel(0, 0), Rgb(0x30, 0x20, 0x10));
    EXPECT_EQ(b.GetAlpha(0, 0), 255);
}

TEST_F(ImageFileTest, FilesThatAreNotImagesFailWithoutTouchingTheOutput) {
    root_.Write("text.png", "this is not a picture");
    root_.Write("empty.bmp", "");
    root_.Write("cut.bmp", std::string("BM\x10\x00\x00\x00", 6));
    Bitmap keep(1, 1, 0x123456);
    for (const char16_t* path : {u"\\text.png", u"\\empty.bmp", u"\\cut.bmp", u"\\missing.png",
                                 u"\\..\\..\\etc\\passwd"}) {
        EXPECT_FALSE(LoadImageFile(path, &keep));
        EXPECT_FALSE(LoadBitmapFile(path, &keep));
    }
    EXPECT_EQ(keep.GetPixel(0, 0), 0x123456u);
    std::vector<uint8_t> junk(100, 0x42);
    EXPECT_FALSE(DecodeImage(junk, &keep));
    EXPECT_FALSE(Bitmap().SavePng(Host("none.png")));
    EXPECT_FALSE(Sample().SavePng(Host("no/such/folder/x.png")));
}

}  // namespace
}  // namespace melodeck
