// ReplayGain on the real engine, measured on the audio itself: the control's output
// written as 16-bit mono samples to a file, and the gain stage between streams that
// follow each other in one pipeline.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "TempDir.h"
#include "platform/media/GainStage.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

using test::AudioFormat;

constexpr char kRaw[] = "audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! ";
constexpr double kFullScale = 32767.0;
constexpr double kTone = 0.8;  // the fixtures' sine amplitude

std::vector<int16_t> Samples(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

double Rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * double(s[i]);
    return std::sqrt(sum / double(to - from));
}

int Peak(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// Waits for the end of the item (or its failure).
class EndWaiter : public MediaPlayerEvents {
  public:
    void PlayStateChange(ControlPlayState s) override {
        if (s == ControlPlayState::MediaEnded) Finish();
    }
    void Error() override { Finish(); }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done_; });
    }

  private:
    void Finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

class ReplayGainEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir_.str();
        layout.cardsDirs = {dir_.str() + "/cards"};
        std::string error;
        ASSERT_TRUE(files_.Configure(layout, &error)) << error;
    }
    std::u16string Tone(const std::string& name, AudioFormat format, const std::string& tags) {
        const std::string file = name + test::Extension(format);
        EXPECT_TRUE(
            test::WriteTone(dir_.str() + "/My Documents/" + file, format, 2.0, "", "", tags));
        return u"\\My Documents\\" + text::U(file);
    }
    // The samples the control plays for `path` with `gain`, as fast as the engine goes.
    std::vector<int16_t> Play(const std::u16string& path, const StreamGain& gain) {
        const std::string name = "out" + std::to_string(++runs_) + ".raw";
        const std::string out = dir_.str() + "/" + name;
        setenv("MELODECK_AUDIO_SINK", (kRaw + ("filesink location=\"" + out + "\"")).c_str(), 1);
        {
            std::unique_ptr<MediaPlayerControl> control = GstMediaPlayerFactory(files_)();
            EXPECT_TRUE(control);
            if (!control) return {};
            EndWaiter waiter;
            const uint32_t cookie = control->Advise(&waiter);
            control->SetAutoStart(false);
            auto playlist = control->CurrentPlaylist();
            MediaItemPtr item = control->NewMedia(path);
            playlist->Append(item);
            control->SetCurrentPlaylist(playlist);
            control->SetReplayGain(item, gain);
            control->SetCurrentItem(item);
            control->Play();
            EXPECT_TRUE(waiter.Wait());
            control->Unadvise(cookie);
        }
        return Samples(dir_.Read(name));
    }
    // RMS of the middle of the song, away from the encoders' delay and padding.
    static double Level(const std::vector<int16_t>& s) {
        EXPECT_GT(s.size(), 44100u);
        return s.size() > 44100 ? Rms(s, s.size() / 4, s.size() * 3 / 4) : 0.0;
    }

    test::TempDir dir_;
    DeviceFileSystem files_;
    int runs_ = 0;
};

TEST_F(ReplayGainEngineTest, TaggedTrackPlaysAtItsGainAndNothingClips) {
    const auto plain = Tone("plain", AudioFormat::Mp3, "");
    const auto minus10 =
        Tone("minus10", AudioFormat::Mp3, "replaygain-track-gain=-10.0,replaygain-track-peak=0.25");
    const auto plus6 =
        Tone("plus6", AudioFormat::Flac, "replaygain-track-gain=6.0,replaygain-track-peak=1.0");
    const StreamGain track{ReplayGainMode::Track, {}};
    const double reference = Level(Play(plain, track));
    ASSERT_GT(reference, 0.5 * kTone * kFullScale);

    // ID3v2 RVA2, read by GStreamer: 10^(-10/20) = 0.316.
    const double tagged = Level(Play(minus10, track)) / reference;
    std::printf("[ measured ] -10 dB track plays at %.4f of the untagged level\n", tagged);
    EXPECT_NEAR(tagged, 0.316, 0.01);
    EXPECT_NEAR(Level(Play(minus10, {ReplayGainMode::Off, {}})) / reference, 1.0, 0.01);

    // +6 dB asked for, but the peak is at full scale already: nothing is raised.
    const std::vector<int16_t> loud = Play(plus6, track);
    EXPECT_NEAR(Level(loud) / reference, 1.0, 0.01);
    EXPECT_LE(Peak(loud, 0, loud.size()), int(kTone * kFullScale) + 1);
}

