#pragma once
// The one object the program plays music through: the queue, the current song, repeat
// and shuffle, volume and mute, and which song comes next. Song changes are requested,
// not performed: skipping pushes the chosen index onto PendingRequests and the listener
// carries out the newest (ProcessPendingRequest; the first of a burst at once), so a burst of key
// presses costs at most two switches. A change while not playing is silent: the output volume goes
// to 0, the new song starts, and when it plays the listener pauses it and restores the
// volume. Notifications: PlaybackNotifications.h. The play modes, the volume and
// whether a next or previous song exists go to the PlaybackStateReport, which publishes
// them for other programs.
//
// Threads: commands and the listener's call-backs on the main thread; the adapter's
// reports on the control's event thread (volume requests on the adapter's worker).
// lock_ (an auto-reset event used as a mutex) guards the queue state below: the queue,
// its marks and shuffle order, and the positions into them, which must agree with the
// queue and with each other; HasNext, HasPrevious and HasPlayableSongs only try it
// (HasPlayableSongs waits when asked to). The
// player state after it is a set of independent values that both threads read and
// write without a lock. Notifications are sent with no lock held.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "containers/SemaphoreLock.h"
#include "containers/StringList.h"
#include "core/EventSource.h"
#include "mediainfo/SongInfo.h"
#include "platform/clock/Clock.h"
#include "platform/media/MediaPlayerFactory.h"
#include "playback/MediaPlayerAdapter.h"
#include "playback/PendingRequests.h"
#include "playback/PlaybackStateReport.h"
#include "playback/PlayerEventSink.h"
#include "playback/ReplayGainChoice.h"
#include "playback/ShuffleOrder.h"
#include "playback/SongInfoProvider.h"

namespace melodeck {

class DeviceFileSystem;
class Settings;

enum class PlayState : int32_t { Stopped = 0, Playing = 1, Paused = 2 };

class PlaybackController final : public PlayerEventSink, public EventSource {
  public:
    // `media` makes the control CreatePlayer uses (tests: a fake). `files` and `clock`
    // must outlive the controller.
    PlaybackController(const DeviceFileSystem& files, Clock& clock, MediaPlayerFactory media);
    ~PlaybackController() override;

    // Test and tool hook: the seed of the shuffle generator (default: random).
    void SetRandomSeed(uint32_t seed);

    // Where the state is reported from now on (null: nowhere); before AttachSettings,
    // so that the stored modes are reported too. It must outlive the controller.
    void SetStateReport(PlaybackStateReport* report) { report_ = report; }
    int AttachSettings(SongInfoProvider* library, Settings* settings);
    [[nodiscard]] int CreatePlayer();
    MediaPlayerAdapter* Adapter() { return adapter_.get(); }

    // Null list: the queue is emptied. Entries are copied. A list taken (also one equal to
    // the queue) is a new choice: the silent switch and the requests of the old one end, and
    // the call-backs it asked for are dropped (QueueSerial).
    int SetQueue(const StringList* list, bool check);
    // Moves on with each list SetQueue takes; the notifications that ask for a call-back
    // carry the serial they were sent for.
    uint32_t QueueSerial() const { return queueSerial_; }
    int ClearQueue();
    int PlayIndex(int index, bool reshuffle);
    int ProcessPendingRequest();
    int Next(bool wrap);
    int Previous(bool wrap);
    int NextSong();
    int PreviousSong();
    int SkipNext();
    int SkipPrevious();
    int HasNext();
    int HasPrevious();
    // Without `wait`, 0 while another thread holds the queue.
    int HasPlayableSongs(bool wait = false);
    int Play();
    int Pause();
    int Stop(bool keepPosition);
    int FastForward();
    int Rewind();
    int EndScan();
    double GetPosition();
    // The open media's length in seconds. When it reports none (or nothing is open)
    // GetDuration says 1.0 and MediaLength 0.
    double GetDuration();
    double MediaLength();
    int Seek(double seconds);
    int SetVolume(int volume);
    int SetMute(bool on);
    int SetRepeat(bool on);
    int SetShuffle(bool on);
    // From the next song on; the song playing takes it at once.
    void SetReplayGain(ReplayGainSetting setting);
    ReplayGainSetting GetReplayGain() const { return replayGain_; }
    int GetVolume() const { return volume_; }
    bool GetMute() const { return mute_; }
    bool GetRepeat() const { return repeat_; }
    bool GetShuffle() const { return shuffle_; }
    PlayState GetPlayState() const { return state_; }
    int GetCurrentIndex() const { return current_; }
    int QueueCount();
    int GetCurrentPath(std::u16string* path);
    int GetCurrentSongInfo(SongInfo* info);
    int GetSongInfo(std::u16string_view path, SongInfo* info);
    int SetStartPosition(int seconds);
    void BeginSwitch();
    bool IsSwitching() const { return switching_; }
    // The queue goes into the now-playing file; the index, the position and the modes
    // into the settings. Restoring loads the song silently, to wait paused where it was.
    [[nodiscard]] int SaveNowPlaying();
    [[nodiscard]] int RestoreNowPlaying();
    int ReloadPlayerPlaylist();
    void Detach();

