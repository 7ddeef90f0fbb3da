#include "platform/media/GstPlayerControl.h"

#include <gst/audio/streamvolume.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/media/GstSupport.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Bus handlers of every live pipeline by generation (unique in the process). The bus's
// sync handler is a C callback that may still run after its control is gone, so it is
// given the generation, not the control, and finds the control here (or nothing): the
// one process-wide table of this layer, kept because the callback leaves no other way.
std::mutex g_busMutex;
std::unordered_map<uint64_t, GstPlayerControl*> g_buses;  // guarded by g_busMutex
std::atomic<uint64_t> g_nextGeneration{1};

// Audio only, without playbin's own soft volume: in GStreamer 1.22 that volume element
// outlives its pipeline (one per song, never freed), so the volume is an element of the
// audio sink bin instead.
constexpr guint kPlayFlagAudio = 0x2;
constexpr char kVolumeName[] = "melodeck-volume";
constexpr char kGainName[] = "melodeck-replaygain";

// GStreamer counts time in nanoseconds: 2,500,000,000 becomes 2.5 seconds.
double ToSeconds(gint64 ns) {
    return static_cast<double>(ns) / static_cast<double>(GST_SECOND);
}

// The audio sink as a bin: the ReplayGain, the volume element, then the sink the
// description names.
gst::ObjectPtr<GstElement> MakeSink(const std::string& description, std::string* error) {
    GError* raw = nullptr;
    const std::string chain = std::string("volume name=") + kGainName +
                              " ! volume name=" + kVolumeName + " ! " + description;
    GstElement* made = gst_parse_bin_from_description(chain.c_str(), TRUE, &raw);
    // A floating reference: taken here, so that the holder owns it.
    gst::ObjectPtr<GstElement> sink(made ? GST_ELEMENT(gst_object_ref_sink(made)) : nullptr);
    gst::ErrorPtr err(raw);
    if (err || !sink) {
        *error = "audio sink \"" + description + "\" unusable";
        if (err) *error += std::string(": ") + err->message;
        return nullptr;
    }
    // A fake sink must keep real time, or songs would end at once.
    GstIterator* sinks = gst_bin_iterate_sinks(GST_BIN(sink.get()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(sinks, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory &&
            std::string(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) == "fakesink") {
            g_object_set(element, "sync", TRUE, nullptr);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(sinks);
    return sink;
}

// The control's 0..100 follows loudness as heard (cubic), as mixers do.
double LinearVolume(int volume) {
    return gst_stream_volume_convert_volume(GST_STREAM_VOLUME_FORMAT_CUBIC,
                                            GST_STREAM_VOLUME_FORMAT_LINEAR, volume / 100.0);
}

}  // namespace

std::unique_ptr<GstPlayerControl> GstPlayerControl::Create(const MediaPlayerOptions& options,
                                                           std::string* error) {
    std::string reason;
    if (!gst::Initialize(&reason)) {
        if (error) *error = "GStreamer cannot start: " + reason;
        return nullptr;
    }
    std::unique_ptr<GstPlayerControl> self(new GstPlayerControl());
    self->sinkDescription_ = options.audioSink;
    self->gapless_ = options.gapless;
    self->openTimeout_ = std::chrono::milliseconds(std::max(options.openTimeoutMs, 1));
    if (const char* env = std::getenv("MELODECK_AUDIO_SINK"); env && *env) {
        self->sinkDescription_ = env;
    }
    if (const char* env = std::getenv("MELODECK_GAPLESS"); env && std::string(env) == "0") {
        self->gapless_ = false;
    }
    if (self->sinkDescription_.empty()) self->sinkDescription_ = "autoaudiosink";
    std::lock_guard lock(self->mutex_);
    // Build one pipeline now so that a missing playbin or a bad sink fails creation.
    if (!self->MakePipelineLocked(error)) return nullptr;
    self->UnloadLocked();
    self->resolvePath_ = options.resolvePath;
    self->eventThread_ = std::thread(&GstPlayerControl::EventLoop, self.get());
    return self;
}

// The order matters: unloading first unregisters the bus handler, so no more messages can come in,
// then the event thread is told to stop and joined. Events still queued are dropped undelivered. A
// handler must not destroy the control, since the event thread would then join itself.
GstPlayerControl::~GstPlayerControl() {
    {
        std::lock_guard lock(mutex_);
        UnloadLocked();
    }
    {
        std::lock_guard lock(queueMutex_);
        stop_ = true;
    }
    queueChanged_.notify_all();
    if (eventThread_.joinable()) eventThread_.join();
    queue_.clear();
}

bool GstPlayerControl::MakePipelineLocked(std::string* error) {
    GstElement* made = gst_element_factory_make("playbin", nullptr);
    gst::ObjectPtr<GstElement> playbin(made ? GST_ELEMENT(gst_object_ref_sink(made)) : nullptr);
    if (!playbin) {
        if (error) {
            *error =
                "GStreamer playbin missing; install the Debian package "
                "gstreamer1.0-plugins-base";
        }
        return false;
    }
    std::string reason;
    gst::ObjectPtr<GstElement> sink = MakeSink(sinkDescription_, &reason);
    if (!sink) {
        if (error) *error = reason;
        return false;
    }
    pipeline_ = std::move(playbin);
    softVolume_.reset(gst_bin_get_by_name(GST_BIN(sink.get()), kVolumeName));
    gst::ObjectPtr<GstElement> gain(gst_bin_get_by_name(GST_BIN(sink.get()), kGainName));
    gain_ = std::make_unique<GainStage>(gain.get());
    g_object_set(softVolume_.get(), "mute", mute_ ? TRUE : FALSE, "volume", LinearVolume(volume_),
                 nullptr);
    // playbin takes its own reference of the sink.
    g_object_set(pipeline_.get(), "audio-sink", sink.get(), "flags", kPlayFlagAudio, nullptr);
    // The handlers find this control through the pipeline's generation, which is
    // unregistered before the pipeline goes, so a late message finds nothing.
    const uint64_t generation = generation_.load();
    {
        std::lock_guard lock(g_busMutex);
        g_buses[generation] = this;
    }
    auto* data = reinterpret_cast<gpointer>(static_cast<uintptr_t>(generation));
    bus_.reset(gst_element_get_bus(pipeline_.get()));
    gst_bus_set_sync_handler(bus_.get(), &GstPlayerControl::OnBusMessage, data, nullptr);
    g_signal_connect(pipeline_.get(), "about-to-finish",
                     G_CALLBACK(&GstPlayerControl::OnAboutToFinish), data);
    return true;
}

GstBusSyncReply GstPlayerControl::OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    // A sync handler that drops a message owns it: every way out below gives it back. A
    // message kept alive keeps its source, and through it the whole pipeline with its bus.
    gst::MessagePtr owned(message);
    const auto generation = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_STATE_CHANGED:
            // Only the pipeline's own changes; its children's are noise here.
            if (GST_MESSAGE_SRC(message) == nullptr ||
                GST_OBJECT_PARENT(GST_MESSAGE_SRC(message)) != nullptr) {
                return GST_BUS_DROP;
            }
            break;
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_DURATION_CHANGED:
        case GST_MESSAGE_STREAM_START:
            break;
        case GST_MESSAGE_ELEMENT:
            if (!gst_is_missing_plugin_message(message)) return GST_BUS_DROP;
            break;
        default:
            return GST_BUS_DROP;  // tags (they repeat), buffering of local files, ...
    }
    std::lock_guard lock(g_busMutex);  // keeps the control alive while queuing
    auto it = g_buses.find(generation);
    if (it == g_buses.end()) return GST_BUS_DROP;
    Event event;
    event.kind = Event::Kind::Bus;
    event.message = std::move(owned);
    event.generation = generation;
    it->second->Enqueue(std::move(event));
    return GST_BUS_DROP;
}