TEST_F(ReplayGainEngineTest, WmaPlaysWithTheValuesOurReadersFound) {
    // GStreamer reads no ReplayGain from WMA; the item's values stand in.
    const auto wma = Tone("w", AudioFormat::Wma, "");
    const double reference = Level(Play(wma, {ReplayGainMode::Track, {}}));
    StreamGain gain{ReplayGainMode::Track, {}};
    gain.fill.trackGain = -10.0;
    EXPECT_NEAR(Level(Play(wma, gain)) / reference, 0.316, 0.01);
}

// Three streams in a row in one pipeline, as songs follow each other without a gap: A is
// tagged -10 dB, B has no gain at all, C has a fill value of -6 dB. Each is announced
// once the one before has started, and each plays at its own gain from its first sample
// to its last.
TEST_F(ReplayGainEngineTest, GainChangesExactlyAtTheStreamBoundary) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    const std::string out = dir_.str() + "/concat.raw";
    const std::string source =
        "audiotestsrc wave=sine freq=441 num-buffers=10 samplesperbuffer=4410 ! "
        "audio/x-raw,format=S16LE,channels=1,rate=44100 ! ";
    const std::string description =
        "concat name=c ! " + std::string(kRaw) + "volume name=gain ! filesink location=\"" + out +
        "\" " + source + "taginject tags=\"replaygain-track-gain=-10.0\" ! c. " + source + "c. " +
        source + "c.";
    GError* error = nullptr;
    gst::ObjectPtr<GstElement> pipeline(gst_parse_launch(description.c_str(), &error));
    ASSERT_EQ(error, nullptr) << error->message;
    gst::ObjectPtr<GstElement> volume(gst_bin_get_by_name(GST_BIN(pipeline.get()), "gain"));
    GainStage stage(volume.get());
    StreamGain a{ReplayGainMode::Track, {}}, b = a, c = a;
    c.fill.trackGain = 20.0 * std::log10(0.5);
    stage.Announce(a);
    // The stage's probe came first: this one sees each stream start after it.
    struct Next {
        GainStage* stage;
        std::vector<StreamGain> gains;
        std::size_t started = 0;
    } next{&stage, {b, c}};
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(volume.get(), "sink"));
    gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            auto* n = static_cast<Next*>(data);
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START &&
                n->started < n->gains.size()) {
                n->stage->Announce(n->gains[n->started++]);
            }
            return GST_PAD_PROBE_OK;
        },
        &next, nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline.get()));
    gst::MessagePtr message(gst_bus_timed_pop_filtered(
        bus.get(), 20 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    ASSERT_TRUE(message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS);
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);

    const std::vector<int16_t> s = Samples(dir_.Read("concat.raw"));
    ASSERT_EQ(s.size(), 3u * 44100u);
    const double full = kTone * kFullScale;
    const struct {
        std::size_t from, to;
        double level;
    } spans[] = {
        {0, 100, 0.316},     {44000, 44100, 0.316},  // A, to its last sample
        {44100, 44200, 1.0}, {88100, 88200, 1.0},    // B at full level throughout
        {88200, 88300, 0.5}, {132200, 132300, 0.5},  // C at its fill value
    };
    for (const auto& span : spans) {
        SCOPED_TRACE(::testing::Message() << "samples " << span.from << ".." << span.to);
        EXPECT_NEAR(Peak(s, span.from, span.to) / full, span.level, 0.01);
    }
}

}  // namespace
}  // namespace melodeck
