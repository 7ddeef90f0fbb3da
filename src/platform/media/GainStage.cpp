#include "platform/media/GainStage.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace melodeck {

struct GainStage::State {
    std::mutex mutex;
    GstElement* volume = nullptr;  // alive while its pad runs the probe
    MediaItemPtr announced;        // for the next stream start
    MediaItemPtr active;           // of the stream playing; null: none, or unannounced
    ReplayGainValues tags;         // the playing stream's own
    double factor = 1.0;

    // mutex held.
    void ApplyLocked(GstElement* element) {
        const StreamGain gain = active ? active->Gain() : StreamGain{};
        ReplayGainValues values = tags;
        values.FillFrom(gain.fill);
        // The volume element takes at most 10 (+20 dB).
        factor = std::min(ReplayGainScale(gain.mode, values), 10.0);
        g_object_set(element, "volume", factor, nullptr);
    }
};

namespace {

void ReadTag(const GstTagList* list, const char* tag, std::optional<double>* value) {
    gdouble number = 0.0;
    if (gst_tag_list_get_double(list, tag, &number)) *value = number;
}

GstPadProbeReturn OnEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& state = **static_cast<std::shared_ptr<GainStage::State>*>(data);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
        std::lock_guard lock(state.mutex);
        // Taken once: a stream nobody announced plays unchanged, not with the gain of
        // the one before.
        state.active = std::exchange(state.announced, nullptr);
        state.tags = {};
        state.ApplyLocked(state.volume);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_TAG) {
        GstTagList* list = nullptr;
        gst_event_parse_tag(event, &list);
        std::lock_guard lock(state.mutex);
        ReadTag(list, GST_TAG_TRACK_GAIN, &state.tags.trackGain);
        ReadTag(list, GST_TAG_TRACK_PEAK, &state.tags.trackPeak);
        ReadTag(list, GST_TAG_ALBUM_GAIN, &state.tags.albumGain);
        ReadTag(list, GST_TAG_ALBUM_PEAK, &state.tags.albumPeak);
        state.ApplyLocked(state.volume);
    }
    return GST_PAD_PROBE_OK;
}

void FreeState(gpointer data) {
    delete static_cast<std::shared_ptr<GainStage::State>*>(data);
}

}  // namespace

GainStage::GainStage(GstElement* volume)
    : volume_(GST_ELEMENT(gst_object_ref(volume))), state_(std::make_shared<State>()) {
    state_->volume = volume;
    gst::ObjectPtr<GstPad> pad(gst_element_get_static_pad(volume, "sink"));
    // The probe's own reference to the state, freed by GStreamer with the probe.
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnEvent,
                      new std::shared_ptr<State>(state_), &FreeState);
}

void GainStage::Announce(MediaItemPtr item) {
    std::lock_guard lock(state_->mutex);
    state_->announced = std::move(item);
}

void GainStage::GainChanged(const MediaItemPtr& item) {
    std::lock_guard lock(state_->mutex);
    // An announced stream reads its gain when it starts.
    if (IsIdentical(item, state_->active)) state_->ApplyLocked(volume_.get());
}

double GainStage::Factor() const {
    std::lock_guard lock(state_->mutex);
    return state_->factor;
}

}  // namespace melodeck
