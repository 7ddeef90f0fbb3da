#include "platform/media/FakeMediaPlayerControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace melodeck {
namespace {
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
}  // namespace

FakeMediaPlayerControl::FakeMediaPlayerControl() : playlist_(std::make_shared<MediaPlaylist>()) {}
FakeMediaPlayerControl::~FakeMediaPlayerControl() = default;

int FakeMediaPlayerControl::Pump(int limit) {
    int steps = 0;
    while (steps < limit) {
        std::unique_lock lock(mutex_);
        if (queue_.empty()) break;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        ++steps;
        if (entry.action) {
            entry.action();
            continue;
        }
        lock.unlock();
        const std::vector<MediaPlayerEvents*> sinks = sinks_.Snapshot();
        for (MediaPlayerEvents* events : sinks) entry.delivery(events);
    }
    return steps;
}

void FakeMediaPlayerControl::FailPath(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    failing_.insert(std::u16string(path));
}

void FakeMediaPlayerControl::SetDurationFor(std::u16string_view path, double seconds) {
    std::lock_guard lock(mutex_);
    durations_[std::u16string(path)] = seconds;
}

void FakeMediaPlayerControl::SetPosition(double seconds) {
    std::lock_guard lock(mutex_);
    position_ = seconds;
}

void FakeMediaPlayerControl::EndOfMedia() {
    std::lock_guard lock(mutex_);
    const uint64_t generation = generation_;
    ActLocked([this, generation] {
        if (generation != generation_ || !opened_) return;
        if (current_) position_ = current_->Duration();
        ReportPlayLocked(ControlPlayState::MediaEnded);
        ActLocked([this, generation] {
            if (generation != generation_ || state_ != ControlPlayState::MediaEnded) return;
            const bool loopOne = loop_ && playlist_->Count() == 1;
            if (restartAfterEnd_ || loopOne) {
                restartAfterEnd_ = false;
                target_ = Target::Playing;
                position_ = 0.0;
                ReportPlayLocked(ControlPlayState::Transitioning);
                ReportPlayLocked(ControlPlayState::Playing);
                return;
            }
            ++generation_;
            opened_ = false;
            target_ = Target::None;
            position_ = 0.0;
            ReportPlayLocked(ControlPlayState::Stopped);
        });
    });
}

void FakeMediaPlayerControl::LearnDuration(double seconds) {
    std::lock_guard lock(mutex_);
    if (current_) current_->SetDuration(seconds);
    DeliverLocked([](MediaPlayerEvents* e) { e->DurationChange(); });
}

void FakeMediaPlayerControl::EmitOpenState(ControlOpenState state) {
    std::lock_guard lock(mutex_);
    DeliverLocked([state](MediaPlayerEvents* e) { e->OpenStateChange(state); });
}

void FakeMediaPlayerControl::EmitPlayState(ControlPlayState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
    DeliverLocked([state](MediaPlayerEvents* e) { e->PlayStateChange(state); });
}

void FakeMediaPlayerControl::EmitError() {
    std::lock_guard lock(mutex_);
    MediaItemPtr item = current_;
    DeliverLocked([](MediaPlayerEvents* e) { e->Error(); });
    DeliverLocked([item](MediaPlayerEvents* e) { e->MediaError(item); });
}

