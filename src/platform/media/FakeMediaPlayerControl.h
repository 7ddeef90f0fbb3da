#pragma once
// A scripted media player control for tests. It follows the same rules as the real one
// (see MediaPlayerControl.h; the shared part is PlaylistPlayerControl) but nothing
// happens until the test calls Pump(): Pump runs the queued work (opening items,
// reaching play or pause, the end of an item) and delivers the events on the calling
// thread, which thereby plays the control's event thread. Tests may also inject raw
// events and set the position, durations and failing files by hand.
//
// Threads: any thread may call the control (the adapter's worker does); mutex_ (of the
// base) guards every field but sinks_ (which has its own lock); handlers run with none
// held.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/MediaEventSinks.h"
#include "platform/media/PlaylistPlayerControl.h"

namespace melodeck {

class FakeMediaPlayerControl final : public PlaylistPlayerControl {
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
    // Queues the end of the current item: MediaEnded, then the next item (gapless), a
    // loop restart or Stopped. A next item whose path fails makes it a plain end.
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
    int NextIndex() const;     // of the next item set, or -1
    // How many items were taken over while their sound already played (no pause).
    int SeamlessChanges() const;

    // MediaPlayerControl (the base's, with the call logged).
    bool SetUrl(std::u16string_view path) override;
    bool SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) override;
    bool Close() override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    bool SetCurrentItem(const MediaItemPtr& item) override;
    bool SetAutoStart(bool on) override;
    bool SetMode(PlayerMode mode, bool on) override;
    // The engine's own.
    bool CurrentPosition(double* seconds) override;
    bool SetCurrentPosition(double seconds) override;
    bool SetMute(bool on) override;
    bool SetVolume(int volume) override;
    bool SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) override;
    uint32_t Advise(MediaPlayerEvents* events) override;
    bool Unadvise(uint32_t cookie) override;

  private:
    struct Entry {
        std::function<void()> action;  // runs with mutex_ held
        std::optional<Report> report;  // delivered with no lock held
    };

    void Log(std::string call);
    uint64_t CurrentGeneration() const;
    void ActLocked(std::function<void()> action);
    void OpenLocked();
    void QueueReachLocked();
    void ReachLocked(Target target);

    // PlaylistPlayerControl.
    void OpenSelectedLocked() override;
    void ReleaseLocked() override;
    void PursueTargetLocked() override;
    void RestartLocked(bool seamless) override;
    void TakeOverLocked() override;
    void PostLocked(Report report) override;
    uint64_t GenerationLocked() const override { return generation_; }

    std::deque<Entry> queue_;
    MediaEventSinks sinks_;
    bool opened_ = false;
    uint64_t generation_ = 0;  // bumped when the current item changes or stops
    double position_ = 0.0;
    int volume_ = 100;
    bool mute_ = false;
    int seamless_ = 0;
    std::set<std::u16string> failing_;
    std::map<std::u16string, double> durations_;
    std::vector<std::string> calls_;
};

}  // namespace melodeck
