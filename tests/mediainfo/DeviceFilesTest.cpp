// ReadMediaInfo on real files through the device file system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "TagFixtures.h"
#include "TempDir.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"

namespace melodeck {
namespace {

using namespace fixtures;

class DeviceFiles : public ::testing::Test {
  protected:
    // Builds a device file system over two temporary folders, with an empty configuration file.
    // GoogleTest does not run the test body after a fatal failure in SetUp, so no test goes on
    // with a source that was not configured.
    void SetUp() override {
        std::string error;
        DeviceLayoutOptions options;
        options.deviceRoot = root_.str();
        options.cardsDirs = {cards_.str()};
        options.configFile = root_.Write("device.conf", "").string();
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
    }
    // The order of the members matters. The folders are created before the file system that is
    // pointed at them and are destroyed after it, and source_ is built from files_, so it has to
    // come later.
    test::TempDir root_;
    test::TempDir cards_;
    DeviceFileSystem files_;
    DeviceFileSource source_{files_};
};

TEST_F(DeviceFiles, ReadsSongsFromDisk) {
    root_.Write("My Documents/Big.mp3",
                Id3v2(3).Text("TIT2", u" Real ").Bytes() + Audio(200 * 1024) + Id3v1("", "V1"));
    root_.Write("My Documents/t.aac", Id3v2(3).Text("TPE1", u"AAC artist").Bytes());
    root_.Write("My Documents/w.wma", asf::Header({asf::Content({asf::Wide(u"W")})}));
    std::filesystem::create_directories(root_.path() / "My Documents" / "Folder.mp3");
    // A FIFO named like a song, which no one writes: read at once as a song without tags.
    ASSERT_EQ(::mkfifo((root_.path() / "My Documents" / "Pipe.mp3").c_str(), 0600), 0);

    SongInfo info;
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\Big.mp3", &info, source_), 1);
    EXPECT_EQ(info.title, u"Real");
    EXPECT_EQ(info.artist, u"V1");  // the ID3v1 tag 200 KiB further on
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\t.aac", &info, source_), 1);
    EXPECT_EQ(info.artist, u"AAC artist");
    EXPECT_EQ(info.title, u"t");
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\w.wma", &info, source_), 1);
    EXPECT_EQ(info.title, u"W");
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\Folder.mp3", &info, source_), 1);
    EXPECT_EQ(info.title, u"Folder");
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\Pipe.mp3", &info, source_), 1);
    EXPECT_EQ(info.title, u"Pipe");

    info.title = u"kept";
    EXPECT_EQ(ReadMediaInfo(u"\\My Documents\\missing.mp3", &info, source_), 0);
    EXPECT_EQ(info.title, u"kept");
}

// A stream reads by the position it keeps (the handle is its own): seeks as the file
// would take them, a seek before the start refused.
TEST_F(DeviceFiles, StreamsSeekAndReadAsTheFileDoes) {
    root_.Write("My Documents/digits.mp3", "0123456789");
    const std::unique_ptr<ByteStream> stream = source_.Open(u"\\My Documents\\digits.mp3");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Size(), 10);
    const struct {
        int64_t offset;
        SeekOrigin origin;
        int64_t result;     // what the seek gives: the new position, or -1
        int64_t at;         // the position then
        std::string bytes;  // what a read of 4 bytes gives there
    } steps[] = {
        {3, SeekOrigin::Begin, 3, 3, "3456"},
        {-2, SeekOrigin::Current, 5, 5, "5678"},
        {-3, SeekOrigin::End, 7, 7, "789"},
        {-1, SeekOrigin::Begin, -1, 10, ""},  // where the last read ended
        {-11, SeekOrigin::Current, -1, 10, ""},
        {20, SeekOrigin::Begin, 20, 20, ""},
        {0, SeekOrigin::Begin, 0, 0, "0123"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        EXPECT_EQ(stream->Seek(step.offset, step.origin), step.result);
        EXPECT_EQ(stream->Tell(), step.at);
        char bytes[4] = {};
        const int64_t n = stream->Read(bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<int64_t>(n, 0))),
                  step.bytes);
        EXPECT_EQ(stream->Tell(), step.at + static_cast<int64_t>(step.bytes.size()));
    }
}

// The library worker and the UI thread may read tags at the same time.
TEST_F(DeviceFiles, ConcurrentReadersAgree) {
    root_.Write("My Documents/a.mp3",
                Id3v2(3).Text("TIT2", u"Caf\u00E9", 0).Bytes() + Id3v1("", "X"));
    root_.Write("My Documents/b.wma", asf::Header({asf::Content({asf::Wide(u"W")})}));
    root_.Write("My Documents/c.aac", Id3v2(3).Text("TALB", u"\u00C5", 0).Bytes());
    const std::u16string paths[] = {u"\\My Documents\\a.mp3", u"\\My Documents\\b.wma",
                                    u"\\My Documents\\c.aac"};
    // The expected values are read on one thread before the others start, so they come from an
    // undisturbed run.
    std::vector<SongInfo> expected;
    for (const auto& path : paths) {
        SongInfo info;
        ReadMediaInfo(path, &info, source_);
        expected.push_back(info);
    }
    std::vector<std::thread> threads;
    // Each thread adds to its own element and the vector is not resized while they run, so the
    // counters need no lock.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The rest is
        // captured by reference, which holds because everything is joined before those objects go
        // out of scope.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (std::size_t i = 0; i < 3; ++i) {
                    SongInfo info;
                    ReadMediaInfo(paths[i], &info, source_);
                    // Adds 1 for each differing result, over 4 threads, 50 rounds and 3 files: 600
                    // reads in all.
                    mismatches[static_cast<std::size_t>(t)] += !(info == expected[i]);
                }
            }
        });
    }
    // The join must come before the counters are read, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    // Fixed values guard against the case where all the reads agree with each other but are all
    // empty.
    EXPECT_EQ(expected[0].title, u"Caf\u00E9");
    EXPECT_EQ(expected[2].album, u"\u00C5");
}

}  // namespace
}  // namespace melodeck
