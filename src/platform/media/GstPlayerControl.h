#pragma once
// The media player control on GStreamer playbin (see MediaPlayerControl.h for what
// callers rely on).
//
// How it works: bus messages are taken by a sync handler on whichever thread posts them
// and queued, stamped with the load generation; the control's own event thread takes
// them in order, turns them into state changes and queues the reports, which it then
// delivers to the advised handlers. Commands change the pipeline directly and queue
// their reports too, so nothing is ever reported from inside a command.
//
// Observed GStreamer behaviour this relies on:
// - a CBR MP3 without a Xing header and ADTS AAC have no duration at preroll; it comes
//   later with a duration-changed message (an estimate), until then Duration is 0; the
//   first position query that has it takes it too, and either reports DurationChange;
// - a position query fails between a seek and its async-done: the seek target is
//   answered meanwhile;
// - a missing file gives several errors in a row, and stale ones must not hit the next
//   file: each load bumps the generation and messages of older generations are dropped;
//   the first error of a generation is acted on, the rest are dropped;
// - decodebin drops the error of a demuxer that fails while it is being set up (a
//   damaged WMA file): the load then neither opens nor fails, so a load that has not
//   opened within the open time limit fails as if the error had come;
// - tag messages repeat and are ignored here (the library reads tags itself).
// Every load builds a fresh playbin and Stop drops it, so the audio device is released
// while stopped; Play reopens the item (MediaOpen is reported again). The volume and mute
// are those of a volume element in the audio sink bin, not playbin's own soft volume,
// whose element GStreamer 1.22 never frees. The ReplayGain is a volume element before it,
// driven per stream by a GainStage; the item's gain is announced to it before its URI
// is set (a song that follows in the same pipeline must be announced the same way).
//
// Locks: mutex_ guards the playback state below it; queueMutex_ guards queue_, stop_ and
// the open watch;
// sinks_ has a lock of its own; dispatchMutex_ is held by the event thread while it calls
// handlers (Unadvise waits on it). Lock order: mutex_ before queueMutex_; handlers run
// with none held.
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/GainStage.h"
#include "platform/media/GstSupport.h"
#include "platform/media/MediaEventSinks.h"
#include "platform/media/MediaPlayerControl.h"
#include "platform/media/MediaPlayerFactory.h"

namespace melodeck {

class GstPlayerControl final : public MediaPlayerControl {
  public:
    // Null (with the reason in *error) when GStreamer, playbin or the sink is missing.
    static std::unique_ptr<GstPlayerControl> Create(const MediaPlayerOptions& options,
                                                    std::string* error);
    ~GstPlayerControl() override;
    GstPlayerControl(const GstPlayerControl&) = delete;
    GstPlayerControl& operator=(const GstPlayerControl&) = delete;

    bool SetUrl(std::u16string_view path) override;
    ControlPlayState PlayState() override;
    MediaItemPtr CurrentMedia() override;
    std::shared_ptr<MediaPlaylist> CurrentPlaylist() override;
    bool SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) override;
    bool Close() override;
    MediaItemPtr NewMedia(std::u16string_view path) override;

    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    bool CurrentPosition(double* seconds) override;
    bool SetCurrentPosition(double seconds) override;
    bool SetCurrentItem(const MediaItemPtr& item) override;

    bool SetAutoStart(bool on) override;
    bool SetMute(bool on) override;
    bool SetVolume(int volume) override;
    bool SetMode(PlayerMode mode, bool on) override;
    bool SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) override;

    uint32_t Advise(MediaPlayerEvents* events) override;
    bool Unadvise(uint32_t cookie) override;

  private:
    enum class Target { None, Open, Paused, Playing };
    struct Event {
        enum class Kind {
            Bus,
            LoadFailed,
            OpenTimedOut,
            AfterEnd,
            OpenState,
            PlayState,
            Error,
            MediaError,
            DurationChange
        };
        Kind kind = Kind::Bus;
        gst::MessagePtr message;  // Bus only
        uint64_t generation = 0;
        int32_t value = 0;
        MediaItemPtr item;
    };

    GstPlayerControl() = default;
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    void Enqueue(Event event);
    void EventLoop();
    void Deliver(const Event& event);
    void HandleBus(GstMessage* message, uint64_t generation);
    void HandleAfterEnd(uint64_t generation);
    void FailLocked(const char* why);

    // mutex_ held for all of these.
    void ReportPlayLocked(ControlPlayState state);
    void ReportOpenLocked(ControlOpenState state);
    void SelectLocked(const MediaItemPtr& item);
    void LoadLocked();
    void UnloadLocked();
    bool MakePipelineLocked(std::string* error);
    void ApplyTargetLocked();
    void PursueTargetLocked();
    // Takes the pipeline's duration into the item; a change is reported when asked.
    void UpdateDurationLocked(bool reportChange);
    bool SeekLocked(double seconds);

    std::string sinkDescription_;
    std::function<bool(std::u16string_view, std::string*)> resolvePath_;
    std::atomic<uint64_t> generation_{0};  // of the current pipeline; written under mutex_

    std::mutex mutex_;
    gst::ObjectPtr<GstElement> pipeline_;    // playbin of the current item; null when unloaded
    gst::ObjectPtr<GstBus> bus_;             // its bus
    gst::ObjectPtr<GstElement> softVolume_;  // the volume element of its audio sink
    std::unique_ptr<GainStage> gain_;        // the ReplayGain of its audio sink
    std::shared_ptr<MediaPlaylist> playlist_;
    MediaItemPtr current_;
    ControlPlayState playState_ = ControlPlayState::Undefined;
    Target target_ = Target::None;
    bool loaded_ = false;   // the current item is set on the pipeline
    bool opened_ = false;   // its preroll completed
    bool seeking_ = false;  // a seek waits for its async-done
    bool restartAfterEnd_ = false;
    bool failed_ = false;  // the current item failed; cleared when an item is selected
    double seekTarget_ = 0.0;
    double pendingSeek_ = -1.0;  // applied once the item is open
    double lastPosition_ = 0.0;
    bool autoStart_ = true;
    bool loop_ = false;
    bool shuffle_ = false;
    bool mute_ = false;
    int volume_ = 100;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Event> queue_;
    bool stop_ = false;
    // The load whose opening is awaited (0: none) and when it times out.
    uint64_t openWatch_ = 0;
    std::chrono::steady_clock::time_point openDeadline_;
    std::chrono::milliseconds openTimeout_{5000};

    MediaEventSinks sinks_;
    std::mutex dispatchMutex_;

    std::thread eventThread_;
};

}  // namespace melodeck
