// The whole chain on the real GStreamer control with fakesink: a queue of generated MP3,
// WMA and AAC songs played to the end, with a missing and a corrupt file in it, and a
// long queue of very short songs that must leave the process's resources as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "ControllerFixture.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

using namespace playback;

class PlaybackGstTest : public test::ControllerFixture {
  protected:
    // The real control over the fixture's device files.
    PlaybackGstTest()
        : ControllerFixture([this] {
              MediaPlayerOptions options;
              if (openTimeoutMs_ > 0) options.openTimeoutMs = openTimeoutMs_;
              options.resolvePath = [this](std::u16string_view path, std::string* host) {
                  return files_.ToHostPath(path, host);
              };
              return CreateMediaPlayer(options);
          }) {}

    void SetUp() override {
        setenv("MELODECK_AUDIO_SINK", "fakesink", 1);
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir_.str();
        layout.cardsDirs = {dir_.str() + "/cards"};
        std::string error;
        ASSERT_TRUE(files_.Configure(layout, &error)) << error;
        controller_.AttachListener(&window_);
        ASSERT_TRUE(controller_.CreatePlayer());  // the real control
    }
    // Runs the listener's call-backs (the main thread) until `done` or the time is up.
    bool RunUntil(const std::function<bool()>& done, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            window_.RunLater();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    int openTimeoutMs_ = 0;  // 0: the control's default
};

TEST_F(PlaybackGstTest, AQueueOfThreeFormatsPlaysToTheEndSkippingBadFiles) {
    using test::AudioFormat;
    ASSERT_TRUE(
        test::WriteTone(dir_.str() + "/My Documents/a.mp3", AudioFormat::Mp3, 1.0, "A", "X"));
    ASSERT_TRUE(
        test::WriteTone(dir_.str() + "/My Documents/b.wma", AudioFormat::Wma, 1.0, "B", "X"));
    ASSERT_TRUE(test::WriteTone(dir_.str() + "/My Documents/c.aac", AudioFormat::Aac, 1.0));
    dir_.Write("My Documents/bad.mp3", std::string(5000, 'z'));
    StringList list;
    for (const char16_t* p :
         {u"\\My Documents\\a.mp3", u"\\My Documents\\gone.mp3", u"\\My Documents\\b.wma",
          u"\\My Documents\\bad.mp3", u"\\My Documents\\c.aac"}) {
        list.Add(p);
    }
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    ASSERT_TRUE(controller_.PlayIndex(0, true));
    std::vector<int> played;
    ASSERT_TRUE(RunUntil([&] {
        if (controller_.GetPlayState() == PlayState::Playing &&
            (played.empty() || played.back() != controller_.GetCurrentIndex())) {
            played.push_back(controller_.GetCurrentIndex());
        }
        // After the last song the first one waits paused at its start.
        return played.size() >= 3 && controller_.GetPlayState() == PlayState::Paused;
    })) << "played "
        << ::testing::PrintToString(played) << ", state "
        << static_cast<int>(controller_.GetPlayState()) << ", index "
        << controller_.GetCurrentIndex() << ", switching " << controller_.IsSwitching();
    // Every good song played, in order; the missing one was never started.
    auto at = [&](int i) { return std::find(played.begin(), played.end(), i); };
    EXPECT_LT(at(0), at(2));
    EXPECT_LT(at(2), at(4));
    EXPECT_NE(at(4), played.end());
    EXPECT_EQ(at(1), played.end());
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
    EXPECT_FALSE(controller_.IsSwitching());
    EXPECT_LT(controller_.GetPosition(), 0.5);
    EXPECT_EQ(window_.Count(kNothingPlayable), 0);
}

// Damaged copies of a WMA file: the header object and each object in it with a size of
// 0, and the file cut after its header (a data object of size 0 still plays). GStreamer
// loses the error of some of them, so that their load never ends by itself.
std::vector<std::string> DamagedWmas(const std::string& good) {
    auto size64 = [](std::string& bytes, std::size_t at, uint64_t value) {
        for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    auto read64 = [](const std::string& bytes, std::size_t at) {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    std::vector<std::string> damaged;
    const std::size_t header = read64(good, 16);
    std::vector<std::size_t> objects = {0};
    for (std::size_t at = 30; at + 24 <= header; at += read64(good, at + 16)) {
        objects.push_back(at);
        if (read64(good, at + 16) == 0) break;
    }
    for (std::size_t at : objects) {
        damaged.push_back(good);
        size64(damaged.back(), at + 16, 0);
    }
    damaged.push_back(good.substr(0, header + 50));
    return damaged;
}

// A short open limit, so that the files whose error is lost cost little time.
class DamagedWmaTest : public PlaybackGstTest {
  protected:
    void SetUp() override {
        openTimeoutMs_ = 1500;
        PlaybackGstTest::SetUp();
    }
};

TEST_F(DamagedWmaTest, DamagedFilesAreSkippedAndTheNextGoodSongPlays) {
    using test::AudioFormat;
    const std::string folder = dir_.str() + "/My Documents/";
    ASSERT_TRUE(test::WriteTone(folder + "good.wma", AudioFormat::Wma, 1.0));
    ASSERT_TRUE(test::WriteTone(folder + "good.mp3", AudioFormat::Mp3, 1.0));
    const std::vector<std::string> damaged = DamagedWmas(dir_.Read("My Documents/good.wma"));
    ASSERT_GE(damaged.size(), 5u);
    // Twice the damaged files, each time followed by a good song.
    StringList list;
    std::vector<int> goodAt;
    for (const char* song : {"good.mp3", "good.wma"}) {
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const std::string name = "damaged" + std::to_string(i) + ".wma";
            dir_.Write("My Documents/" + name, damaged[i]);
            list.Add(u"\\My Documents\\" + text::U(name));
        }
        goodAt.push_back(static_cast<int>(list.Count()));
        list.Add(u"\\My Documents\\" + text::U(song));
    }
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    ASSERT_TRUE(controller_.PlayIndex(0, true));
    std::vector<int> played;
    const bool done = RunUntil(
        [&] {
            const int index = controller_.GetCurrentIndex();
            if (controller_.GetPlayState() == PlayState::Playing &&
                controller_.GetPosition() > 0.1 && (played.empty() || played.back() != index)) {
                played.push_back(index);
            }
            return played.size() >= 2;
        },
        90);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done) << "played " << ::testing::PrintToString(played) << ", stuck at "
                      << controller_.GetCurrentIndex() << " at " << controller_.GetPosition()
                      << " s";
    EXPECT_EQ(played, goodAt);
}

// The descriptors of this process, and its resident anonymous memory in KiB (the
// resident pages of mapped files come and go with the machine's memory pressure).
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n - 1;  // the iterator's own
}
long AnonymousKib() {
    std::ifstream status("/proc/self/status");
    for (std::string field; status >> field;) {
        long kib = 0;
        if (field == "RssAnon:" && status >> kib) return kib;
    }
    return 0;
}

