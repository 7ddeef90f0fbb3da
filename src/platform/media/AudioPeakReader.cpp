/*
 * Decodes an audio file with a GStreamer pipeline and reduces it to a row of peak levels.
 * ReadAudioPeaks builds the pipeline and hooks up two callbacks: PreferMpg123 steers the choice of
 * decoder, and OnHandoff gathers peaks into a PeakState as buffers reach the sink. RunToEnd waits
 * for the end, an error or a cancel. Only after the pipeline has been stopped are the gathered
 * blocks folded into buckets.
 */
#include "platform/media/AudioPeakReader.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstring>

#include "platform/media/GstSupport.h"

namespace melodeck {
namespace {

// decodebin's "autoplug-select" answers (GstAutoplugSelectResult).
constexpr int kAutoplugTry = 0;
constexpr int kAutoplugSkip = 2;

// Peaks are first kept per block of 10 ms, then folded into the buckets.
constexpr int kBlocksPerSecond = 100;

// Carried from buffer to buffer, since a block may begin in one and end in another. A `rate` of 0
// means the format is not known yet.
struct PeakState {
    int rate = 0;
    int channels = 0;
    int blockFrames = 0;
    int samplesInBlock = 0;
    int blockPeak = 0;
    std::vector<uint16_t> blocks;
    uint64_t samples = 0;
};

// Skips decoders whose name begins with "avdec_mp3", but only where mpg123 was found; otherwise
// MP3 would be left without that decoder too. The lookup is done once per process.
int PreferMpg123(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
    static const bool haveMpg123 = [] {
        GstElementFactory* f = gst_element_factory_find("mpg123audiodec");
        if (f) gst_object_unref(f);
        return f != nullptr;
    }();
    const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (haveMpg123 && name && std::strncmp(name, "avdec_mp3", 9) == 0) return kAutoplugSkip;
    return kAutoplugTry;
}

void OnHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data) {
    auto* state = static_cast<PeakState*>(data);
    // The format is read from the pad on the first buffer that has usable caps. A bad rate or
    // channel count resets `rate` to 0, so the next buffer tries again.
    if (state->rate == 0) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) return;
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(s, "rate", &state->rate);
        gst_structure_get_int(s, "channels", &state->channels);
        gst_caps_unref(caps);
        if (state->rate <= 0 || state->channels <= 0) {
            state->rate = 0;
            return;
        }
        // 44100 Hz gives 441 frames, which is 882 samples in stereo. The minimum of 1 covers rates
        // below 100.
        state->blockFrames = std::max(1, state->rate / kBlocksPerSecond);
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    // Interleaved samples: a block is blockFrames frames of all channels.
    const auto* samples = reinterpret_cast<const int16_t*>(map.data);
    const std::size_t count = map.size / sizeof(int16_t);
    const int blockSamples = state->blockFrames * state->channels;
    int peak = state->blockPeak;
    int inBlock = state->samplesInBlock;
    for (std::size_t i = 0; i < count; ++i) {
        // The negation is done in int, so -32768 becomes 32768 without overflow; the min below
        // brings a full block back to 32767.
        const int v = samples[i] < 0 ? -samples[i] : samples[i];
        peak = v > peak ? v : peak;
        if (++inBlock == blockSamples) {
            state->blocks.push_back(static_cast<uint16_t>(std::min(peak, 32767)));
            inBlock = 0;
            peak = 0;
        }
    }
    state->blockPeak = peak;
    state->samplesInBlock = inBlock;
    state->samples += count;
    gst_buffer_unmap(buffer, &map);
}

// Runs the pipeline to its end; false on an error or a cancel.
bool RunToEnd(GstElement* pipeline, const std::atomic<bool>* cancel) {
    // A failure may also come later as an error message on the bus, which the loop picks up. The
    // caller sets the pipeline back to NULL whatever the result.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    gst::ObjectPtr<GstBus> bus(gst_element_get_bus(pipeline));
    for (;;) {
        if (cancel && cancel->load()) return false;
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus.get(), 50 * GST_MSECOND,
            static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        // No message within 50 ms; go round to look at `cancel` again.
        if (!message) continue;
        const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        gst_message_unref(message);
        return ended;
    }
}

}  // namespace

bool ReadAudioPeaks(const std::string& hostPath, int buckets, AudioPeaks* out,
                    const std::atomic<bool>* cancel) {
    if (buckets <= 0 || !gst::Initialize(nullptr)) return false;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "filesrc name=source ! decodebin name=decoder ! audioconvert ! "
        "audio/x-raw,format=S16LE,layout=interleaved ! "
        "fakesink name=sink sync=false signal-handoffs=true",
        &error);
    // A parse error can come together with a partly built pipeline, so both are released.
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst::ObjectPtr<GstElement> owner(pipeline);
    PeakState state;
    {
        gst::ObjectPtr<GstElement> source(gst_bin_get_by_name(GST_BIN(pipeline), "source"));
        gst::ObjectPtr<GstElement> decoder(gst_bin_get_by_name(GST_BIN(pipeline), "decoder"));
        gst::ObjectPtr<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline), "sink"));
        if (!source || !decoder || !sink) return false;
        g_object_set(source.get(), "location", hostPath.c_str(), nullptr);
        g_signal_connect(decoder.get(), "autoplug-select", G_CALLBACK(PreferMpg123), nullptr);
        g_signal_connect(sink.get(), "handoff", G_CALLBACK(OnHandoff), &state);
    }
    const bool ended = RunToEnd(pipeline, cancel);
    // Stopping the pipeline ends its streaming threads, so from here `state` can be read without a
    // lock and no callback touches it after it is gone.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (!ended || state.rate == 0 || state.samples == 0) return false;
    // The last block is seldom full; without this its peak would be lost. `out` is written only
    // after this point, so a failed call leaves it as it was.
    if (state.samplesInBlock > 0) state.blocks.push_back(static_cast<uint16_t>(state.blockPeak));

    out->durationSeconds = static_cast<double>(state.samples) / state.channels / state.rate;
    out->levels.assign(static_cast<std::size_t>(buckets), 0);
    const std::size_t blocks = state.blocks.size();
    for (std::size_t b = 0; b < static_cast<std::size_t>(buckets); ++b) {
        const std::size_t from = b * blocks / buckets;
        // With 250 blocks and 100 buckets, bucket 1 covers blocks 2 to 4. With 5 blocks and 10
        // buckets, buckets 0 and 1 both read block 0, because each takes at least one block.
        const std::size_t to = std::max(from + 1, (b + 1) * blocks / buckets);
        int peak = 0;
        for (std::size_t i = from; i < to && i < blocks; ++i)
            peak = std::max<int>(peak, state.blocks[i]);
        // Rounds down: a peak of 16384 gives 127, and 32767 gives 255.
        out->levels[b] = static_cast<uint8_t>(peak * 255 / 32767);
    }
    return true;
}

}  // namespace melodeck