// playbin has read the whole stream and asks what follows: the next item's URI, set
// here and now, plays on without a pause.
void GstPlayerControl::OnAboutToFinish(GstElement* playbin, gpointer data) {
    const auto generation = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    // A next stream whose typefinding fails while the current one still prerolls (a
    // short song is read whole before it starts) can stop that preroll, and the good
    // current song would fail: the next file is typed first, outside the locks, and
    // one that decoding cannot start on is not handed over, so the end is plain.
    std::string uri;
    {
        std::lock_guard lock(g_busMutex);
        auto it = g_buses.find(generation);
        if (it != g_buses.end()) uri = it->second->PeekNext(generation);
    }
    if (uri.empty()) return;
    const bool decodable = gst::CanDecode(uri);
    {
        std::lock_guard lock(g_busMutex);
        auto it = g_buses.find(generation);
        uri = it != g_buses.end() ? it->second->HandOverNext(generation, uri, decodable)
                                  : std::string();
    }
    if (!uri.empty()) g_object_set(playbin, "uri", uri.c_str(), nullptr);
}

std::string GstPlayerControl::PeekNext(uint64_t generation) {
    std::lock_guard lock(nextMutex_);
    if (holdNext_ || generation != generation_.load()) return {};
    return nextUri_;
}

std::string GstPlayerControl::HandOverNext(uint64_t generation, const std::string& uri,
                                           bool decodable) {
    Event event;
    {
        std::lock_guard lock(nextMutex_);
        // The next may have changed while it was typed; the end is then plain.
        if (nextUri_ != uri || holdNext_ || generation != generation_.load()) return {};
        nextUri_.clear();
        event.item = std::move(nextItem_);
        nextTaken_ = decodable;
    }
    if (!decodable) {
        diag::Report("GstPlayerControl: %s cannot follow: not a decodable file",
                     text::ToUtf8(event.item->Path()).c_str());
        return {};
    }
    // The current stream started before playbin asked for its successor, so the
    // item announced now is the successor's.
    if (gain_) gain_->Announce(event.item);
    event.kind = Event::Kind::NextHandedOver;
    event.generation = generation;
    Enqueue(std::move(event));
    return uri;
}