void FakeMediaPlayerControl::SetPlayStateQuietly(ControlPlayState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

std::vector<std::string> FakeMediaPlayerControl::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeMediaPlayerControl::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

int FakeMediaPlayerControl::Volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

bool FakeMediaPlayerControl::Muted() const {
    std::lock_guard lock(mutex_);
    return mute_;
}

bool FakeMediaPlayerControl::Mode(PlayerMode mode) const {
    std::lock_guard lock(mutex_);
    return mode == PlayerMode::Loop ? loop_ : shuffle_;
}

bool FakeMediaPlayerControl::AutoStart() const {
    std::lock_guard lock(mutex_);
    return autoStart_;
}

int FakeMediaPlayerControl::AdviseCount() const {
    return sinks_.Count();
}

uint64_t FakeMediaPlayerControl::CurrentGeneration() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

int FakeMediaPlayerControl::CurrentIndex() const {
    std::lock_guard lock(mutex_);
    return current_ ? playlist_->IndexOf(current_) : -1;
}

void FakeMediaPlayerControl::Log(std::string call) {
    calls_.push_back(std::move(call));
}

void FakeMediaPlayerControl::ReportPlayLocked(ControlPlayState state) {
    if (state_ == state) return;
    state_ = state;
    DeliverLocked([state](MediaPlayerEvents* e) { e->PlayStateChange(state); });
}

void FakeMediaPlayerControl::DeliverLocked(std::function<void(MediaPlayerEvents*)> delivery) {
    queue_.push_back({nullptr, std::move(delivery)});
}

void FakeMediaPlayerControl::ActLocked(std::function<void()> action) {
    queue_.push_back({std::move(action), nullptr});
}

void FakeMediaPlayerControl::SelectLocked(const MediaItemPtr& item) {
    current_ = item;
    ++generation_;
    opened_ = false;
    failed_ = false;
    restartAfterEnd_ = false;
    position_ = 0.0;
    if (target_ != Target::Playing) target_ = Target::Open;
    ReportPlayLocked(ControlPlayState::Transitioning);
    OpenLocked();
}

void FakeMediaPlayerControl::OpenLocked() {
    const uint64_t generation = generation_;
    ActLocked([this, generation] {
        if (generation != generation_ || !current_) return;
        if (failing_.count(current_->Path())) {
            MediaItemPtr item = current_;
            ++generation_;
            failed_ = true;
            target_ = Target::None;
            DeliverLocked([](MediaPlayerEvents* e) { e->Error(); });
            DeliverLocked([item](MediaPlayerEvents* e) { e->MediaError(item); });
            ReportPlayLocked(ControlPlayState::Stopped);
            return;
        }
        opened_ = true;
        if (auto it = durations_.find(current_->Path()); it != durations_.end()) {
            current_->SetDuration(it->second);
        }
        DeliverLocked(
            [](MediaPlayerEvents* e) { e->OpenStateChange(ControlOpenState::MediaOpen); });
        ReachTargetLocked();
    });
}

// Play or Pause: an item not yet open is opened (once), an open one reaches the
// target in the queue.
void FakeMediaPlayerControl::PursueTargetLocked() {
    if (opened_) {
        QueueReachLocked();
    } else if (state_ != ControlPlayState::Transitioning) {
        ReportPlayLocked(ControlPlayState::Transitioning);
        ++generation_;
        OpenLocked();
    }
}

// The target as it is now, reached later unless the item changes or closes meanwhile.
void FakeMediaPlayerControl::QueueReachLocked() {
    const uint64_t generation = generation_;
    ActLocked([this, generation, target = target_] {
        if (generation == generation_ && opened_) ReachLocked(target);
    });
}

void FakeMediaPlayerControl::ReachTargetLocked() {
    ReachLocked(target_);
}

void FakeMediaPlayerControl::ReachLocked(Target target) {
    switch (target) {
        case Target::Playing:
            ReportPlayLocked(ControlPlayState::Playing);
            break;
        case Target::Paused:
            ReportPlayLocked(ControlPlayState::Paused);
            break;
        default:
            ReportPlayLocked(ControlPlayState::Ready);
            break;
    }
}

bool FakeMediaPlayerControl::SetUrl(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    Log("url");
    playlist_ = std::make_shared<MediaPlaylist>();
    playlist_->Append(std::make_shared<MediaItem>(path));
    target_ = autoStart_ ? Target::Playing : Target::Open;
    SelectLocked(playlist_->Item(0));
    return true;
}

ControlPlayState FakeMediaPlayerControl::PlayState() {
    std::lock_guard lock(mutex_);
    return state_;
}

MediaItemPtr FakeMediaPlayerControl::CurrentMedia() {
    std::lock_guard lock(mutex_);
    return current_;
}

std::shared_ptr<MediaPlaylist> FakeMediaPlayerControl::CurrentPlaylist() {
    std::lock_guard lock(mutex_);
    return playlist_;
}

bool FakeMediaPlayerControl::SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) {
    if (!playlist) return false;
    std::lock_guard lock(mutex_);
    Log("playlist " + std::to_string(playlist->Count()));
    playlist_ = std::move(playlist);
    current_ = nullptr;
    ++generation_;
    opened_ = false;
    target_ = Target::None;
    position_ = 0.0;
    ReportPlayLocked(ControlPlayState::Stopped);
    // Stale (and dropped) once an item is selected after it, as in the real control.
    const uint64_t generation = generation_;
    DeliverLocked([this, generation](MediaPlayerEvents* e) {
        if (generation == CurrentGeneration()) {
            e->OpenStateChange(ControlOpenState::PlaylistOpenNoMedia);
        }
    });
    if (autoStart_ && playlist_->Count() > 0) {
        target_ = Target::Playing;
        SelectLocked(playlist_->Item(0));
    }
    return true;
}

