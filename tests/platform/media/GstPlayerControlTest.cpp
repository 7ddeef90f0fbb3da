// The GStreamer control on generated audio with fakesink: open, play, pause, seek, end,
// loop, missing, corrupt and undecodable files.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "EventRecorder.h"
#include "TempDir.h"
#include "platform/media/GstSupport.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

using test::AudioFormat;

class GstPlayerControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the control is created. fakesink discards the sound, so no audio hardware is
        // needed.
        setenv("MELODECK_AUDIO_SINK", "fakesink", 1);
        std::string error;
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir_.str();
        layout.cardsDirs = {dir_.str() + "/cards"};
        ASSERT_TRUE(files_.Configure(layout, &error)) << error;
        control_ = GstMediaPlayerFactory(files_)();
        ASSERT_TRUE(control_);
        // Without auto start, Load() only opens the item and each test decides when playing
        // begins.
        control_->SetAutoStart(false);
        cookie_ = control_->Advise(&events_);
    }
    void TearDown() override {
        // TearDown() also runs when an assertion in SetUp() fails, and control_ may still be null
        // then.
        if (control_) control_->Unadvise(cookie_);
    }

    std::u16string Tone(const std::string& name, AudioFormat format, double seconds) {
        const std::string file = name + test::Extension(format);
        EXPECT_TRUE(test::WriteTone(dir_.str() + "/My Documents/" + file, format, seconds,
                                    "Title " + name, "Artist"));
        return u"\\My Documents\\" + text::U(file);
    }
    // Loads the paths as the playlist and selects item `index`.
    MediaItemPtr Load(const std::vector<std::u16string>& paths, int index = 0) {
        auto playlist = control_->CurrentPlaylist();
        playlist->Clear();
        for (auto& p : paths) playlist->Append(control_->NewMedia(p));
        control_->SetCurrentPlaylist(playlist);
        MediaItemPtr item = control_->CurrentPlaylist()->Item(index);
        EXPECT_TRUE(control_->SetCurrentItem(item));
        return item;
    }
    std::string FileUri(const std::string& name) {
        gst::StringPtr uri(
            gst_filename_to_uri((dir_.str() + "/My Documents/" + name).c_str(), nullptr));
        return uri.get();
    }
    double Position() {
        double s = -1;
        EXPECT_TRUE(control_->CurrentPosition(&s));
        return s;
    }

    test::TempDir dir_;
    DeviceFileSystem files_;
    std::unique_ptr<MediaPlayerControl> control_;
    test::EventRecorder events_;
    uint32_t cookie_ = 0;
};

TEST_F(GstPlayerControlTest, OpensPlaysPausesSeeksAndEnds) {
    const auto path = Tone("a", AudioFormat::Mp3, 3.0);
    MediaItemPtr item = Load({path});
    EXPECT_EQ(control_->PlayState(), ControlPlayState::Transitioning);
    ASSERT_TRUE(control_->Play());
    ASSERT_TRUE(events_.WaitFor("p3"));
    // Open comes before playing; play is never reported from inside the call.
    auto seen = events_.Events();
    auto open = std::find(seen.begin(), seen.end(), "o13");
    auto playing = std::find(seen.begin(), seen.end(), "p3");
    EXPECT_LT(open, playing);

    ASSERT_TRUE(control_->Pause());
    ASSERT_TRUE(events_.WaitFor("p2"));
    const double paused = Position();
    EXPECT_GE(paused, 0.0);
    EXPECT_LT(paused, 3.0);

    ASSERT_TRUE(control_->SetCurrentPosition(2.0));
    EXPECT_NEAR(Position(), 2.0, 0.05);  // the target is answered while the seek runs
    ASSERT_TRUE(control_->Play());
    // The log is not cleared after the first start, so resuming from the pause is the second "p3".
    ASSERT_TRUE(events_.WaitFor("p3", 2));
    ASSERT_TRUE(events_.WaitFor("p8"));
    ASSERT_TRUE(events_.WaitFor("p1"));
    EXPECT_NEAR(item->Duration(), 3.0, 0.2);
    EXPECT_EQ(events_.Count("error"), 0);
}

TEST_F(GstPlayerControlTest, SeekWhilePlayingReportsBufferingThenPlaying) {
    const auto path = Tone("s", AudioFormat::Mp3, 3.0);
    Load({path});
    control_->Play();
    ASSERT_TRUE(events_.WaitFor("p3"));
    ASSERT_TRUE(control_->SetCurrentPosition(1.5));
    ASSERT_TRUE(events_.WaitFor("p6"));
    ASSERT_TRUE(events_.WaitFor("p3", 2));
    // The target was 1.5; the margin of 0.1 allows for a seek that lands slightly early.
    EXPECT_GE(Position(), 1.4);
    control_->Stop();
    ASSERT_TRUE(events_.WaitFor("p1"));
}