// May be called with mutex_ or g_busMutex held, as it takes only queueMutex_ and calls no handler.
// Once stop_ is set, new events are discarded.
void GstPlayerControl::Enqueue(Event event) {
    {
        std::lock_guard lock(queueMutex_);
        if (stop_) return;
        queue_.push_back(std::move(event));
    }
    queueChanged_.notify_one();
}

void GstPlayerControl::EventLoop() {
    for (;;) {
        Event event;
        {
            std::unique_lock lock(queueMutex_);
            for (;;) {
                if (stop_) return;
                if (!queue_.empty()) {
                    event = std::move(queue_.front());
                    queue_.pop_front();
                    break;
                }
                if (openWatch_ == 0) {
                    queueChanged_.wait(lock);
                } else if (std::chrono::steady_clock::now() >= openDeadline_) {
                    event.kind = Event::Kind::OpenTimedOut;
                    event.generation = std::exchange(openWatch_, 0);
                    break;
                } else {
                    queueChanged_.wait_until(lock, openDeadline_);
                }
            }
        }
        if (event.kind == Event::Kind::Report) {
            // Read under mutex_: a command that posts a report and then selects an item
            // holds it throughout, so its stale report is always known as stale here.
            uint64_t generationNow = 0;
            {
                std::lock_guard lock(mutex_);
                generationNow = generation_.load();
            }
            std::lock_guard dispatch(dispatchMutex_);
            for (MediaPlayerEvents* events : sinks_.Snapshot()) {
                Deliver(event.report, generationNow, events);
            }
            continue;
        }
        if (event.kind == Event::Kind::Bus) {
            HandleBus(event.message.get(), event.generation);
            continue;
        }
        if (event.kind == Event::Kind::AfterEnd) {
            HandleAfterEnd(event.generation);
            continue;
        }
        std::lock_guard lock(mutex_);
        if (event.generation != generation_.load() || !loaded_) continue;
        switch (event.kind) {
            case Event::Kind::LoadFailed:
                FailLocked("not a playable file of the device");
                break;
            case Event::Kind::OpenTimedOut:
                if (!opened_) {
                    const std::string why =
                        "it did not open within " + std::to_string(openTimeout_.count()) + " ms";
                    FailLocked(why.c_str());
                } else if (handedOver_) {
                    WatchTailLocked();
                }
                break;
            case Event::Kind::NextHandedOver:
                handedOver_ = event.item;
                tailPosition_ = -1.0;
                if (opened_) WatchTailLocked();  // else the open watch runs; its end arms it
                break;
            case Event::Kind::TakenOver:
                if (opened_) break;
                if (target_ != Target::Playing)
                    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
                OpenedLocked();
                break;
            default:
                break;
        }
    }
}