bool FakeMediaPlayerControl::Close() {
    std::lock_guard lock(mutex_);
    Log("close");
    current_ = nullptr;
    ++generation_;
    opened_ = false;
    target_ = Target::None;
    ReportPlayLocked(ControlPlayState::Stopped);
    return true;
}

MediaItemPtr FakeMediaPlayerControl::NewMedia(std::u16string_view path) {
    return std::make_shared<MediaItem>(path);
}

bool FakeMediaPlayerControl::Play() {
    std::lock_guard lock(mutex_);
    Log("play");
    if (!current_) {
        MediaItemPtr first = playlist_->Item(0);
        if (!first) return false;
        target_ = Target::Playing;
        SelectLocked(first);
        return true;
    }
    if (state_ == ControlPlayState::MediaEnded) {
        restartAfterEnd_ = true;
        return true;
    }
    if (failed_) return false;  // not reopened until selected again
    target_ = Target::Playing;
    PursueTargetLocked();
    return true;
}

bool FakeMediaPlayerControl::Stop() {
    std::lock_guard lock(mutex_);
    Log("stop");
    if (state_ == ControlPlayState::MediaEnded) return true;
    ++generation_;
    opened_ = false;
    target_ = Target::None;
    position_ = 0.0;
    ReportPlayLocked(ControlPlayState::Stopped);
    return true;
}

bool FakeMediaPlayerControl::Pause() {
    std::lock_guard lock(mutex_);
    Log("pause");
    if (!current_) return false;
    if (state_ == ControlPlayState::MediaEnded) return true;
    if (failed_) return false;
    target_ = Target::Paused;
    PursueTargetLocked();
    return true;
}

bool FakeMediaPlayerControl::CurrentPosition(double* seconds) {
    if (!seconds) return false;
    std::lock_guard lock(mutex_);
    *seconds = position_;
    return true;
}

bool FakeMediaPlayerControl::SetCurrentPosition(double seconds) {
    std::lock_guard lock(mutex_);
    Log("seek " + Number(seconds));
    if (!current_) return false;
    position_ = std::max(seconds, 0.0);
    if (state_ == ControlPlayState::Playing) {
        ReportPlayLocked(ControlPlayState::Buffering);
        QueueReachLocked();
    }
    return true;
}

bool FakeMediaPlayerControl::SetCurrentItem(const MediaItemPtr& item) {
    std::lock_guard lock(mutex_);
    const int index = item ? playlist_->IndexOf(item) : -1;
    Log("item " + std::to_string(index));
    if (index < 0) return false;
    SelectLocked(item);
    return true;
}

bool FakeMediaPlayerControl::SetAutoStart(bool on) {
    std::lock_guard lock(mutex_);
    Log(std::string("autostart ") + (on ? "1" : "0"));
    autoStart_ = on;
    return true;
}

bool FakeMediaPlayerControl::SetMute(bool on) {
    std::lock_guard lock(mutex_);
    Log(std::string("mute ") + (on ? "1" : "0"));
    mute_ = on;
    return true;
}

bool FakeMediaPlayerControl::SetVolume(int volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
    Log("volume " + std::to_string(volume_));
    return true;
}

bool FakeMediaPlayerControl::SetMode(PlayerMode mode, bool on) {
    std::lock_guard lock(mutex_);
    Log(std::string(mode == PlayerMode::Loop ? "loop " : "shuffle ") + (on ? "1" : "0"));
    (mode == PlayerMode::Loop ? loop_ : shuffle_) = on;
    return true;
}

// Kept with the item only, out of Calls(): tests read it from the item.
bool FakeMediaPlayerControl::SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) {
    if (!item) return false;
    item->SetGain(gain);
    return true;
}

uint32_t FakeMediaPlayerControl::Advise(MediaPlayerEvents* events) {
    return sinks_.Add(events);
}

bool FakeMediaPlayerControl::Unadvise(uint32_t cookie) {
    return sinks_.Remove(cookie);
}

}  // namespace melodeck
