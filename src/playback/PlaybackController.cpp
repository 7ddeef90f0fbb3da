#include "playback/PlaybackController.h"

#include <cstdio>

#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/ReplayGainReader.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/NowPlayingFile.h"
#include "playback/PlaybackNotifications.h"
#include "settings/Settings.h"

namespace melodeck {

using namespace playback;

namespace {
constexpr uintptr_t kNone = static_cast<uintptr_t>(-1);
}  // namespace

PlaybackController::PlaybackController(const DeviceFileSystem& files, Clock& clock,
                                       MediaPlayerFactory media)
    : EventSource(1),
      files_(files),
      clock_(clock),
      factory_(std::move(media)),
      random_(std::random_device{}()) {}

PlaybackController::~PlaybackController() {
    // Detaching first takes this object away as the adapter's sink, so a report that starts during
    // the teardown finds no owner.
    Detach();
    adapter_.reset();
}

void PlaybackController::SetRandomSeed(uint32_t seed) {
    std::lock_guard lock(randomMutex_);
    random_.seed(seed);
}

uint32_t PlaybackController::NextRandom() {
    // The shuffle order is built with lock_ held and draws its numbers here, so the order is lock_
    // first, then randomMutex_; never take lock_ inside.
    std::lock_guard lock(randomMutex_);
    return static_cast<uint32_t>(random_());
}

bool PlaybackController::FileExists(std::u16string_view path) const {
    return files_.Exists(path) && !files_.IsFolder(path);
}

void PlaybackController::Send(const Notes& notes) {
    for (const Note& n : notes) Notify(n.code, n.parameter);
}

void PlaybackController::ClearCaches() {
    hasNextCache_ = -1;
    hasPrevCache_ = -1;
}

// ---- settings, player, state reports ----

int PlaybackController::AttachSettings(SongInfoProvider* library, Settings* settings) {
    library_ = library;
    settings_ = settings;
    if (!settings) return 0;
    SetRepeat(settings->LoopMode() != 0);
    volume_ = std::clamp(settings->Volume(), 0, 100);
    shuffle_ = settings->Shuffle() != 0;
    // A stored shuffle is reported here, or readers would see it off until it is
    // switched again.
    ReportMode(PlayMode::Shuffle, shuffle_);
    repeat_ = settings->LoopMode() != 0;
    fastRate_ = settings->FastRate();
    replayGain_ = ReplayGainSettingFrom(settings->ReplayGain());
    SetMute(settings->Mute() != 0);  // refused before the player exists
    mute_ = settings->Mute() != 0;   // remembered for CreatePlayer
    return 1;
}

int PlaybackController::CreatePlayer() {
    // A second call keeps the existing player and reports success.
    if (adapter_) return 1;
    std::unique_ptr<MediaPlayerControl> control = factory_ ? factory_() : nullptr;
    if (!control) return 0;
    adapter_ = std::make_unique<MediaPlayerAdapter>(std::move(control), clock_);
    if (!adapter_->HasPlayer()) {
        adapter_.reset();
        return 0;
    }
    adapter_->Advise(this);
    // Muting is done by an output volume of 0 in SetMute, so the control's own mute has to be off
    // or no volume would be heard.
    adapter_->SetControlMute(false);
    adapter_->SetLoopMode(true);
    const bool storedMute = mute_;
    SetRepeat(repeat_);
    SetVolume(volume_);
    // A stored mute is honoured (SetVolume above cleared it).
    SetMute(storedMute);
    return 1;
}

void PlaybackController::ReportMode(PlayMode mode, bool on) {
    if (PlaybackStateReport* report = report_) report->OnPlayMode(mode, on);
    // The screens hear of a change of the switches, whatever changed them; the bits are
    // those of the published "setting" (mute 1, repeat 2, shuffle 4).
    const uint32_t bit = 1u << static_cast<int>(mode);
    const uint32_t before = on ? switches_.fetch_or(bit) : switches_.fetch_and(~bit);
    const uint32_t after = on ? (before | bit) : (before & ~bit);
    if (after != before) Notify(playback::kSwitchesChanged, after);
}

void PlaybackController::ReportVolume(int volume) {
    if (PlaybackStateReport* report = report_) report->OnVolume(volume);
}

void PlaybackController::ReportNeighbour(Neighbour neighbour, bool exists) {
    if (PlaybackStateReport* report = report_) report->OnNeighbour(neighbour, exists);
}

int PlaybackController::SetVolume(int volume) {
    if (volume > 100 || !adapter_) return 0;
    if (volume < 0) volume = 0;
    volume_ = volume;
    ReportVolume(volume);
    ReportMode(PlayMode::Mute, false);
    mute_ = false;
    // A silent change holds the output at 0 until its song is paused; the volume it
    // gives back then is the newest, not the one it saved.
    int saved = savedVolume_.load();
    while (saved != -1 && !savedVolume_.compare_exchange_weak(saved, volume)) {
    }
    if (saved == -1) adapter_->SetOutputVolume(volume);
    return 1;
}

int PlaybackController::SetMute(bool on) {
    if (!adapter_) return 0;
    ReportMode(PlayMode::Mute, on);
    mute_ = on;
    adapter_->SetOutputVolume(on ? 0 : volume_.load());
    return 1;
}

int PlaybackController::SetRepeat(bool on) {
    ClearCaches();  // with repeat the queue goes round: the answers change
    ReportMode(PlayMode::Repeat, on);
    repeat_ = on;
    PrepareNext();
    return 1;
}

int PlaybackController::SetShuffle(bool on) {
    if (!adapter_) return 0;
    ClearCaches();
    ReportMode(PlayMode::Shuffle, on);
    {
        std::lock_guard lock(lock_);
        shuffle_ = on;
        if (on) {
            order_.Build(Count(), current_, [this] { return NextRandom(); });
            shufflePos_ = 0;
        }
    }
    PrepareNext();
    return 1;
}

void PlaybackController::SetReplayGain(ReplayGainSetting setting) {
    replayGain_ = setting;
    if (!adapter_ || !adapter_->HasCurrentMedia()) return;
    TellReplayGain(current_);
    PrepareNext();  // and the song that may follow without a pause
}

void PlaybackController::TellReplayGain(int index) {
    std::u16string path, before, after;
    {
        std::lock_guard lock(lock_);
        const int n = Count();
        if (index < 0 || index >= n) return;
        auto at = [&](int i) {
            return i < 0 || i >= n ? std::u16string()
                                   : std::u16string(queue_.At(static_cast<std::size_t>(i)));
        };
        path = at(index);
        before = at(index - 1);
        after = at(index + 1);
    }
    const ReplayGainSetting setting = replayGain_;
    const bool shuffled = shuffle_;
    bool albumInOrder = false;
    if (setting == ReplayGainSetting::Auto && !shuffled) {  // only then do albums count
        // An album is its name and its album artist: two artists' albums of one name
        // played one after the other are not one album.
        auto album = [this](const std::u16string& p) {
            SongInfo info;
            if (p.empty() || !GetSongInfo(p, &info) || info.album.empty()) return std::u16string();
            return info.album + u'\x1f' + info.albumArtist;
        };
        albumInOrder = PlaysAlbumInOrder(shuffled, album(path), album(before), album(after));
    }
    StreamGain gain;
    gain.mode = ChooseReplayGainMode(setting, albumInOrder);
    if (gain.mode != ReplayGainMode::Off)
        gain.fill = ReadReplayGain(path, DeviceFileSource(files_));
    adapter_->SetReplayGain(index, gain);
}

// ---- queue ----

int PlaybackController::QueueCount() {
    std::lock_guard lock(lock_);
    return Count();
}

void PlaybackController::EmptyQueueLocked() {
    // The caller holds lock_. current_ becomes 0 even though no song is there, so readers must
    // check it against Count().
    queue_.Clear();
    unavailable_.clear();
    order_.Clear();
    current_ = 0;
    shufflePos_ = 0;
    lastGood_ = -1;
    lastGoodPos_ = -1;
}

int PlaybackController::SetQueue(const StringList* list, bool check) {
    std::vector<std::u16string> paths;
    {
        std::unique_lock lock(lock_);
        ClearCaches();
        if (!list) {
            EmptyQueueLocked();
            lock.unlock();
            ClearQueue();
            state_ = PlayState::Stopped;
            return 0;
        }
        const int n = static_cast<int>(list->Count());
        if (n == 0) return 0;
        if (!adapter_) return 1;
        std::vector<uint8_t> marks(static_cast<std::size_t>(n), 0);
        if (check) {
            bool all = true;
            for (int i = 0; i < n; ++i) {
                if (FileExists(list->At(static_cast<std::size_t>(i)))) {
                    all = false;
                } else {
                    marks[static_cast<std::size_t>(i)] = 1;
                }
            }
            if (all) return 0;
        }
        // Under the lock, where the end of a song checks the serial before it begins a
        // switch; the switch ends before the serial moves on (see OnPlaying).
        CancelSwitch();
        pending_.Take();
        ++queueSerial_;
        lastGood_ = -1;
        lastGoodPos_ = -1;
        unavailable_ = std::move(marks);
        // The new order starts as the identity, so that shuffle positions never point at
        // a stale entry before the next reshuffle.
        order_.Reset(n);
        nextPassAfter_ = -1;
        if (list->Equals(queue_)) {
            lock.unlock();
            PrepareNext();  // the marks are new
            return 1;
        }
        current_ = 0;
        queue_.Assign(*list);
        paths = queue_.ToVector();
    }
    adapter_->LoadPlaylist(paths, false);
    return 1;
}

int PlaybackController::ClearQueue() {
    if (!adapter_) return 0;
    adapter_->ClearPlaylist();
    {
        std::lock_guard lock(lock_);
        EmptyQueueLocked();
    }
    switching_ = false;
    // Taken out before SetVolume is called: with a value still in savedVolume_, SetVolume would
    // only update that and leave the output silent.
    const int saved = savedVolume_.exchange(-1);
    if (saved != -1) SetVolume(saved);
    Notify(kQueueCleared);
    return 1;
}

int PlaybackController::PlayIndex(int index, bool reshuffle) {
    std::u16string path;
    int next;
    {
        std::lock_guard lock(lock_);
        ClearCaches();
        const int n = Count();
        if (n == 0) return 0;
        if (index >= n || index < 0) index = 0;
        if (!adapter_) return 1;
        current_ = index;
        if (pending_.Count() == 0) lastRequested_ = index;
        if (reshuffle) {
            order_.Build(n, index, [this] { return NextRandom(); });
            shufflePos_ = 0;
        } else if (shuffle_ && order_.Count() == n && order_.At(shufflePos_) != index) {
            const int p = order_.PositionOf(index);
            if (p >= 0) shufflePos_ = p;
        }
        path = std::u16string(queue_.At(static_cast<std::size_t>(index)));
        next = NextEntryLocked();
    }
    // The lock is free here: the adapter may report back at once.
    PrepareEntry(next);
    if (FileExists(path)) {
        TellReplayGain(index);
        if (adapter_->PlayItem(index)) return 1;
    }
    adapter_->Pause();
    Next(false);
    return 1;
}

int PlaybackController::ProcessPendingRequest() {
    if (pending_.Count() == 0) return 0;
    PlayIndex(pending_.Take(), false);
    std::u16string path;
    GetCurrentPath(&path);
    // The path is a local, so a listener that needs it later must copy it during the notification.
    Notify(kSongChanged, static_cast<uintptr_t>(current_.load()), &path);
    return 1;
}

int PlaybackController::GetCurrentPath(std::u16string* path) {
    std::lock_guard lock(lock_);
    const int c = current_;
    // On failure *path is left untouched.
    if (c < 0 || c >= Count()) return 0;
    *path = std::u16string(queue_.At(static_cast<std::size_t>(c)));
    return 1;
}

int PlaybackController::GetCurrentSongInfo(SongInfo* info) {
    std::u16string path;
    if (!GetCurrentPath(&path)) return 0;
    return GetSongInfo(path, info);
}

int PlaybackController::GetSongInfo(std::u16string_view path, SongInfo* info) {
    if (!library_ || !info) return 0;
    return library_->GetSongInfo(path, info);
}

// ---- transport ----

int PlaybackController::Play() {
    if (!adapter_) return 0;
    // Forgets the position a Stop(true) kept, so GetPosition follows the control again.
    savedPosition_ = -1.0;
    // A change made silently while paused would pause its song again: it plays aloud.
    CancelSwitch();
    if (QueueCount() != 0 && !EndScan()) adapter_->Play();
    return 1;
}

int PlaybackController::Pause() {
    if (!adapter_) return 0;
    savedPosition_ = -1.0;
    // During a scan EndScan has already resumed the song at the position reached, so the command
    // then ends the scan without pausing.
    if (QueueCount() != 0 && !EndScan()) adapter_->Pause();
    return 1;
}

int PlaybackController::Stop(bool keepPosition) {
    if (!adapter_) return 0;
    // Read before the stop; GetPosition keeps returning it until the next Play or Pause.
    if (keepPosition) savedPosition_ = GetPosition();
    if (!EndScan()) adapter_->Stop();
    return 1;
}

int PlaybackController::FastForward() {
    if (!adapter_) return 0;
    scanLength_ = GetDuration();
    scanStart_ = adapter_->GetPosition();
    scanTick_ = clock_.TickCount();
    // Scanning moves nothing in the control: it is paused and the position is worked out from the
    // clock. The rate is set before the pause so that OnPaused sees a scan and does not report it.
    rate_ = fastRate_.load();
    adapter_->Pause();
    if (state_ == PlayState::Paused) Notify(kScanWhilePaused);
    return 1;
}

int PlaybackController::Rewind() {
    if (!adapter_) return 0;
    scanLength_ = GetDuration();
    scanStart_ = adapter_->GetPosition();
    scanTick_ = clock_.TickCount();
    // The negative rate makes ScanPosition count backwards; all else works as in FastForward.
    rate_ = -fastRate_.load();
    adapter_->Pause();
    if (state_ == PlayState::Paused) Notify(kScanWhilePaused);
    return 1;
}

int PlaybackController::ScanPosition() {
    const auto elapsed = static_cast<int32_t>(Elapsed(scanTick_, clock_.TickCount()));
    // From 30 seconds at rate 5, 2500 ms give 12 and so position 42; at rate -5 they give 18. The
    // result is then held between 0 and the song's length.
    const int32_t t = elapsed * rate_.load() / 1000;  // whole seconds, toward zero
    double position = scanStart_.load() + t;
    if (position < 0) position = 0;
    if (position >= scanLength_) position = scanLength_;
    return static_cast<int>(position);
}

int PlaybackController::EndScan() {
    if (rate_ == 1 || !adapter_) return 0;
    // Worked out first, since it depends on rate_. The rate returns to 1 last: a playing report
    // that arrives earlier only sets state_ and notifies nobody.
    const int position = ScanPosition();
    adapter_->Play();
    adapter_->Seek(position);
    rate_ = 1;
    return 1;
}

double PlaybackController::GetPosition() {
    // A position kept by Stop comes first, then a running scan, and only then the control.
    const double saved = savedPosition_;
    if (saved >= 0) return saved;
    if (rate_ == 1) return adapter_ ? adapter_->GetPosition() : 0.0;
    return ScanPosition();
}

double PlaybackController::GetDuration() {
    const double d = MediaLength();
    return d == 0 ? 1.0 : d;
}

double PlaybackController::MediaLength() {
    return adapter_ ? adapter_->GetDuration() : 0.0;
}

int PlaybackController::Seek(double seconds) {
    return adapter_ && adapter_->Seek(seconds);
}

// ---- silent changes ----

void PlaybackController::BeginSwitch() {
    // The next playing report will ask for a pause instead of announcing the song. When muted
    // there is nothing to save, as the output is already 0.
    switching_ = true;
    if (!mute_ && adapter_) {
        savedVolume_ = volume_.load();
        // Goes straight to the adapter, so volume_ and the published volume keep the user's value.
        adapter_->SetOutputVolume(0);
    }
}

// Undoes a switch that found no song to switch to, so that the player is not left
// silent with the next play paused at once.
void PlaybackController::CancelSwitch() {
    // OnPlaying clears the flag with the same exchange on the event thread, so only one of the two
    // ends the switch.
    if (!switching_.exchange(false)) return;
    const int saved = savedVolume_.exchange(-1);
    if (saved != -1 && adapter_ && !mute_) adapter_->SetOutputVolume(saved);
}

// The output goes silent and the reported volume is 0 until the volume is given back,
// but the volume stays the user's: it is what comes back, and what a close meanwhile
// saves.
int PlaybackController::SetStartPosition(int seconds) {
    startPosition_ = seconds;
    if (seconds >= 0 && !mute_ && adapter_) {
        int expected = -1;
        savedVolume_.compare_exchange_strong(expected, volume_.load());
        ReportVolume(0);
        adapter_->SetOutputVolume(0);
    }
    return 1;
}

// ---- now playing ----

int PlaybackController::SaveNowPlaying() {
    if (!settings_) return 0;
    settings_->SetNowPlayingIndex(current_);
    const double position = QueueCount() != 0 ? GetPosition() : 0.0;
    settings_->SetNowPlayingPosition(position > 0 ? static_cast<int>(position) : 0);
    settings_->SetLoopMode(repeat_ ? 1 : 0);
    settings_->SetShuffle(shuffle_ ? 1 : 0);
    settings_->SetMute(mute_ ? 1 : 0);
    settings_->SetVolume(volume_);
    std::vector<std::u16string> entries;
    {
        std::lock_guard lock(lock_);
        entries = queue_.ToVector();
    }
    return NowPlayingFile::Save(files_, NowPlayingFile::PathIn(settings_->DataFolder()), entries)
               ? 1
               : 0;
}

int PlaybackController::RestoreNowPlaying() {
    if (!settings_ || !adapter_) return 0;
    std::vector<std::u16string> entries;
    // A missing or unreadable file is an empty queue.
    (void)NowPlayingFile::Load(files_, NowPlayingFile::PathIn(settings_->DataFolder()), &entries);
    if (entries.empty()) return 0;
    state_ = PlayState::Stopped;
    StringList list;
    for (const auto& e : entries) list.Add(e);
    if (!SetQueue(&list, true)) return 0;  // every entry missing: nothing to restore
    lastDirection_ = kDirectionRestored;
    BeginSwitch();
    PlayIndex(settings_->NowPlayingIndex(), true);
    // The control takes a position before the song opens: it opens there.
    if (settings_->NowPlayingPosition() > 0) adapter_->Seek(settings_->NowPlayingPosition());
    return 1;
}

int PlaybackController::ReloadPlayerPlaylist() {
    if (!adapter_) return 0;
    std::vector<std::u16string> paths;
    {
        std::lock_guard lock(lock_);
        paths = queue_.ToVector();
    }
    adapter_->LoadPlaylist(paths, false);
    if (state_ == PlayState::Paused) BeginSwitch();
    TellReplayGain(current_);
    adapter_->PlayItem(current_);
    return 1;
}

void PlaybackController::Detach() {
    // Can be called again, as the destructor does: removing a sink that is already gone does
    // nothing.
    if (adapter_) adapter_->Advise(nullptr);
    ClearListeners();
}

// ---- adapter reports ----

void PlaybackController::OnPlaying() {
    if (!adapter_) return;
    if (rate_ != 1) {
        state_ = PlayState::Playing;
        return;
    }
    // Read before the switch is taken: SetQueue ends the switch first, then moves the
    // serial on, so a switch taken here for the old queue never carries the new serial.
    uint32_t queue = queueSerial_;
    if (switching_.exchange(false)) {
        Notify(kSilentStartPlays, 0, &queue);
        const int saved = savedVolume_.exchange(-1);
        Notify(kVolumeToRestore, saved == -1 ? kNone : static_cast<uintptr_t>(saved));
        return;
    }
    const int start = startPosition_.exchange(-1);
    if (start >= 0) {
        Notify(kSeekToStart, static_cast<uintptr_t>(start));
        const int saved = savedVolume_.exchange(-1);
        Notify(kVolumeToRestore, saved == -1 ? kNone : static_cast<uintptr_t>(saved));
    }
    state_ = PlayState::Playing;
    Notify(kPlaying);
    if (firstPlay_.exchange(false)) adapter_->SetShuffleMode(false);
    PrepareNext();
}

void PlaybackController::OnPaused() {
    // This pause belongs to FastForward or Rewind, not to the user.
    if (rate_ != 1) return;
    state_ = PlayState::Paused;
    Notify(kPaused);
}

void PlaybackController::OnStopped() {
    state_ = PlayState::Stopped;
    Notify(kStopped);
    // The control is stopped when it says so, and never starts again by itself: a stop
    // here could only hit a song chosen after the report was made (a new list loaded
    // stops the control, and the report of that may come after the new song started).
}

void PlaybackController::OnMediaOpen() {
    // A newer song is already requested, so this opening is not announced or remembered as good.
    if (pending_.Count() != 0) return;
    if (!adapter_) return;
    // The control opened something other than the song asked for. When its media is not in the
    // playlist the index equals the item count, which no valid request matches.
    if (adapter_->CurrentItemIndex() != lastRequested_) {
        OnPlayerError(1);
        return;
    }
    {
        std::lock_guard lock(lock_);  // the pair must name the same song as current_
        lastGood_ = current_.load();
        lastGoodPos_ = shufflePos_.load();
    }
    ClearCaches();
    Notify(kMediaOpened);
    lastDirection_ = kDirectionNone;
}

void PlaybackController::OnVolumeRequest(int32_t flag, int32_t volume) {
    // The address is good only during the call; ControllerAnswers::Note copies the number at once.
    Notify(kVolumeRequest, static_cast<uintptr_t>(flag), &volume);
}

void PlaybackController::OnDurationChange() {
    Notify(kDurationChanged);
}

}  // namespace melodeck