void GstPlayerControl::HandleBus(GstMessage* message, uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_.load()) return;  // left over from an earlier item
    // The successor plays before it is taken over: its end or failure ends it (the
    // failure is reported when it is selected and opened again); the rest waits.
    if (successor_) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS) DropSuccessorLocked();
        return;
    }
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ELEMENT:
            gst::ReportMissingPlugin(message);  // the error that follows stops the item
            break;
        case GST_MESSAGE_ERROR: {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            gst::ErrorPtr err(raw);
            const char* why = err ? err->message : "unknown error";
            // The current stream was read to its end when the next was handed over: the
            // error is the next's, and the current plays on to its end (the tail watch).
            if (handedOver_) {
                diag::Report("GstPlayerControl: cannot play %s next: %s",
                             text::ToUtf8(handedOver_->Path()).c_str(), why);
            } else {
                FailLocked(why);
            }
            break;
        }
        case GST_MESSAGE_STREAM_START:
            // The first stream's start opens nothing; a handed-over one's is the end of
            // the current item, which goes on into it unless the next changed since.
            if (!handedOver_ || !opened_) break;
            if (current_ && current_->Duration() > 0) lastPosition_ = current_->Duration();
            EndedLocked(handedOver_ == next_ ? handedOver_ : nullptr);
            ForgetHandOverLocked();
            Enqueue({Event::Kind::AfterEnd, nullptr, generation, nullptr, {}});
            break;
        case GST_MESSAGE_EOS:
            if (!opened_) break;
            // An estimated length (a VBR MP3 without a Xing header) is taken once, from
            // the part read so far, and can be off by a tenth; at the end it is exact.
            UpdateDurationLocked(true);
            if (current_ && current_->Duration() > 0) lastPosition_ = current_->Duration();
            EndedLocked(nullptr);
            Enqueue({Event::Kind::AfterEnd, nullptr, generation, nullptr, {}});
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (!loaded_) break;
            if (!opened_) {
                OpenedLocked();
            } else if (seeking_) {
                seeking_ = false;
                gint64 pos = 0;
                if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &pos)) {
                    lastPosition_ = ToSeconds(pos);
                }
                ApplyTargetLocked();
            }
            break;
        case GST_MESSAGE_STATE_CHANGED: {
            if (!opened_ || seeking_) break;
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(message, &oldState, &newState, &pending);
            if (newState == GST_STATE_PLAYING && target_ == Target::Playing) {
                ReportPlayLocked(ControlPlayState::Playing);
            } else if (newState == GST_STATE_PAUSED && target_ == Target::Paused) {
                ReportPlayLocked(ControlPlayState::Paused);
            }
            break;
        }
        case GST_MESSAGE_DURATION_CHANGED:
            UpdateDurationLocked(opened_);
            break;
        default:
            break;
    }
}

void GstPlayerControl::OpenedLocked() {
    opened_ = true;
    UpdateDurationLocked(false);  // MediaOpen tells it
    if (!std::exchange(reopening_, false)) ReportOpenLocked(ControlOpenState::MediaOpen);
    if (handedOver_) WatchTailLocked();
    if (pendingSeek_ >= 0) {
        const double to = pendingSeek_;
        pendingSeek_ = -1.0;
        if (SeekLocked(to)) return;  // the seek's async-done applies the target
    }
    HoldNext(false);
    ApplyTargetLocked();
}

