/*
 * Maps a scratch folder to the device root, so a test writes skin/s.xml on the host and the skin
 * code reads it as \skin\s.xml; SetUp creates the folder before the first write.
 */
#pragma once
// A scratch device whose "\skin" folder takes the images and skin files a test writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/canvas/Bitmap.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck::test {

class SkinFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {(root_.path() / "cards").string()};
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        std::filesystem::create_directories(root_.path() / "skin");
    }
    void WriteImage(const std::string& name, int w, int h, Colour fill) {
        Bitmap image(w, h, fill);
        // A failed save ends only this helper; the test itself goes on with the failure recorded.
        ASSERT_TRUE(image.SavePng((root_.path() / "skin" / name).string()));
    }
    void WriteSkin(const std::string& name, const std::string& xml) {
        root_.Write("skin/" + name, xml);
    }

    TempDir root_;
    DeviceFileSystem files_;
};

}  // namespace melodeck::test
