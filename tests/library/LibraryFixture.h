/*
 * Builds a small device on the host's disk for each test and points a file system object at it.
 * Tests put songs in place by writing text files, and the code under test reads their tags back
 * through the fake reader, which opens them by device path through that same file system. The
 * reader counts its calls and can run a hook at the start of each, so a test can check how often
 * files are read or change the disk in the middle of a scan.
 */
#pragma once
// A temporary device for library tests: a device root with "\My Documents" and
// "\Music", a cards folder, the data folder, and a fake tag reader that takes a song's
// tags from the file's own text "title|album|artist|genre|composer".
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "containers/KeyedList.h"
#include "library/LibraryConfig.h"
#include "library/SongInfoReader.h"
#include "mediainfo/MediaType.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck::test {

class FakeTagReader : public SongInfoReader {
  public:
    explicit FakeTagReader(const DeviceFileSystem& files) : files_(files) {}
    // Returns 0 and leaves info untouched when the file cannot be opened. An empty file still
    // succeeds, with its title taken from the file name.
    int Read(std::u16string_view path, SongInfo* info) override {
        ++reads;
        // Runs before the open, so a hook that deletes the file makes this very read fail.
        if (onRead) onRead(path);
        DeviceFile f = files_.Open(path, OpenMode::Read);
        if (!f) return 0;
        char buf[1024];
        const int64_t n = f.Read(buf, sizeof buf);
        const std::u16string text =
            text::FromUtf8(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
        // "title|album|artist|genre|composer", then optionally "|album artist|track|disc|year".
        std::vector<std::u16string> parts(9);
        // "A|B" fills the first two parts and stops at the missing bar; the other seven stay
        // empty.
        std::size_t at = 0;
        for (int i = 0; i < 9; ++i) {
            const std::size_t bar = text.find(u'|', at);
            parts[static_cast<std::size_t>(i)] =
                text.substr(at, bar == std::u16string::npos ? std::u16string::npos : bar - at);
            if (bar == std::u16string::npos) break;
            at = bar + 1;
        }
        info->Clear();
        info->title = parts[0];
        info->album = parts[1];
        info->artist = parts[2];
        info->genre = parts[3];
        info->composer = parts[4];
        info->albumArtist = parts[5];
        info->track = static_cast<uint16_t>(text::ToInt(parts[6]));
        info->disc = static_cast<uint16_t>(text::ToInt(parts[7]));
        info->year = static_cast<uint16_t>(text::ToInt(parts[8]));
        info->type = GetMediaType(path);
        // "\My Documents\deep\er\b.wma" is cut to "b.wma" and then to "b".
        if (info->title.empty()) {
            std::u16string name(path.substr(path.rfind(u'\\') + 1));
            info->title = name.substr(0, name.rfind(u'.'));
        }
        return 1;
    }
    // Atomic because reads may happen on another thread than the one checking the count.
    std::atomic<int> reads{0};
    std::function<void(std::u16string_view)> onRead;  // runs on the reading thread

  private:
    const DeviceFileSystem& files_;
};

class LibraryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_.path() / "root";
        cards_ = dir_.path() / "cards";
        std::filesystem::create_directories(root_ / "Music");
        std::filesystem::create_directories(root_ / "My Documents");
        std::filesystem::create_directories(root_ / "Application Data/Velmor/Melodeck");
        std::filesystem::create_directories(cards_);
        DeviceLayoutOptions options;
        options.deviceRoot = root_.string();
        // Maps the device's music folder to the same host folder that Song("Music/...") writes to.
        options.mounts = {{u"\\Music", (root_ / "Music").string()}};
        options.cardsDirs = {cards_.string()};
        options.configFile = (dir_.path() / "none.conf").string();
        dir_.Write("none.conf", "");
        std::string error;
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
    }

    // A song file below the device root ("My Documents/a.mp3") with its tags.
    void Song(const std::string& relative, const std::string& tags = "") {
        dir_.Write("root/" + relative, tags);
    }
    // The first folder names the card: "SD/c.mp3" is "\SD\c.mp3" on the device.
    void CardSong(const std::string& relative, const std::string& tags = "") {
        dir_.Write("cards/" + relative, tags);
    }

    static std::vector<std::u16string> Keys(const KeyedList& list) {
        std::vector<std::u16string> out;
        for (const auto& e : list.Snapshot()) out.push_back(e.key);
        return out;
    }

    // Members are destroyed in reverse order, so the folder outlives the file system, and that
    // outlives the reader referring to it.
    TempDir dir_;
    DeviceFileSystem files_;
    SystemClock clock_;
    std::filesystem::path root_;
    std::filesystem::path cards_;
    LibraryConfig config_;
    FakeTagReader reader_{files_};
};

inline std::vector<std::u16string> U16(std::initializer_list<const char*> items) {
    std::vector<std::u16string> out;
    for (const char* s : items) out.push_back(text::FromUtf8(s));
    return out;
}

}  // namespace melodeck::test