void GstPlayerControl::HoldNext(bool on) {
    std::lock_guard lock(nextMutex_);
    holdNext_ = on;
}

// A next stream that does not start (its error, or a file whose error GStreamer loses)
// leaves the pipeline silent at the end of the current one: a position that stands
// still while playing, close to the end, is that end.
void GstPlayerControl::WatchTailLocked() {
    double position = -1.0;
    gint64 pos = 0;
    if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &pos)) {
        position = ToSeconds(pos);
    }
    if (playState_ == ControlPlayState::Playing && !seeking_ && position >= 0 &&
        position == tailPosition_) {
        NextFailedLocked("it did not start");
        return;
    }
    tailPosition_ = position;
    const double left = current_ ? current_->Duration() - std::max(position, 0.0) : 0.0;
    const auto wait = std::chrono::milliseconds(static_cast<int>(std::max(left, 0.25) * 1000));
    {
        std::lock_guard lock(queueMutex_);
        openWatch_ = generation_.load();
        openDeadline_ = std::chrono::steady_clock::now() + wait;
    }
    queueChanged_.notify_one();
}

void GstPlayerControl::ForgetHandOverLocked() {
    handedOver_ = nullptr;
    std::lock_guard lock(nextMutex_);
    nextTaken_ = false;
}

void GstPlayerControl::HandleAfterEnd(uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_.load()) return;
    AfterEndLocked();
    if (successor_) lastPosition_ = 0.0;  // as after a plain end, until it is taken over
}

void GstPlayerControl::NextFailedLocked(const char* why) {
    diag::Report("GstPlayerControl: %s did not follow: %s",
                 text::ToUtf8(handedOver_->Path()).c_str(), why);
    ForgetHandOverLocked();
    if (current_ && current_->Duration() > 0) lastPosition_ = current_->Duration();
    EndedLocked(nullptr);
    Enqueue({Event::Kind::AfterEnd, nullptr, generation_.load(), nullptr, {}});
}

void GstPlayerControl::FailLocked(const char* why) {
    MediaItemPtr item = current_;
    diag::Report("GstPlayerControl: cannot play %s: %s",
                 item ? text::ToUtf8(item->Path()).c_str() : "(nothing)", why);
    UnloadLocked();
    failed_ = true;
    target_ = Target::None;
    restartAfterEnd_ = false;
    pendingSeek_ = -1.0;
    lastPosition_ = 0.0;
    PostLocked({Report::Kind::Error, 0, nullptr, 0});
    PostLocked({Report::Kind::MediaError, 0, item, 0});
    ReportPlayLocked(ControlPlayState::Stopped);
}

void GstPlayerControl::PostLocked(Report report) {
    Event event;
    event.kind = Event::Kind::Report;
    event.report = std::move(report);
    Enqueue(std::move(event));
}

void GstPlayerControl::ReportOpenLocked(ControlOpenState state) {
    PostLocked({Report::Kind::OpenState, static_cast<int32_t>(state), nullptr, generation_.load()});
}

void GstPlayerControl::OpenSelectedLocked() {
    pendingSeek_ = -1.0;
    lastPosition_ = 0.0;
    LoadLocked();
}

void GstPlayerControl::ReleaseLocked() {
    if (loaded_) UnloadLocked();
    pendingSeek_ = -1.0;
    lastPosition_ = 0.0;
}

void GstPlayerControl::RestartLocked(bool seamless) {
    lastPosition_ = 0.0;
    if (seamless) {
        ReportPlayLocked(ControlPlayState::Playing);
    } else if (!opened_ || !SeekLocked(0.0)) {
        LoadLocked();
    }
}

// The pipeline already plays the new current item: it is open once the event thread
// says so, after this selection's Transitioning, as for a load.
void GstPlayerControl::TakeOverLocked() {
    opened_ = false;
    lastPosition_ = 0.0;
    Enqueue({Event::Kind::TakenOver, nullptr, generation_.load(), nullptr, {}});
}

