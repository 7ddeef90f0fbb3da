#pragma once
// Wraps one media player control: turns the program's commands into control calls,
// keeps the control's playlist equal to the queue handed to it, and filters the
// control's events into the PlayerEventSink reports. Nothing is reported before an
// item is open, the end of a song is not reported while the control switches items (or
// after a playlist was loaded, until one of its items plays), and
// pauses the adapter causes itself are not reported. A worker applies volume changes and
// repairs seeks after which the control does not move.
//
// Threads: commands from the main thread (GetPosition and the volume also from the
// worker); control events on the control's event thread; Step on the worker. The filter
// state is a set of atomics written by both sides without a lock (a report may find a
// flag already changed, which is harmless); owner_ changes only through Advise on the
// main thread. wakeMutex_ guards only the worker's sleep between jobs. selectMutex_
// makes the selection of an item (PlayItem, SetUrl, LoadPlaylist) and the handling of
// PlaylistOpenNoMedia exclusive; it is taken before the control's own locks and never
// held while the owner is called.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/WorkerThread.h"
#include "platform/clock/Clock.h"
#include "platform/media/MediaPlayerControl.h"
#include "playback/PlayerEventSink.h"

namespace melodeck {

class MediaPlayerAdapter final : public MediaPlayerEvents, public WorkerThread {
  public:
    static constexpr uint32_t kWorkVolume = 1;
    static constexpr uint32_t kWorkVerifySeek = 2;
    static constexpr uint32_t kWorkRestart = 4;

    // A null control means there is no player: every command then fails or does nothing.
    // `clock` must outlive the adapter.
    MediaPlayerAdapter(std::unique_ptr<MediaPlayerControl> control, Clock& clock);
    ~MediaPlayerAdapter() override;

    bool HasPlayer() const { return control_ != nullptr; }

    // The owner of the reports (null: none). Nothing when it already is the owner.
    void Advise(PlayerEventSink* sink);

    bool Play();
    bool Stop();
    bool Pause();
    bool SetUrl(std::u16string_view path);
    double GetPosition();
    double GetDuration();  // of the current media; 0 when none or not known yet
    bool Seek(double seconds);
    // Selects item `index` unless it is already selected and the control is not stopped,
    // then plays. False when the item cannot be selected.
    bool PlayItem(int index);
    // Item `index` follows the current one without a pause when it ends (-1: nothing
    // does); it may be set before the item it follows is played. Loading or clearing the
    // playlist and Stop forget it.
    bool SetNextItem(int index);
    bool LoadPlaylist(const std::vector<std::u16string>& paths, bool autoStart);
    bool ClearPlaylist();
    bool SetLoopMode(bool on);
    bool SetShuffleMode(bool on);
    bool SetControlMute(bool on);
    // The ReplayGain of item `index` of the control's playlist (false: no such item).
    bool SetReplayGain(int index, const StreamGain& gain);
    // Stores the volume (clamped to 0..100) and lets the worker apply it.
    void SetOutputVolume(int volume);
    int OutputVolume() const { return volume_.load(); }
    // With flag 1, sets the control's volume twice in a row (the control is slow to
    // take it).
    void ApplyVolume(int flag, int volume);
    // Position of the control's current media in its playlist (by identity); the item
    // count when not found.
    int CurrentItemIndex();
    bool HasCurrentMedia();

    // MediaPlayerEvents (control's event thread).
    void OpenStateChange(ControlOpenState state) override;
    void PlayStateChange(ControlPlayState state) override;
    void Error() override;
    void DurationChange() override;

    // WorkerThread.
    uint32_t Step() override;

  private:
    void Wake(uint32_t bits);
    bool SleepUnlessQuitting(uint32_t ms);

    std::unique_ptr<MediaPlayerControl> control_;
    Clock& clock_;
    uint32_t cookie_ = 0;  // main thread
    std::atomic<PlayerEventSink*> owner_{nullptr};

    std::atomic<bool> mediaOpen_{false};
    std::atomic<bool> hasPlayed_{false};
    std::atomic<int> itemCount_{0};
    std::atomic<int> currentItem_{-1};
    std::atomic<bool> transitioning_{false};
    std::atomic<double> requestedSeek_{-1.0};
    std::atomic<uint32_t> bufferingTick_{0};
    std::atomic<double> verifyPosition_{0.0};
    std::atomic<int> lastState_{0};
    std::atomic<bool> buffering_{false};
    std::atomic<uint32_t> work_{0};
    std::atomic<int> volume_{0};
    std::atomic<bool> suppressPause_{false};
    std::atomic<bool> pauseAsked_{false};  // Pause was called; its report is not out yet

    std::mutex selectMutex_;
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    std::atomic<bool> quitting_{false};
};

}  // namespace melodeck
