// ReadMediaInfo on real files through the device file system.
#include <gtest/gtest.h>

#include <filesystem>

#include "TagFixtures.h"
#include "TempDir.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"

namespace melodeck {
namespace {

using namespace fixtures;

class DeviceFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {cards_.str()};
        options.configFile = root_.Write("device.conf", "").string();
        ASSERT_TRUE(DeviceFileSystem::Instance().Configure(options, &error)) << error;
    }
    test::TempDir root_;
    test::TempDir cards_;
};

TEST_F(DeviceFiles, ReadsSongsFromDisk) {
    root_.Write("My Documents/Big.mp3",
                Id3v2(3).Text("TIT2", u" Real ").Bytes() + Audio(200 * 1024) + Id3v1("", "V1"));
    root_.Write("My Documents/t.aac", Id3v2(3).Text("TPE1", u"AAC artist").Bytes());
    root_.Write("My Documents/w.wma", asf::Header({asf::Content({asf::Wide(u"W")})}));
    std::filesystem::create_directories(root_.path() / "My Documents" / "Folder.mp3");

    SongInfo info;
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\Big.mp3", &info), 1);
    EXPECT_EQ(info.title, u"Real");
    EXPECT_EQ(info.artist, u"V1");  // the ID3v1 tag 200 KiB further on
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\t.aac", &info), 1);
    EXPECT_EQ(info.artist, u"AAC artist");
    EXPECT_EQ(info.title, u"t");
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\w.wma", &info), 1);
    EXPECT_EQ(info.title, u"W");
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\Folder.mp3", &info), 1);
    EXPECT_EQ(info.title, u"Folder");

    info.title = u"kept";
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\missing.mp3", &info), 0);
    EXPECT_EQ(info.title, u"kept");
}

}  // namespace
}  // namespace melodeck