void GstPlayerControl::NextChangedLocked() {
    std::string uri = next_ && gapless_ && loaded_ ? UriLocked(next_) : std::string();
    std::lock_guard lock(nextMutex_);
    nextItem_ = uri.empty() ? nullptr : next_;
    nextUri_ = std::move(uri);
}

std::string GstPlayerControl::UriLocked(const MediaItemPtr& item) const {
    std::string host;
    if (!item || !resolvePath_ || !resolvePath_(item->Path(), &host) || host.empty() ||
        host[0] != '/') {
        return {};
    }
    gst::StringPtr uri(gst_filename_to_uri(host.c_str(), nullptr));
    return uri ? std::string(uri.get()) : std::string();
}

void GstPlayerControl::LoadLocked() {
    UnloadLocked();
    // Failures are reported from the event thread like every other, once per load.
    loaded_ = true;
    const std::string uri = UriLocked(current_);
    if (uri.empty() || !MakePipelineLocked(nullptr)) {
        Enqueue({Event::Kind::LoadFailed, nullptr, generation_.load(), nullptr, {}});
        return;
    }
    gain_->Announce(current_);
    g_object_set(pipeline_.get(), "uri", uri.c_str(), nullptr);
    NextChangedLocked();          // a next set before the load
    HoldNext(pendingSeek_ >= 0);  // handed over before the seek, it would be what plays
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        // The bus error (if any) was queued first and wins; this covers silent refusals.
        Enqueue({Event::Kind::LoadFailed, nullptr, generation_.load(), nullptr, {}});
        return;
    }
    WatchOpenLocked();
}

void GstPlayerControl::WatchOpenLocked() {
    {
        std::lock_guard lock(queueMutex_);
        openWatch_ = generation_.load();
        openDeadline_ = std::chrono::steady_clock::now() + openTimeout_;
    }
    queueChanged_.notify_one();
}

// A fresh pipeline per item: playbin keeps state after a failure (the next file then
// fails with "Internal data stream error"), and errors of a dying pipeline can still be
// posted after it left PAUSED.
void GstPlayerControl::UnloadLocked() {
    if (pipeline_) {
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
        {
            std::lock_guard lock(g_busMutex);
            g_buses.erase(generation_.load());
        }
        gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
        bus_.reset();
        softVolume_.reset();
        gain_.reset();
        pipeline_.reset();
    }
    generation_ = g_nextGeneration.fetch_add(1);
    loaded_ = false;
    opened_ = false;
    seeking_ = false;
    reopening_ = false;
    handedOver_ = nullptr;
    std::lock_guard lock(nextMutex_);
    nextUri_.clear();
    nextItem_ = nullptr;
    nextTaken_ = false;
    holdNext_ = false;
}
void GstPlayerControl::ApplyTargetLocked() {
    GstState current = GST_STATE_VOID_PENDING, pending = GST_STATE_VOID_PENDING;
    const bool settled =
        gst_element_get_state(pipeline_.get(), &current, &pending, 0) == GST_STATE_CHANGE_SUCCESS;
    switch (target_) {
        case Target::Playing:
            if (settled && current == GST_STATE_PLAYING) {
                ReportPlayLocked(ControlPlayState::Playing);
            } else if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) ==
                       GST_STATE_CHANGE_FAILURE) {
                FailLocked("the audio output refused to play");
            }
            break;
        case Target::Paused:
            if (settled && current == GST_STATE_PAUSED) {
                ReportPlayLocked(ControlPlayState::Paused);
            } else {
                gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
            }
            break;
        case Target::Open:
        case Target::None:
            ReportPlayLocked(ControlPlayState::Ready);
            break;
    }
}

void GstPlayerControl::UpdateDurationLocked(bool reportChange) {
    gint64 duration = 0;
    // Once the next stream is handed over, the pipeline may answer for that one.
    if (!current_ || handedOver_ || successor_ ||
        !gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration <= 0) {
        return;
    }
    const double seconds = ToSeconds(duration);
    if (seconds == current_->Duration()) return;
    current_->SetDuration(seconds);
    if (reportChange) PostLocked({Report::Kind::DurationChange, 0, nullptr, 0});
}