// Reuses the whole fixture and adds the format as a parameter, so the test below runs once for
// each value in the instantiation.
class GstPlayerFormatTest : public GstPlayerControlTest,
                            public ::testing::WithParamInterface<AudioFormat> {};

TEST_P(GstPlayerFormatTest, PlaysToTheEnd) {
    const auto path = Tone("f", GetParam(), 1.0);
    MediaItemPtr item = Load({path});
    control_->Play();
    ASSERT_TRUE(events_.WaitFor("p3"));
    ASSERT_TRUE(events_.WaitFor("p8"));
    ASSERT_TRUE(events_.WaitFor("p1"));
    EXPECT_EQ(events_.Count("error"), 0);
    // Durations that are only estimated (ADTS) arrive late; by the end they are known.
    EXPECT_NEAR(item->Duration(), 1.0, 0.3);
    // The check before a gapless hand-over lets every format follow another.
    EXPECT_TRUE(gst::CanDecode(FileUri(std::string("f") + test::Extension(GetParam()))));
}

// What the check before a hand-over refuses: decodebin would fail on it while the song
// before still loads.
TEST_F(GstPlayerControlTest, TextEmptyAndMissingFilesCannotBeDecoded) {
    dir_.Write("My Documents/text.mp3", std::string(20000, 'Z'));
    dir_.Write("My Documents/empty.mp3", "");
    for (const char* name : {"text.mp3", "empty.mp3", "missing.mp3"}) {
        EXPECT_FALSE(gst::CanDecode(FileUri(name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GstPlayerFormatTest,
                         ::testing::Values(AudioFormat::Mp3, AudioFormat::Wma, AudioFormat::Aac,
                                           AudioFormat::Flac, AudioFormat::Vorbis,
                                           AudioFormat::Opus, AudioFormat::M4a, AudioFormat::Alac));

// A Latin-1 host name with a backslash in it: its device path reaches the same bytes,
// and the engine's URI holds them.
TEST_F(GstPlayerControlTest, PlaysAFileWhoseNameIsNotPlainText) {
    Tone("plain", AudioFormat::Mp3, 1.0);
    const std::string docs = dir_.str() + "/My Documents/";
    ASSERT_EQ(std::rename((docs + "plain.mp3").c_str(), (docs + "caf\xE9 AC\\DC.mp3").c_str()), 0);
    Load({u"\\My Documents\\caf\uF7E9 AC\uF75CDC.mp3"});
    control_->Play();
    ASSERT_TRUE(events_.WaitFor("p3"));
    ASSERT_TRUE(events_.WaitFor("p8"));  // played to its end
    EXPECT_EQ(events_.Count("error"), 0);
    EXPECT_EQ(events_.Count("media-error"), 0);
}

// ADTS has no length at the open: the one learnt later is reported, once it is known.
TEST_F(GstPlayerControlTest, ALengthLearntAfterTheOpenIsReported) {
    MediaItemPtr item = Load({Tone("adts", AudioFormat::Aac, 4.0)});
    control_->Play();
    ASSERT_TRUE(events_.WaitFor("p3"));
    for (int i = 0; i < 100 && events_.Count("duration") == 0; ++i) {
        Position();  // a position query takes the length too
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(events_.WaitFor("duration"));
    EXPECT_NEAR(item->Duration(), 4.0, 0.5);
    const auto seen = events_.Events();
    EXPECT_LT(std::find(seen.begin(), seen.end(), "o13"),
              std::find(seen.begin(), seen.end(), "duration"));
    control_->Stop();
}

TEST_F(GstPlayerControlTest, LoopModeRestartsTheOnlyItemEvenWhenStoppedAtTheEnd) {
    const auto path = Tone("l", AudioFormat::Mp3, 1.0);
    control_->SetMode(PlayerMode::Loop, true);
    Load({path});
    // Calls Stop() from inside the end-of-media callback, the awkward moment at which loop mode
    // must still restart the item.
    struct StopAtEnd : MediaPlayerEvents {
        MediaPlayerControl* control;
        void PlayStateChange(ControlPlayState s) override {
            if (s == ControlPlayState::MediaEnded) control->Stop();
        }
    } stopper;
    stopper.control = control_.get();
    const uint32_t cookie = control_->Advise(&stopper);
    control_->Play();
    ASSERT_TRUE(events_.WaitFor("p8"));
    ASSERT_TRUE(events_.WaitFor("p3", 2));
    // The tone lasts 1.0 s, so a position below 0.9 shows that the second "p3" belongs to a
    // restart and not to the old end.
    EXPECT_LT(Position(), 0.9);
    // stopper lives in this function while the control lives on in the fixture, so it must be
    // unregistered before it goes out of scope.
    control_->Unadvise(cookie);
    control_->Stop();
}

TEST_F(GstPlayerControlTest, BadFilesReportOneErrorAndDoNotHarmTheNextFile) {
    const auto good = Tone("g", AudioFormat::Mp3, 1.0);
    dir_.Write("My Documents/noise.mp3", std::string(20000, '\x5a'));
    dir_.Write("My Documents/empty.mp3", "");
    // The cases are a file that does not exist, bytes that are not audio, a file of zero length
    // and a path that climbs above the device root.
    for (const std::u16string bad : {u"\\My Documents\\missing.mp3", u"\\My Documents\\noise.mp3",
                                     u"\\My Documents\\empty.mp3", u"\\..\\escape.mp3"}) {
        SCOPED_TRACE(text::ToUtf8(bad));
        events_.Clear();
        Load({bad, good});  // opening alone finds the fault
        ASSERT_TRUE(events_.WaitFor("error"));
        ASSERT_TRUE(events_.WaitFor("p1"));
        // A Play that comes late does not open the failed file again: its second error
        // would be taken for one of the next file.
        EXPECT_FALSE(control_->Play());
        EXPECT_EQ(control_->PlayState(), ControlPlayState::Stopped);
        // The good file plays after the failure; no stale error reaches it.
        control_->SetCurrentItem(control_->CurrentPlaylist()->Item(1));
        control_->Play();
        ASSERT_TRUE(events_.WaitFor("p3"));
        // The log was last cleared before Load(), so one error in total covers both items: the bad
        // file reported once and the good file not at all.
        EXPECT_EQ(events_.Count("error"), 1);
        EXPECT_EQ(events_.Count("media-error"), 1);
        control_->Stop();
        // The first "p1" came from the failure; the second answers this Stop().
        ASSERT_TRUE(events_.WaitFor("p1", 2));
    }
}

TEST_F(GstPlayerControlTest, MissingDecoderIsReportedOnceWithThePackage) {
    const auto a = Tone("m1", AudioFormat::Wma, 0.5);
    // Two files that need the same decoder are played in turn, to show that the second failure
    // does not repeat the message.
    const auto b = Tone("m2", AudioFormat::Wma, 0.5);
    // Hide every WMA decoder, as on a system without gstreamer1.0-libav.
    std::vector<std::pair<GstPluginFeature*, guint>> hidden;
    for (const char* name : {"avdec_wmav2", "avdec_wmav1", "avdec_wmapro"}) {
        // The lookup returns a reference, or null for a decoder that is not installed. The
        // reference is kept with the old rank until the restore loop below releases it.
        if (GstPluginFeature* f = gst_registry_lookup_feature(gst_registry_get(), name)) {
            hidden.emplace_back(f, gst_plugin_feature_get_rank(f));
            // Rank NONE keeps automatic decoder selection from choosing the element, though it
            // stays registered.
            gst_plugin_feature_set_rank(f, GST_RANK_NONE);
        }
    }
    testing::internal::CaptureStderr();
    for (const auto& path : {a, b}) {
        // Clearing for each file makes the second round wait for its own error and not pass on the
        // first one.
        events_.Clear();
        Load({path});
        control_->Play();
        ASSERT_TRUE(events_.WaitFor("error"));
    }
    const std::string output = testing::internal::GetCapturedStderr();
    // The registry is shared by the whole process, so without this later tests would find no WMA
    // decoder. It runs before the assertions on the output, which could leave the test early.
    for (auto& [feature, rank] : hidden) {
        gst_plugin_feature_set_rank(feature, rank);
        gst_object_unref(feature);
    }
    const std::string expected = "install the Debian package gstreamer1.0-libav";
    const auto first = output.find(expected);
    ASSERT_NE(first, std::string::npos) << output;
    // Searching on from one character past the first match finds any second copy.
    EXPECT_EQ(output.find(expected, first + 1), std::string::npos) << output;
}

}  // namespace
}  // namespace melodeck
