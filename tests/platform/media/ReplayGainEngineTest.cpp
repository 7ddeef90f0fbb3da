// ReplayGain on the real engine, measured on the audio itself: the control's output
// written as 16-bit mono samples to a file, the gain stage between streams that follow
// each other in one pipeline, and songs that the control plays one into the other.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "EventRecorder.h"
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
    std::u16string Tone(const std::string& name, AudioFormat format, const std::string& tags,
                        double seconds = 2.0) {
        const std::string file = name + test::Extension(format);
        EXPECT_TRUE(
            test::WriteTone(dir_.str() + "/My Documents/" + file, format, seconds, "", "", tags));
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
    auto a = std::make_shared<MediaItem>(u"a"), b = std::make_shared<MediaItem>(u"b"),
         c = std::make_shared<MediaItem>(u"c");
    StreamGain track{ReplayGainMode::Track, {}}, half = track;
    half.fill.trackGain = 20.0 * std::log10(0.5);
    a->SetGain(track);
    b->SetGain(track);
    c->SetGain(half);
    stage.Announce(a);
    // The stage's probe came first: this one sees each stream start after it.
    struct Next {
        GainStage* stage;
        std::vector<MediaItemPtr> items;
        std::size_t started = 0;
    } next{&stage, {b, c}};
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(volume.get(), "sink"));
    gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            auto* n = static_cast<Next*>(data);
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START &&
                n->started < n->items.size()) {
                n->stage->Announce(n->items[n->started++]);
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

// A control that writes what it plays in real time, as a sound card takes it: a song
// lasts as long as it sounds, so the one that follows is still playing when it is taken
// over. Each load starts the file afresh: the file holds what the last pipeline played.
class RealTimeSession {
  public:
    RealTimeSession(DeviceFileSystem& files, const std::string& out) {
        setenv("MELODECK_AUDIO_SINK",
               (kRaw + ("filesink sync=true location=\"" + out + "\"")).c_str(), 1);
        control_ = GstMediaPlayerFactory(files)();
        EXPECT_TRUE(control_);
        if (!control_) return;
        cookie_ = control_->Advise(&events_);
        control_->SetAutoStart(false);
    }
    ~RealTimeSession() {
        if (control_) control_->Unadvise(cookie_);
    }
    bool Ready() const { return control_ != nullptr; }
    MediaPlayerControl& Control() { return *control_; }
    test::EventRecorder& Events() { return events_; }
    // Makes `paths` the playlist.
    std::vector<MediaItemPtr> Load(const std::vector<std::u16string>& paths) {
        auto playlist = control_->CurrentPlaylist();
        std::vector<MediaItemPtr> items;
        for (const auto& path : paths) {
            items.push_back(control_->NewMedia(path));
            playlist->Append(items.back());
        }
        control_->SetCurrentPlaylist(playlist);
        return items;
    }
    // Waits until the song plays at `seconds` or later.
    bool WaitForPosition(double seconds) {
        for (int i = 0; i < 1000; ++i) {
            double now = 0.0;
            if (control_->CurrentPosition(&now) && now >= seconds) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The reports so far, without lengths and the playlist's own open report.
    std::vector<std::string> Reports() {
        std::vector<std::string> seen;
        for (auto& e : events_.Events()) {
            if (e != "duration" && e != "o6") seen.push_back(e);
        }
        return seen;
    }

  private:
    std::unique_ptr<MediaPlayerControl> control_;
    test::EventRecorder events_;
    uint32_t cookie_ = 0;
};

struct Song {
    AudioFormat format;
    std::string tags;
    StreamGain gain;
};

StreamGain Track(std::optional<double> fillGain = {}) {
    StreamGain gain{ReplayGainMode::Track, {}};
    gain.fill.trackGain = fillGain;
    return gain;
}

constexpr char kMinus10[] = "replaygain-track-gain=-10.0";
constexpr std::size_t kSong = 44100;  // samples of a one-second FLAC, exact

// Two songs, the second handed over at the end of the first and then taken over as the
// player does: the first plays at its gain to its last sample, the second at its own
// from its first, and one pipeline played both (the file begins with the first song).
// The second's gain may also be told late: once it was handed over (it is while the
// first plays), or while its sound already goes on before it is taken over; it then
// applies at once.
TEST_F(ReplayGainEngineTest, ASongThatFollowsWithoutAPauseSwitchesToItsGainAtTheBoundary) {
    enum class Told { Before, WhileTheFirstPlays, WhileItSounds };
    const struct {
        const char* name;
        Song first, second;
        double before, after;
        Told told = Told::Before;
    } cases[] = {
        {"untagged, then -10 dB in a Vorbis comment",
         {AudioFormat::Flac, "", Track()},
         {AudioFormat::Flac, kMinus10, Track()},
         1.0,
         0.316},
        {"-10 dB in a Vorbis comment, then untagged",
         {AudioFormat::Flac, kMinus10, Track()},
         {AudioFormat::Flac, "", Track()},
         0.316,
         1.0},
        {"-6 dB from our readers, then -10 dB in ID3v2",
         {AudioFormat::Flac, "", Track(-6.0206)},
         {AudioFormat::Mp3, kMinus10, Track()},
         0.5,
         0.316},
        {"untagged, then a WMA at -10 dB from our readers",
         {AudioFormat::Flac, "", Track()},
         {AudioFormat::Wma, "", Track(-10.0)},
         1.0,
         0.316},
        {"the second's gain told once it was handed over",
         {AudioFormat::Flac, "", Track()},
         {AudioFormat::Flac, kMinus10, Track()},
         1.0,
         0.316,
         Told::WhileTheFirstPlays},
        {"the second's gain told while it sounds",
         {AudioFormat::Flac, "", Track()},
         {AudioFormat::Flac, kMinus10, Track()},
         1.0,
         0.316,
         Told::WhileItSounds},
    };
    const double full = kTone * kFullScale;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "out" + std::to_string(++runs_) + ".raw";
        {
            RealTimeSession session(files_, dir_.str() + "/" + name);
            ASSERT_TRUE(session.Ready());
            MediaPlayerControl& control = session.Control();
            test::EventRecorder& events = session.Events();
            const auto items =
                session.Load({Tone(name + "a", c.first.format, c.first.tags, 1.0),
                              Tone(name + "b", c.second.format, c.second.tags, 1.0)});
            control.SetReplayGain(items[0], c.first.gain);
            // Told late, the gain told first is Off: the second would play unchanged.
            control.SetReplayGain(items[1], c.told == Told::Before ? c.second.gain : StreamGain{});
            control.SetCurrentItem(items[0]);
            control.SetNextItem(items[1]);
            control.Play();
            ASSERT_TRUE(events.WaitFor("p3"));
            if (c.told == Told::WhileTheFirstPlays) {
                // playbin asks for the next once it has read the first, which for a song
                // this short is as it starts: halfway through it has.
                ASSERT_TRUE(session.WaitForPosition(0.5));
                control.SetReplayGain(items[1], c.second.gain);
            }
            ASSERT_TRUE(events.WaitFor("p8"));  // the second's stream started
            if (c.told == Told::WhileItSounds) control.SetReplayGain(items[1], c.second.gain);
            ASSERT_TRUE(events.WaitFor("p1", 2));
            control.SetCurrentItem(items[1]);
            ASSERT_TRUE(events.WaitFor("p1", 3));
            // Ended into the second, which was taken over: no load between them.
            EXPECT_EQ(session.Reports(),
                      (std::vector<std::string>{"p1", "p9", "o13", "p3", "p8", "p1", "p9", "o13",
                                                "p3", "p8", "p1"}));
        }
        const std::vector<int16_t> s = Samples(dir_.Read(name));
        // Both songs, the lossy ones with their encoders' delay and padding.
        ASSERT_GE(s.size(), 2 * kSong);
        EXPECT_LE(s.size(), 2 * kSong + 4410);
        // The second from its first sample, or from the gain told while it sounds; its
        // first samples alone where they are sound (a lossy encoder starts with silence,
        // and the peak of the whole song shows a late change there).
        const bool late = c.told == Told::WhileItSounds;
        const bool soundFirst = c.second.format == AudioFormat::Flac && !late;
        const struct {
            std::size_t from, to;
            double level;
        } spans[] = {
            {0, kSong, c.before},
            {kSong - 100, kSong, c.before},  // the first's last samples
            {late ? s.size() - 4410 : kSong, s.size(), c.after},
            {kSong, soundFirst ? kSong + 100 : s.size(), c.after},
        };
        for (const auto& span : spans) {
            SCOPED_TRACE(::testing::Message() << "samples " << span.from << ".." << span.to);
            EXPECT_NEAR(Peak(s, span.from, span.to) / full, span.level, 0.01);
        }
    }
}

// A skip to another song or a Stop while the next song waits with its gain (handed over
// while the first plays) leaves nothing of that gain behind: the song loaded then plays
// at its own.
TEST_F(ReplayGainEngineTest, ASkipOrStopBeforeTheHandedOverSongLeavesNoGainBehind) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop, then the other song" : "a skip to the other song");
        const std::string name = "out" + std::to_string(++runs_) + ".raw";
        {
            RealTimeSession session(files_, dir_.str() + "/" + name);
            ASSERT_TRUE(session.Ready());
            MediaPlayerControl& control = session.Control();
            const auto items = session.Load({Tone(name + "a", AudioFormat::Flac, "", 1.0),
                                             Tone(name + "b", AudioFormat::Wma, "", 1.0),
                                             Tone(name + "c", AudioFormat::Flac, "", 1.0)});
            control.SetReplayGain(items[0], Track());
            control.SetReplayGain(items[1], Track(-10.0));
            control.SetCurrentItem(items[0]);
            control.SetNextItem(items[1]);
            control.Play();
            ASSERT_TRUE(session.Events().WaitFor("p3"));
            ASSERT_TRUE(session.WaitForPosition(0.5));  // handed over by then, as above
            if (stop) {
                control.Stop();
            } else {
                control.SetNextItem(nullptr);  // as the player sets what follows the skip
            }
            control.SetReplayGain(items[2], Track());
            control.SetCurrentItem(items[2]);
            if (stop) control.Play();
            ASSERT_TRUE(session.Events().WaitFor("p8"));
        }
        const std::vector<int16_t> s = Samples(dir_.Read(name));
        ASSERT_EQ(s.size(), kSong);
        EXPECT_NEAR(Peak(s, 0, 100) / (kTone * kFullScale), 1.0, 0.01);
        EXPECT_NEAR(Peak(s, 0, kSong) / (kTone * kFullScale), 1.0, 0.01);
    }
}

}  // namespace
}  // namespace melodeck