    // PlayerEventSink (control's event thread).
    void OnPlaying() override;
    void OnPaused() override;
    void OnStopped() override;
    void OnMediaEnded() override;
    void OnMediaOpen() override;
    void OnPlayerError(int32_t code) override;
    void OnVolumeRequest(int32_t flag, int32_t volume) override;
    void OnDurationChange() override;

  private:
    struct Note {
        uint32_t code;
        uintptr_t parameter;
    };
    using Notes = std::vector<Note>;

    // lock_ held.
    int Count() const { return static_cast<int>(queue_.Count()); }
    bool Probe(int entry);
    int Search(int start, int step, bool wrap, bool shuffleMode);
    // The same over `order` (null: the queue's own order).
    int SearchIn(int start, int step, bool wrap, const ShuffleOrder* order);
    int SingleCheck(int index);
    // A new shuffle order for the next pass.
    void NewShufflePassLocked();
    // That order, made ahead (once per current song) so that the song after the last of
    // a pass is known while the last one plays.
    const ShuffleOrder& NextPassLocked();
    // The entry the end of the current song goes on to, or -1 (see PrepareNext).
    int NextEntryLocked();
    void EmptyQueueLocked();
    int StepLocked(int step, bool wrap, Notes* notes);

    // Takes lock_ (step 1 next, -1 previous).
    int Step(int step, bool wrap);
    int SkipBy(int step, bool wrap);
    bool RestartIfPastStart();
    int AnswerHas(int step, bool wait);
    // Tells the adapter which song follows the current one when it ends, so that it
    // starts without a pause: the one Next would choose then, unless a change is
    // requested. PlayIndex tells it before the song starts (the engine may want it as
    // soon as it opens the song); the modes and the queue's marks tell it again.
    void PrepareNext();
    // Tells the adapter that queue entry `entry` (-1: none) follows, with its ReplayGain,
    // which its stream starts with when it follows without a pause.
    void PrepareEntry(int entry);
    void Send(const Notes& notes);
    void ClearCaches();
    int ScanPosition();
    void CancelSwitch();
    bool FileExists(std::u16string_view path) const;
    void ReportMode(PlayMode mode, bool on);
    void ReportVolume(int volume);
    void ReportNeighbour(Neighbour neighbour, bool exists);
    // Tells the adapter the ReplayGain of queue entry `index` before it plays: the mode
    // its place in the queue asks for and the values the engine does not read itself.
    void TellReplayGain(int index);
    uint32_t NextRandom();

    const DeviceFileSystem& files_;
    Clock& clock_;
    MediaPlayerFactory factory_;
    std::unique_ptr<MediaPlayerAdapter> adapter_;
    SongInfoProvider* library_ = nullptr;
    Settings* settings_ = nullptr;
    std::atomic<PlaybackStateReport*> report_{nullptr};
    std::atomic<uint32_t> switches_{0};  // the play modes last reported, as "setting" bits

    // ---- The queue state, guarded by lock_. ----
    SemaphoreLock lock_;
    StringList queue_;
    std::vector<uint8_t> unavailable_;  // per entry: missing or failed to play
    ShuffleOrder order_;
    ShuffleOrder nextPass_;   // the next pass's order, made while nextPassAfter_ played
    int nextPassAfter_ = -1;  // the current song it was made for (-1: none)
    // Positions into the queue and the order: written only with lock_ held. They are
    // atomics so that either thread may read one of them alone without the lock (the
    // current index for a display, the last good song after an error); whoever needs
    // one to agree with the queue or with another takes lock_.
    std::atomic<int> current_{0};        // the song selected
    std::atomic<int> shufflePos_{0};     // current_'s place in order_ in shuffle mode
    std::atomic<int> lastRequested_{0};  // the newest pending index (the current one when none)
    std::atomic<int> lastGood_{-1};      // the last song that opened, and its place in order_
    std::atomic<int> lastGoodPos_{-1};
    PendingRequests pending_;  // thread-safe on its own; read with the positions under lock_
    std::atomic<uint32_t> queueSerial_{1};  // written under lock_; from 1 (0 names no queue)

    // ---- The player state: independent values, each read and written by either thread
    // without a lock. ----
    std::atomic<PlayState> state_{PlayState::Stopped};
    std::atomic<bool> repeat_{false}, shuffle_{false}, mute_{false};
    std::atomic<int> volume_{75};
    std::atomic<int> fastRate_{50};
    std::atomic<int> rate_{1};
    std::atomic<uint32_t> scanTick_{0};
    std::atomic<double> scanStart_{0.0}, scanLength_{0.0};
    std::atomic<double> savedPosition_{-1.0};
    std::atomic<bool> switching_{false};
    std::atomic<int> savedVolume_{-1};
    std::atomic<int> startPosition_{-1};
    // The last move, for the recovery after a player error.
    enum Direction : int {
        kDirectionNone = 0,
        kDirectionNext = 1,
        kDirectionPrevious = 2,
        kDirectionRestored = 3
    };
    std::atomic<int> lastDirection_{kDirectionNone};
    std::atomic<int> hasNextCache_{-1}, hasPrevCache_{-1};  // -1: not known
    std::atomic<bool> firstPlay_{true};
    std::atomic<ReplayGainSetting> replayGain_{ReplayGainSetting::Auto};

    std::mutex randomMutex_;
    std::mt19937 random_;  // guarded by randomMutex_
};

}  // namespace melodeck
