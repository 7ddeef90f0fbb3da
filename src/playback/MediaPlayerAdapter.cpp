#include "playback/MediaPlayerAdapter.h"

#include <algorithm>
#include <cstdio>

namespace melodeck {

MediaPlayerAdapter::MediaPlayerAdapter(std::unique_ptr<MediaPlayerControl> control, Clock& clock)
    : WorkerThread(clock), control_(std::move(control)), clock_(clock) {
    requestedSeek_ = -1.0;
    currentItem_ = -1;
    if (control_) Start();
}

MediaPlayerAdapter::~MediaPlayerAdapter() {
    quitting_ = true;
    { std::lock_guard lock(wakeMutex_); }
    wakeUp_.notify_all();
    // A worker asleep on a manual clock only sees the quit flag when woken.
    if (auto* manual = dynamic_cast<ManualClock*>(&clock_)) manual->Notify();
    StopThread(3000);
    Advise(nullptr);
    if (control_) control_->Stop();
    control_.reset();
}

void MediaPlayerAdapter::Advise(PlayerEventSink* sink) {
    if (sink == owner_.load()) return;
    if (control_ && cookie_ != 0) {
        control_->Unadvise(cookie_);
        cookie_ = 0;
    }
    owner_ = nullptr;
    if (sink && control_) {
        owner_ = sink;
        cookie_ = control_->Advise(this);
    }
}

bool MediaPlayerAdapter::Play() {
    if (!control_) return false;
    if (control_->PlayState() != ControlPlayState::Playing) control_->Play();
    return true;
}

bool MediaPlayerAdapter::Stop() {
    if (!control_) return false;
    if (control_->PlayState() != ControlPlayState::Stopped) control_->Stop();
    return true;
}

bool MediaPlayerAdapter::Pause() {
    if (!control_) return false;
    // A pause asked for is always reported. The restart's own pause may never have been
    // (a play right behind it overtakes it), which would leave the flag to hide this one.
    suppressPause_ = false;
    pauseAsked_ = true;
    if (control_->PlayState() != ControlPlayState::Paused) control_->Pause();
    return true;
}

bool MediaPlayerAdapter::SetUrl(std::u16string_view path) {
    if (!control_) return false;
    std::lock_guard select(selectMutex_);
    return control_->SetUrl(path);
}

double MediaPlayerAdapter::GetPosition() {
    double seconds = 0.0;
    if (!control_ || !control_->CurrentPosition(&seconds)) return 0.0;
    return seconds;
}

double MediaPlayerAdapter::GetDuration() {
    if (!control_) return 0.0;
    MediaItemPtr media = control_->CurrentMedia();
    return media ? media->Duration() : 0.0;
}

bool MediaPlayerAdapter::Seek(double seconds) {
    if (!control_) return false;
    const bool ok = control_->SetCurrentPosition(seconds);
    requestedSeek_ = seconds;
    return ok;
}

bool MediaPlayerAdapter::PlayItem(int index) {
    if (!control_) return false;
    std::lock_guard select(selectMutex_);
    if (index != currentItem_.load() || control_->PlayState() == ControlPlayState::Stopped) {
        MediaItemPtr item = control_->CurrentPlaylist()->Item(index);
        if (!item) return false;
        transitioning_ = true;
        if (!control_->SetCurrentItem(item)) return false;
        currentItem_ = index;
    }
    if (control_->PlayState() != ControlPlayState::Playing) control_->Play();
    return true;
}

bool MediaPlayerAdapter::SetNextItem(int index) {
    if (!control_) return false;
    return control_->SetNextItem(index < 0 ? nullptr : control_->CurrentPlaylist()->Item(index));
}

bool MediaPlayerAdapter::LoadPlaylist(const std::vector<std::u16string>& paths, bool autoStart) {
    if (!control_) return false;
    std::lock_guard select(selectMutex_);  // auto start selects the first item
    control_->Stop();
    std::shared_ptr<MediaPlaylist> playlist = control_->CurrentPlaylist();
    playlist->Clear();
    for (const std::u16string& path : paths) playlist->Append(control_->NewMedia(path));
    control_->SetAutoStart(autoStart);
    control_->SetCurrentPlaylist(playlist);
    itemCount_ = static_cast<int>(paths.size());
    currentItem_ = -1;
    // The end of an item of the old playlist may still be on its way: it would end the
    // new one's first song. Nothing ends before the next item plays.
    transitioning_ = true;
    return true;
}

bool MediaPlayerAdapter::ClearPlaylist() {
    if (!control_) return false;
    control_->Stop();
    std::shared_ptr<MediaPlaylist> playlist = control_->CurrentPlaylist();
    playlist->Clear();
    control_->SetCurrentPlaylist(playlist);
    return true;
}

bool MediaPlayerAdapter::SetReplayGain(int index, const StreamGain& gain) {
    if (!control_) return false;
    MediaItemPtr item = control_->CurrentPlaylist()->Item(index);
    return item && control_->SetReplayGain(item, gain);
}

bool MediaPlayerAdapter::SetLoopMode(bool on) {
    return control_ && control_->SetMode(PlayerMode::Loop, on);
}

bool MediaPlayerAdapter::SetShuffleMode(bool on) {
    return control_ && control_->SetMode(PlayerMode::Shuffle, on);
}

bool MediaPlayerAdapter::SetControlMute(bool on) {
    return control_ && control_->SetMute(on);
}

void MediaPlayerAdapter::SetOutputVolume(int volume) {
    volume_ = std::clamp(volume, 0, 100);
    Wake(kWorkVolume);
}

void MediaPlayerAdapter::ApplyVolume(int flag, int volume) {
    if (flag != 1 || !control_) return;
    control_->SetVolume(volume);
    control_->SetVolume(volume);
}

int MediaPlayerAdapter::CurrentItemIndex() {
    if (!control_) return 0;
    std::shared_ptr<MediaPlaylist> playlist = control_->CurrentPlaylist();
    const int index = playlist->IndexOf(control_->CurrentMedia());
    return index >= 0 ? index : playlist->Count();
}

bool MediaPlayerAdapter::HasCurrentMedia() {
    return control_ && control_->CurrentMedia() != nullptr;
}

void MediaPlayerAdapter::OpenStateChange(ControlOpenState state) {
    PlayerEventSink* owner = owner_.load();
    if (!owner || !control_) return;
    switch (state) {
        case ControlOpenState::MediaOpen:
            hasPlayed_ = false;
            mediaOpen_ = true;
            owner->OnMediaOpen();
            mediaOpen_ = true;  // the report may have cleared it
            break;
        case ControlOpenState::PlaylistOpenNoMedia: {
            mediaOpen_ = false;
            // The control drops this report when an item was selected before delivery,
            // but the main thread can still select one while it is handled here. Under
            // the lock nothing is selected meanwhile, and an item that is already
            // current makes the report stale: stopping would kill the new song.
            std::lock_guard select(selectMutex_);
            if (!control_->CurrentMedia() && control_->PlayState() != ControlPlayState::Stopped) {
                control_->Stop();
            }
            break;
        }
    }
}

void MediaPlayerAdapter::PlayStateChange(ControlPlayState state) {
    PlayerEventSink* owner = owner_.load();
    if (!owner) return;
    switch (state) {
        case ControlPlayState::Stopped:
            if (hasPlayed_ && mediaOpen_) {
                lastState_ = 1;
                owner->OnStopped();
            }
            break;
        case ControlPlayState::Paused:
            // An item that never played is reported paused only when the pause was asked
            // for while it opened: otherwise the owner would go on taking it for playing.
            if (mediaOpen_ && (hasPlayed_ || pauseAsked_)) {
                pauseAsked_ = false;
                lastState_ = 2;
                if (suppressPause_.exchange(false)) break;  // our own restart
                owner->OnPaused();
            }
            break;
        case ControlPlayState::Playing:
            if (!mediaOpen_) break;
            lastState_ = 3;
            pauseAsked_ = false;  // a play since overtook it
            if (buffering_.exchange(false)) {
                const double seek = requestedSeek_.load();
                if (seek >= 0) {
                    verifyPosition_ = seek;
                    Wake(kWorkVerifySeek);
                    requestedSeek_ = -1.0;
                }
            }
            hasPlayed_ = true;
            owner->OnPlaying();
            transitioning_ = false;
            break;
        case ControlPlayState::Buffering:
            buffering_ = true;
            bufferingTick_ = clock_.TickCount();
            break;
        case ControlPlayState::MediaEnded:
            if (!transitioning_) {
                owner->OnMediaEnded();
                if (itemCount_ != 1) mediaOpen_ = false;
            }
            break;
        case ControlPlayState::Transitioning:
            transitioning_ = true;
            break;
        default:
            break;
    }
}

void MediaPlayerAdapter::Error() {
    PlayerEventSink* owner = owner_.load();
    if (!owner || !control_) return;
    control_->Stop();
    owner->OnPlayerError(1);
}

void MediaPlayerAdapter::DurationChange() {
    PlayerEventSink* owner = owner_.load();
    if (owner && mediaOpen_) owner->OnDurationChange();
}

void MediaPlayerAdapter::Wake(uint32_t bits) {
    {
        std::lock_guard lock(wakeMutex_);
        work_.fetch_or(bits);
    }
    wakeUp_.notify_all();
}

bool MediaPlayerAdapter::SleepUnlessQuitting(uint32_t ms) {
    return !clock_.WaitFor(ms, [this] { return quitting_.load(); });
}

uint32_t MediaPlayerAdapter::Step() {
    if (work_.fetch_and(~kWorkVolume) & kWorkVolume) {
        if (PlayerEventSink* owner = owner_.load()) {
            owner->OnVolumeRequest(1, volume_);
        } else if (control_) {
            control_->SetVolume(volume_);
            control_->SetVolume(volume_);
            if (!SleepUnlessQuitting(200)) return 0;
        }
    }
    if (work_.fetch_and(~kWorkVerifySeek) & kWorkVerifySeek) {
        if (!SleepUnlessQuitting(100)) return 0;
        const double target = verifyPosition_;
        if (GetPosition() == target) {  // exactly: the control has not moved at all
            control_->SetCurrentPosition(target);
            work_.fetch_or(kWorkRestart);
        }
    }
    if (work_.fetch_and(~kWorkRestart) & kWorkRestart) {
        if (!SleepUnlessQuitting(1000)) return 0;
        // Only a playing control is expected to move: a paused one stays paused.
        if (control_->PlayState() == ControlPlayState::Playing &&
            GetPosition() == verifyPosition_) {
            suppressPause_ = true;
            control_->Pause();
            control_->Play();
        }
    }
    // Sleep until the next job. A condition variable rather than a self-pause, so that
    // a wake-up between the test and the sleep is never lost.
    std::unique_lock lock(wakeMutex_);
    wakeUp_.wait(lock, [this] { return work_.load() != 0 || quitting_.load(); });
    return quitting_ ? 0 : 1;
}

}  // namespace melodeck