// Play or Pause: an unloaded item is loaded (the target is applied once it opens), an
// open one gets the target now unless a seek is settling (its end applies it).
void GstPlayerControl::PursueTargetLocked() {
    if (!loaded_) {
        ReportPlayLocked(ControlPlayState::Transitioning);
        LoadLocked();
    } else if (opened_ && !seeking_) {
        ApplyTargetLocked();
    }
}

bool GstPlayerControl::SeekLocked(double seconds) {
    // A flushing seek after playbin took the next URI would seek in the next stream:
    // the item is opened again where the seek asks, with the reports of a seek.
    bool taken;
    {
        std::lock_guard lock(nextMutex_);
        taken = nextTaken_;
        holdNext_ = true;  // no hand-over of the data before the seek
    }
    if (taken) {
        const bool playing = playState_ == ControlPlayState::Playing;
        pendingSeek_ = seconds;
        LoadLocked();
        reopening_ = true;
        seekTarget_ = seconds;
        lastPosition_ = seconds;
        if (playing) ReportPlayLocked(ControlPlayState::Buffering);
        return true;
    }
    const auto ns = static_cast<gint64>(seconds * static_cast<double>(GST_SECOND));
    const bool done = gst_element_seek_simple(
        pipeline_.get(), GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns);
    HoldNext(false);
    if (!done) return false;
    seeking_ = true;
    seekTarget_ = seconds;
    lastPosition_ = seconds;
    if (playState_ == ControlPlayState::Playing) {
        ReportPlayLocked(ControlPlayState::Buffering);
    } else if (playState_ == ControlPlayState::MediaEnded) {
        ReportPlayLocked(ControlPlayState::Transitioning);  // no settling in Stopped now
    }
    return true;
}

bool GstPlayerControl::CurrentPosition(double* seconds) {
    if (!seconds) return false;
    std::lock_guard lock(mutex_);
    if (!opened_ || successor_ || playState_ == ControlPlayState::MediaEnded) {
        *seconds = pendingSeek_ >= 0 ? pendingSeek_ : lastPosition_;
        return true;
    }
    if (seeking_) {
        *seconds = seekTarget_;
        return true;
    }
    gint64 pos = 0;
    if (gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &pos) && pos >= 0) {
        lastPosition_ = ToSeconds(pos);
    }
    if (current_ && current_->Duration() <= 0) UpdateDurationLocked(true);
    *seconds = lastPosition_;
    return true;
}

bool GstPlayerControl::SetCurrentPosition(double seconds) {
    std::lock_guard lock(mutex_);
    DropSuccessorLocked();
    if (!current_) return false;
    seconds = std::max(seconds, 0.0);
    if (!opened_) {
        pendingSeek_ = seconds;
        return true;
    }
    return SeekLocked(seconds);
}

bool GstPlayerControl::SetMute(bool on) {
    std::lock_guard lock(mutex_);
    mute_ = on;
    if (softVolume_) g_object_set(softVolume_.get(), "mute", on ? TRUE : FALSE, nullptr);
    return true;
}

bool GstPlayerControl::SetVolume(int volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
    if (softVolume_) g_object_set(softVolume_.get(), "volume", LinearVolume(volume_), nullptr);
    return true;
}

bool GstPlayerControl::SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) {
    if (!item) return false;
    item->SetGain(gain);
    std::lock_guard lock(mutex_);
    // Not current_: the stage knows whose stream plays, also when the successor's
    // already sounds before it is taken over (current_ still names the one before).
    if (gain_) gain_->GainChanged(item);
    return true;
}

uint32_t GstPlayerControl::Advise(MediaPlayerEvents* events) {
    return sinks_.Add(events);
}

bool GstPlayerControl::Unadvise(uint32_t cookie) {
    const bool found = sinks_.Remove(cookie);
    // Wait for a delivery that may still use the handler, unless we are inside it.
    if (found && std::this_thread::get_id() != eventThread_.get_id()) {
        std::lock_guard dispatch(dispatchMutex_);
    }
    return found;
}

}  // namespace melodeck
