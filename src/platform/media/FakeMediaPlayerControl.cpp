/*
 * Simulates a media player without decoding anything, so that tests decide when each step happens.
 * Calls change the state under mutex_ and queue actions and reports; these take effect in order
 * when Pump is called. Queued actions remember generation_ and do nothing once it has moved on,
 * which is how opening or releasing an item cancels work left from before. Requests such as Play
 * are logged and passed to PlaylistPlayerControl, while the ...Locked methods here act out what a
 * real player would do.
 */
#include "platform/media/FakeMediaPlayerControl.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace melodeck {
namespace {
// %g keeps the log short: 2.0 becomes "2" and 12.5 stays "12.5", with at most six significant
// digits.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
}  // namespace

FakeMediaPlayerControl::FakeMediaPlayerControl() = default;
FakeMediaPlayerControl::~FakeMediaPlayerControl() = default;

// Takes up to `limit` entries and returns how many it took, a report counting as one however many
// sinks hear it. Entries queued along the way are handled in the same call while the limit allows.
int FakeMediaPlayerControl::Pump(int limit) {
    int steps = 0;
    while (steps < limit) {
        std::unique_lock lock(mutex_);
        if (queue_.empty()) break;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        ++steps;
        if (entry.action) {
            // Actions run with mutex_ held, so they may call only ...Locked methods and must not
            // take the lock themselves.
            entry.action();
            continue;
        }
        // Reports are delivered without the lock, so that a sink can call back into this control;
        // CurrentGeneration takes mutex_ as well.
        lock.unlock();
        for (MediaPlayerEvents* events : sinks_.Snapshot()) {
            Deliver(*entry.report, CurrentGeneration(), events);
        }
    }
    return steps;
}

// The path is looked up when a queued open runs, so it may still be marked after the call that
// asked for the open, as long as Pump has not reached it.
void FakeMediaPlayerControl::FailPath(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    failing_.insert(std::u16string(path));
}

// Given to the item when it opens; an item that is already open keeps its duration.
void FakeMediaPlayerControl::SetDurationFor(std::u16string_view path, double seconds) {
    std::lock_guard lock(mutex_);
    durations_[std::u16string(path)] = seconds;
}

// Sets the value as it is, without the log entry, the clamping or the reports of
// SetCurrentPosition.
void FakeMediaPlayerControl::SetPosition(double seconds) {
    std::lock_guard lock(mutex_);
    position_ = seconds;
}

// Plays the end in two queued stages. Nothing happens before Pump, nor when the item was changed
// or was not open by then.
void FakeMediaPlayerControl::EndOfMedia() {
    std::lock_guard lock(mutex_);
    const uint64_t generation = generation_;
    ActLocked([this, generation] {
        if (generation != generation_ || !opened_) return;
        if (current_) position_ = current_->Duration();
        MediaItemPtr successor = next_;
        // A successor that is bound to fail counts as none, so the end is handled as if nothing
        // followed.
        if (successor && failing_.count(successor->Path())) successor = nullptr;
        EndedLocked(successor);
        // Queued behind whatever EndedLocked has queued, which is therefore pumped first. If a
        // sink opens another item in answer, the generation differs and this stage is dropped.
        ActLocked([this, generation] {
            if (generation != generation_) return;
            AfterEndLocked();
            // The successor is not open until it is taken over.
            if (successor_) opened_ = false;
        });
    });
}

void FakeMediaPlayerControl::LearnDuration(double seconds) {
    std::lock_guard lock(mutex_);
    if (current_) current_->SetDuration(seconds);
    PostLocked({Report::Kind::DurationChange, 0, nullptr, 0});
}

// Carries the current generation, unlike the MediaOpen report of OpenLocked, which carries 0.
void FakeMediaPlayerControl::EmitOpenState(ControlOpenState state) {
    std::lock_guard lock(mutex_);
    PostLocked({Report::Kind::OpenState, static_cast<int32_t>(state), nullptr, generation_});
}

void FakeMediaPlayerControl::EmitPlayState(ControlPlayState state) {
    std::lock_guard lock(mutex_);
    playState_ = state;
    PostLocked({Report::Kind::PlayState, static_cast<int32_t>(state), nullptr, 0});
}

