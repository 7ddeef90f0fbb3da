// The whole chain on the real GStreamer control with fakesink: a queue of generated MP3,
// WMA and AAC songs played to the end, with a missing and a corrupt file in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioFixtures.h"
#include "ControllerFixture.h"
#include "platform/media/MediaPlayerFactory.h"

namespace melodeck {
namespace {

using namespace playback;

class PlaybackGstTest : public test::ControllerFixture {
  protected:
    PlaybackGstTest() : ControllerFixture([this] { return GstMediaPlayerFactory(files_)(); }) {}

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