// Every song change replaces the control's pipeline: the old one must give back its
// descriptors and memory, whether the song was skipped or ended by itself.
TEST_F(PlaybackGstTest, TwoHundredSongsLeaveDescriptorsAndMemoryFlat) {
#if defined(__SANITIZE_THREAD__)
    // The race detector's table of held locks overflows (its own check fails) after a
    // few dozen pipelines; with its deadlock detection off, the test passes there too.
    GTEST_SKIP() << "too many pipelines for the race detector's lock table";
#endif
    using test::AudioFormat;
    const std::string folder = dir_.str() + "/My Documents/";
    ASSERT_TRUE(test::WriteTone(folder + "a.mp3", AudioFormat::Mp3, 0.1));
    ASSERT_TRUE(test::WriteTone(folder + "b.wma", AudioFormat::Wma, 0.1));
    ASSERT_TRUE(test::WriteTone(folder + "c.aac", AudioFormat::Aac, 0.1));
    constexpr int kSongs = 200;
    const char16_t* const names[] = {u"a.mp3", u"b.wma", u"c.aac"};
    StringList list;
    for (int i = 0; i < kSongs; ++i) list.Add(std::u16string(u"\\My Documents\\") + names[i % 3]);
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    ASSERT_TRUE(controller_.PlayIndex(0, true));
    int descriptors = -1;   // once the first song plays
    long anonymousKib = 0;  // once every format's one-time allocations are made
    int most = 0;
    int last = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            const int index = controller_.GetCurrentIndex();
            if (controller_.GetPlayState() != PlayState::Playing || index == last) return false;
            last = index;
            if (index == 0) descriptors = OpenDescriptors();
            if (index == 50) anonymousKib = AnonymousKib();
            most = std::max(most, OpenDescriptors());
            // Every other song is skipped, the rest end by themselves.
            if (index % 2 == 0 && index + 1 < kSongs) controller_.NextSong();
            return index == kSongs - 1;
        },
        120))
        << "stuck at " << last;
    // The pipeline just replaced goes with its last messages, which may still be on
    // their way while the next song starts; on a slow (sanitized, loaded) run the one
    // before it may linger too. A leak grows by two per song.
    EXPECT_LE(most, descriptors + 4);
    EXPECT_TRUE(RunUntil([&] { return OpenDescriptors() == descriptors; }, 5))
        << OpenDescriptors() << " descriptors open, " << descriptors << " after the first song";
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer keeps freed memory aside for a while.)
    EXPECT_LT(AnonymousKib() - anonymousKib, 4 * 1024);
#endif
}

TEST_F(PlaybackGstTest, AQueueOfOnlyMissingFilesEmptiesWithoutHanging) {
    StringList list;
    list.Add(u"\\My Documents\\x.mp3");
    list.Add(u"\\My Documents\\y.mp3");
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    controller_.PlayIndex(0, true);
    ASSERT_TRUE(RunUntil([&] { return window_.Count(kNothingPlayable) == 1; }, 5));
    EXPECT_EQ(controller_.QueueCount(), 0);
}

}  // namespace
}  // namespace melodeck
