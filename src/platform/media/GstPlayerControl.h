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
// driven per stream by a GainStage; the item is announced to it before its URI is set
// (a song that follows in the same pipeline is announced the same way), and its stream
// plays at the gain the item holds when the stream starts.
//
// Gapless: the next item's URI waits under nextMutex_; playbin's about-to-finish (on a
// streaming thread) hands it over, and the stream-start of the next stream is the end of
// the current item, which goes on into it (see PlaylistPlayerControl.h). A next file that
// typefinding does not make decodable is not handed over (the end is plain). An error or a
// time-out after the hand-over and before that stream starts is the next item's: the
// end is then plain, and the item fails again when it is selected.
//
// Locks: mutex_ (of the base) guards the playback state; queueMutex_ guards queue_, stop_
// and the open watch; nextMutex_ guards the URI waiting for about-to-finish (a leaf
// lock); sinks_ has a lock of its own; dispatchMutex_ is held by the event thread while
// it calls handlers (Unadvise waits on it). Lock order: mutex_ before g_busMutex before
// queueMutex_ and nextMutex_; handlers run with none held.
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
#include "platform/media/MediaPlayerFactory.h"
#include "platform/media/PlaylistPlayerControl.h"

namespace melodeck {

class GstPlayerControl final : public PlaylistPlayerControl {
  public:
    // Null (with the reason in *error) when GStreamer, playbin or the sink is missing.
    static std::unique_ptr<GstPlayerControl> Create(const MediaPlayerOptions& options,
                                                    std::string* error);
    ~GstPlayerControl() override;
    GstPlayerControl(const GstPlayerControl&) = delete;
    GstPlayerControl& operator=(const GstPlayerControl&) = delete;

    bool CurrentPosition(double* seconds) override;
    bool SetCurrentPosition(double seconds) override;
    bool SetMute(bool on) override;
    bool SetVolume(int volume) override;
    bool SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) override;

    uint32_t Advise(MediaPlayerEvents* events) override;
    bool Unadvise(uint32_t cookie) override;

  private:
    struct Event {
        enum class Kind {
            Bus,
            LoadFailed,
            OpenTimedOut,
            AfterEnd,
            NextHandedOver,  // item: the next item, now playbin's
            TakenOver,
            Report
        };
        Kind kind = Kind::Bus;
        gst::MessagePtr message;  // Bus only
        uint64_t generation = 0;
        MediaItemPtr item;
        Report report;  // Report only
    };

    GstPlayerControl() = default;
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static void OnAboutToFinish(GstElement* playbin, gpointer generation);
    // On the streaming thread: the next URI waiting for the pipeline of `generation`
    // (empty: none), then that URI handed over when `decodable` and still the next (else
    // empty: none, and it is not offered again).
    std::string PeekNext(uint64_t generation);
    std::string HandOverNext(uint64_t generation, const std::string& uri, bool decodable);
    void Enqueue(Event event);
    void EventLoop();
    void HandleBus(GstMessage* message, uint64_t generation);
    void HandleAfterEnd(uint64_t generation);
    void FailLocked(const char* why);

    // mutex_ held for all of these.
    void OpenSelectedLocked() override;
    void ReleaseLocked() override;
    void PursueTargetLocked() override;
    void RestartLocked(bool seamless) override;
    void TakeOverLocked() override;
    void NextChangedLocked() override;
    void PostLocked(Report report) override;
    uint64_t GenerationLocked() const override { return generation_.load(); }
    void ReportOpenLocked(ControlOpenState state);
    // The URI of an item's file; empty when it has none.
    std::string UriLocked(const MediaItemPtr& item) const;
    void LoadLocked();
    void UnloadLocked();
    bool MakePipelineLocked(std::string* error);
    // The open of the current item completed (first async-done, or taken over).
    void OpenedLocked();
    void ApplyTargetLocked();
    // The next item that was handed over did not start: the end of the current is plain.
    void NextFailedLocked(const char* why);
    void WatchTailLocked();
    void ForgetHandOverLocked();
    void HoldNext(bool on);  // mutex_ held or not
    // Takes the pipeline's duration into the item; a change is reported when asked.
    void UpdateDurationLocked(bool reportChange);
    bool SeekLocked(double seconds);
    void WatchOpenLocked();

    std::string sinkDescription_;
    bool gapless_ = true;
    std::function<bool(std::u16string_view, std::string*)> resolvePath_;
    std::atomic<uint64_t> generation_{0};  // of the current pipeline; written under mutex_

    gst::ObjectPtr<GstElement> pipeline_;    // playbin of the current item; null when unloaded
    gst::ObjectPtr<GstBus> bus_;             // its bus
    gst::ObjectPtr<GstElement> softVolume_;  // the volume element of its audio sink
    std::unique_ptr<GainStage> gain_;        // the ReplayGain of its audio sink
    bool loaded_ = false;                    // the current item is set on the pipeline
    bool opened_ = false;                    // its preroll completed
    bool seeking_ = false;                   // a seek waits for its async-done
    MediaItemPtr handedOver_;                // the next item playbin has, until its stream starts
    double tailPosition_ = -1.0;             // where the tail watch last found the current stream
    bool reopening_ = false;  // opened again for a seek: MediaOpen is not reported again
    double seekTarget_ = 0.0;
    double pendingSeek_ = -1.0;  // applied once the item is open
    double lastPosition_ = 0.0;
    bool mute_ = false;
    int volume_ = 100;

    std::mutex nextMutex_;
    std::string nextUri_;     // guarded by nextMutex_
    MediaItemPtr nextItem_;   // guarded by nextMutex_: the item of nextUri_
    bool nextTaken_ = false;  // guarded by nextMutex_: playbin took a next URI
    bool holdNext_ = false;   // guarded by nextMutex_: no hand-over until a seek is made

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