// Posts the two reports of a failed open but leaves the state, the target and the generation
// alone. The item is null when none is current.
void FakeMediaPlayerControl::EmitError() {
    std::lock_guard lock(mutex_);
    PostLocked({Report::Kind::Error, 0, nullptr, 0});
    PostLocked({Report::Kind::MediaError, 0, current_, 0});
}

// For a state that changes without the sinks being told; EmitPlayState sets it and posts the
// report.
void FakeMediaPlayerControl::SetPlayStateQuietly(ControlPlayState state) {
    std::lock_guard lock(mutex_);
    playState_ = state;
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

int FakeMediaPlayerControl::NextIndex() const {
    std::lock_guard lock(mutex_);
    return next_ ? playlist_->IndexOf(next_) : -1;
}

int FakeMediaPlayerControl::SeamlessChanges() const {
    std::lock_guard lock(mutex_);
    return seamless_;
}

// Takes mutex_, so it must be called before the caller locks it.
void FakeMediaPlayerControl::Log(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeMediaPlayerControl::ActLocked(std::function<void()> action) {
    queue_.push_back({std::move(action), std::nullopt});
}

void FakeMediaPlayerControl::PostLocked(Report report) {
    queue_.push_back({nullptr, std::move(report)});
}

void FakeMediaPlayerControl::OpenSelectedLocked() {
    position_ = 0.0;
    // Makes every action queued for the previous item void before the new open is queued.
    ++generation_;
    opened_ = false;
    OpenLocked();
}

// Queues nothing: the new generation alone cancels a pending open, seek or end.
void FakeMediaPlayerControl::ReleaseLocked() {
    ++generation_;
    opened_ = false;
    position_ = 0.0;
}

// Queues the opening of the current item. The outcome is decided only when Pump gets there, from
// current_, failing_ and target_ as they are then. Callers raise generation_ first, so that an
// open queued earlier does nothing.
void FakeMediaPlayerControl::OpenLocked() {
    const uint64_t generation = generation_;
    ActLocked([this, generation] {
        if (generation != generation_ || !current_) return;
        if (failing_.count(current_->Path())) {
            // Kept for the error report, which names the item that failed.
            MediaItemPtr item = current_;
            // Other actions still waiting for this item become void, so nothing can play it after
            // the failure.
            ++generation_;
            failed_ = true;
            target_ = Target::None;
            PostLocked({Report::Kind::Error, 0, nullptr, 0});
            PostLocked({Report::Kind::MediaError, 0, item, 0});
            ReportPlayLocked(ControlPlayState::Stopped);
            return;
        }
        opened_ = true;
        // The duration is set before MediaOpen is posted, so a sink can read it from the item when
        // that report arrives.
        if (auto it = durations_.find(current_->Path()); it != durations_.end()) {
            current_->SetDuration(it->second);
        }
        PostLocked({Report::Kind::OpenState, static_cast<int32_t>(ControlOpenState::MediaOpen),
                    nullptr, 0});
        // Uses the target of this moment: when Pause follows Play before Pump, the item opens
        // straight into the paused state.
        ReachLocked(target_);
    });
}

// Play or Pause: an item not yet open is opened (once), an open one reaches the
// target in the queue.
void FakeMediaPlayerControl::PursueTargetLocked() {
    // While the state is Transitioning and the item is not open, nothing is queued: the pending
    // open reads target_ when it runs and so picks up the new one.
    if (opened_) {
        QueueReachLocked();
    } else if (playState_ != ControlPlayState::Transitioning) {
        ReportPlayLocked(ControlPlayState::Transitioning);
        ++generation_;
        OpenLocked();
    }
}

// The flag makes no difference here. An open item goes back to 0 and reports Playing at once,
// without a queued step; one that is not open has to be opened again.
void FakeMediaPlayerControl::RestartLocked(bool) {
    position_ = 0.0;
    if (opened_) {
        ReportPlayLocked(ControlPlayState::Playing);
    } else {
        ++generation_;
        OpenLocked();
    }
}

// Counts the change for SeamlessChanges and then opens the successor like any other item, so its
// MediaOpen report comes through the queue too.
void FakeMediaPlayerControl::TakeOverLocked() {
    ++seamless_;
    position_ = 0.0;
    ++generation_;
    OpenLocked();
}

// The target as it is now, reached later unless the item changes or closes meanwhile.
void FakeMediaPlayerControl::QueueReachLocked() {
    const uint64_t generation = generation_;
    // The target is copied, unlike in OpenLocked: asking for Playing and then Paused on an open
    // item queues both, and they are reached in that order.
    ActLocked([this, generation, target = target_] {
        if (generation == generation_ && opened_) ReachLocked(target);
    });
}

void FakeMediaPlayerControl::ReachLocked(Target target) {
    switch (target) {
        case Target::Playing:
            ReportPlayLocked(ControlPlayState::Playing);
            break;
        case Target::Paused:
            ReportPlayLocked(ControlPlayState::Paused);
            break;
        // Every other target, None among them, leaves an opened item Ready.
        default:
            ReportPlayLocked(ControlPlayState::Ready);
            break;
    }
}

bool FakeMediaPlayerControl::SetUrl(std::u16string_view path) {
    Log("url");
    return PlaylistPlayerControl::SetUrl(path);
}

bool FakeMediaPlayerControl::SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) {
    // A null playlist is passed on but leaves no entry in the log.
    if (playlist) Log("playlist " + std::to_string(playlist->Count()));
    return PlaylistPlayerControl::SetCurrentPlaylist(std::move(playlist));
}

bool FakeMediaPlayerControl::Close() {
    Log("close");
    return PlaylistPlayerControl::Close();
}

bool FakeMediaPlayerControl::Play() {
    Log("play");
    return PlaylistPlayerControl::Play();
}

bool FakeMediaPlayerControl::Stop() {
    Log("stop");
    return PlaylistPlayerControl::Stop();
}

bool FakeMediaPlayerControl::Pause() {
    Log("pause");
    return PlaylistPlayerControl::Pause();
}

bool FakeMediaPlayerControl::SetCurrentItem(const MediaItemPtr& item) {
    int index;
    {
        // The lock ends with this block because Log takes it again. A null item is logged as "item
        // -1".
        std::lock_guard lock(mutex_);
        index = item ? playlist_->IndexOf(item) : -1;
    }
    Log("item " + std::to_string(index));
    return PlaylistPlayerControl::SetCurrentItem(item);
}

bool FakeMediaPlayerControl::SetAutoStart(bool on) {
    Log(std::string("autostart ") + (on ? "1" : "0"));
    return PlaylistPlayerControl::SetAutoStart(on);
}

bool FakeMediaPlayerControl::SetMode(PlayerMode mode, bool on) {
    Log(std::string(mode == PlayerMode::Loop ? "loop " : "shuffle ") + (on ? "1" : "0"));
    return PlaylistPlayerControl::SetMode(mode, on);
}

// Fails only for a null pointer; without a current item it still gives the stored position.
bool FakeMediaPlayerControl::CurrentPosition(double* seconds) {
    if (!seconds) return false;
    std::lock_guard lock(mutex_);
    *seconds = position_;
    return true;
}

bool FakeMediaPlayerControl::SetCurrentPosition(double seconds) {
    // Logged as asked for, even when there is no item and the seek is refused: -3 appears as "seek
    // -3" while the position becomes 0. There is no upper limit.
    Log("seek " + Number(seconds));
    std::lock_guard lock(mutex_);
    DropSuccessorLocked();
    if (!current_) return false;
    position_ = std::max(seconds, 0.0);
    // A seek while playing reports Buffering and returns to the target only through the queue, so
    // a test can look at the state in between. In other states only the position changes.
    if (playState_ == ControlPlayState::Playing) {
        ReportPlayLocked(ControlPlayState::Buffering);
        QueueReachLocked();
    }
    return true;
}

bool FakeMediaPlayerControl::SetMute(bool on) {
    Log(std::string("mute ") + (on ? "1" : "0"));
    std::lock_guard lock(mutex_);
    mute_ = on;
    return true;
}

bool FakeMediaPlayerControl::SetVolume(int volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
    // The log gets the clamped value, so 150 appears as "volume 100". It is added directly because
    // mutex_ is already held here and Log would take it again.
    calls_.push_back("volume " + std::to_string(volume_));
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
