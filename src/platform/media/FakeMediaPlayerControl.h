#pragma once
// A scripted media player control for tests. It follows the same rules as the real one
// (see MediaPlayerControl.h) but nothing happens until the test calls Pump(): Pump runs
// the queued work (opening items, reaching play or pause) and delivers the events on the
// calling thread, which thereby plays the control's event thread. Tests may also inject
// raw events and set the position, durations and failing files by hand.
//
// Threads: any thread may call the control (the adapter's worker does); mutex_ guards
// every field but sinks_ (which has its own lock); handlers run with none held.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/media/MediaEventSinks.h"
#include "platform/media/MediaPlayerControl.h"

namespace melodeck {

class FakeMediaPlayerControl final : public MediaPlayerControl {
  public:
    FakeMediaPlayerControl();
    ~FakeMediaPlayerControl() override;

    // Script.
    // Runs queued work and delivers events until nothing is left (at most `limit` steps);
    // returns the number of steps.
    int Pump(int limit = 10000);
    void FailPath(std::u16string_view path);  // opening it reports an error
    void SetDurationFor(std::u16string_view path, double seconds);
    void SetPosition(double seconds);
    // Queues the end of the current item (MediaEnded, then loop restart or Stopped).
    void EndOfMedia();
    // Queued raw events; EmitPlayState also sets the state PlayState() answers.
    void EmitOpenState(ControlOpenState state);
    void EmitPlayState(ControlPlayState state);
    void EmitError();
    // The engine learns the open item's length: it is set and DurationChange queued.
    void LearnDuration(double seconds);
    void SetPlayStateQuietly(ControlPlayState state);

    // Inspection.
    std::vector<std::string> Calls() const;  // "play", "item 2", "seek 1.5", "volume 40", ...
    void ClearCalls();
    int Volume() const;
    bool Muted() const;
    bool Mode(PlayerMode mode) const;
    bool AutoStart() const;
    int AdviseCount() const;
    int CurrentIndex() const;  // of the current item in the current playlist, or -1

    // MediaPlayerControl.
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
    struct Entry {
        std::function<void()> action;  // runs with mutex_ held
        std::function<void(MediaPlayerEvents*)> delivery;
    };

    void Log(std::string call);
    uint64_t CurrentGeneration() const;
    void ReportPlayLocked(ControlPlayState state);
    void DeliverLocked(std::function<void(MediaPlayerEvents*)> delivery);
    void ActLocked(std::function<void()> action);
    void SelectLocked(const MediaItemPtr& item);
    void OpenLocked();
    void ReachTargetLocked();
    void PursueTargetLocked();
    void QueueReachLocked();
    void ReachLocked(Target target);

    mutable std::mutex mutex_;
    std::deque<Entry> queue_;
    MediaEventSinks sinks_;
    std::shared_ptr<MediaPlaylist> playlist_;
    MediaItemPtr current_;
    ControlPlayState state_ = ControlPlayState::Undefined;
    Target target_ = Target::None;
    bool opened_ = false;
    bool restartAfterEnd_ = false;
    bool failed_ = false;      // the current item failed to open; cleared on selection
    uint64_t generation_ = 0;  // bumped when the current item changes or stops
    double position_ = 0.0;
    int volume_ = 100;
    bool mute_ = false, loop_ = false, shuffle_ = false, autoStart_ = true;
    std::set<std::u16string> failing_;
    std::map<std::u16string, double> durations_;
    std::vector<std::string> calls_;
};

}  // namespace melodeck
