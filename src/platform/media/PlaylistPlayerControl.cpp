/*
 * Turns the player commands into a target and hook calls, and queues each change as a report.
 * Commands take mutex_ and then work through the Locked methods, which expect it held. Choosing an
 * item leads to OpenSelectedLocked or, for a successor that already sounds, to TakeOverLocked. At
 * the end of an item EndedLocked reports MediaEnded and AfterEndLocked later chooses between a
 * restart and settling in Stopped, so a command that arrives between the two finds playState_ at
 * MediaEnded and may act differently.
 */
#include "platform/media/PlaylistPlayerControl.h"

#include <utility>

namespace melodeck {

PlaylistPlayerControl::PlaylistPlayerControl() : playlist_(std::make_shared<MediaPlaylist>()) {}

bool PlaylistPlayerControl::SetUrl(std::u16string_view path) {
    auto playlist = std::make_shared<MediaPlaylist>();
    MediaItemPtr item = NewMedia(path);
    playlist->Append(item);
    std::lock_guard lock(mutex_);
    // Clears the successor before target_ is set. Otherwise DropSuccessorLocked, called from
    // SelectLocked, would put target_ back to None and auto start would be lost.
    StopLocked();
    playlist_ = std::move(playlist);
    current_ = nullptr;
    target_ = autoStart_ ? Target::Playing : Target::Open;
    SelectLocked(item);
    return true;
}

ControlPlayState PlaylistPlayerControl::PlayState() {
    std::lock_guard lock(mutex_);
    return playState_;
}

MediaItemPtr PlaylistPlayerControl::CurrentMedia() {
    std::lock_guard lock(mutex_);
    return current_;
}

std::shared_ptr<MediaPlaylist> PlaylistPlayerControl::CurrentPlaylist() {
    std::lock_guard lock(mutex_);
    return playlist_;
}

bool PlaylistPlayerControl::SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) {
    if (!playlist) return false;
    std::lock_guard lock(mutex_);
    StopLocked();
    current_ = nullptr;
    target_ = Target::None;
    restartAfterEnd_ = false;
    playlist_ = std::move(playlist);
    ReportPlayLocked(ControlPlayState::Stopped);
    Report open;
    open.kind = Report::Kind::OpenState;
    open.value = static_cast<int32_t>(ControlOpenState::PlaylistOpenNoMedia);
    // Read after StopLocked has released the old item. When auto start selects an item below, that
    // load bumps the generation and Deliver drops this report.
    open.generation = GenerationLocked();
    PostLocked(std::move(open));
    if (autoStart_ && playlist_->Count() > 0) {
        target_ = Target::Playing;
        SelectLocked(playlist_->Item(0));
    }
    return true;
}

bool PlaylistPlayerControl::Close() {
    std::lock_guard lock(mutex_);
    StopLocked();
    current_ = nullptr;
    target_ = Target::None;
    restartAfterEnd_ = false;
    ReportPlayLocked(ControlPlayState::Stopped);
    return true;
}

MediaItemPtr PlaylistPlayerControl::NewMedia(std::u16string_view path) {
    return std::make_shared<MediaItem>(path);
}

bool PlaylistPlayerControl::Play() {
    std::lock_guard lock(mutex_);
    // Puts target_ to None when a successor was sounding, so it has to run before target_ is set.
    DropSuccessorLocked();
    if (!current_) {
        MediaItemPtr first = playlist_->Item(0);
        if (!first) return false;
        target_ = Target::Playing;
        SelectLocked(first);
        return true;
    }
    if (playState_ == ControlPlayState::MediaEnded) {
        // The end is not settled yet, so nothing is loaded here; AfterEndLocked sees the flag and
        // restarts the item.
        restartAfterEnd_ = true;
        return true;
    }
    // A failed item is not loaded again until it is selected again. A Play that comes
    // right after the failure (from a thread that has not heard of it yet) would report
    // a second error, and that one would be taken for an error of the next item.
    if (failed_) return false;
    target_ = Target::Playing;
    // Stop keeps current_, so a Play after it comes here and the hook loads the released item
    // again.
    PursueTargetLocked();
    return true;
}

bool PlaylistPlayerControl::Pause() {
    std::lock_guard lock(mutex_);
    DropSuccessorLocked();
    if (!current_) return false;
    if (playState_ == ControlPlayState::MediaEnded) return true;
    if (failed_) return false;  // as in Play
    target_ = Target::Paused;
    PursueTargetLocked();
    return true;
}

bool PlaylistPlayerControl::Stop() {
    std::lock_guard lock(mutex_);
    if (playState_ == ControlPlayState::MediaEnded) return true;  // settles by itself
    restartAfterEnd_ = false;
    target_ = Target::None;
    StopLocked();
    ReportPlayLocked(ControlPlayState::Stopped);
    return true;
}

bool PlaylistPlayerControl::SetCurrentItem(const MediaItemPtr& item) {
    std::lock_guard lock(mutex_);
    if (!item || playlist_->IndexOf(item) < 0) return false;
    // Only a successor other than current_ is taken over. When both are the same item, selecting
    // it means opening it from its start, so the sounding stream is released first.
    if (item != successor_ || item == current_) {
        SelectLocked(item);
        return true;
    }
    current_ = std::exchange(successor_, nullptr);
    failed_ = false;
    restartAfterEnd_ = false;
    // AfterEndLocked leaves target_ alone while a successor sounds, so after a playing item it is
    // still Playing here and the sound simply goes on.
    if (target_ != Target::Playing) target_ = Target::Open;
    ReportPlayLocked(ControlPlayState::Transitioning);
    TakeOverLocked();
    return true;
}

bool PlaylistPlayerControl::SetNextItem(const MediaItemPtr& item) {
    std::lock_guard lock(mutex_);
    if (item && playlist_->IndexOf(item) < 0) return false;
    // The same item again is not passed on to the engine. Null is a valid argument and withdraws
    // the next item.
    if (item == next_) return true;
    next_ = item;
    NextChangedLocked();
    return true;
}

bool PlaylistPlayerControl::SetAutoStart(bool on) {
    std::lock_guard lock(mutex_);
    autoStart_ = on;
    return true;
}

bool PlaylistPlayerControl::SetMode(PlayerMode mode, bool on) {
    std::lock_guard lock(mutex_);
    (mode == PlayerMode::Loop ? loop_ : shuffle_) = on;
    return true;
}

void PlaylistPlayerControl::ReportPlayLocked(ControlPlayState state) {
    // Stop on a stopped control therefore posts nothing. playState_ moves here, before the
    // handlers hear of it, so PlayState() can be ahead of the events.
    if (playState_ == state) return;
    playState_ = state;
    Report report;
    report.kind = Report::Kind::PlayState;
    report.value = static_cast<int32_t>(state);
    PostLocked(std::move(report));
}

void PlaylistPlayerControl::SelectLocked(const MediaItemPtr& item) {
    DropSuccessorLocked();
    current_ = item;
    failed_ = false;
    restartAfterEnd_ = false;
    // Playing carries over to the new item, which then starts by itself; None and Paused become
    // Open, which loads without starting.
    if (target_ != Target::Playing) target_ = Target::Open;
    ReportPlayLocked(ControlPlayState::Transitioning);
    OpenSelectedLocked();
}

void PlaylistPlayerControl::EndedLocked(const MediaItemPtr& successor) {
    successor_ = successor;
    // The next item is used up by this end; kept, it would follow again at the end after.
    if (next_) {
        next_ = nullptr;
        NextChangedLocked();
    }
    ReportPlayLocked(ControlPlayState::MediaEnded);
}

void PlaylistPlayerControl::AfterEndLocked() {
    // A command given since MediaEnded, such as a selection or Close, has moved the state on, and
    // there is no end left to settle.
    if (playState_ != ControlPlayState::MediaEnded) return;
    const bool seamless = successor_ && successor_ == current_;
    // Loop is handled here for a playlist whose single item is current_. With two items Count() is
    // 2, and loop_ alone causes no restart.
    const bool loopOne = loop_ && playlist_->Count() == 1 && playlist_->IndexOf(current_) == 0;
    const bool restart = restartAfterEnd_ || seamless || loopOne;
    restartAfterEnd_ = false;
    if (restart && current_) {
        if (seamless) {
            successor_ = nullptr;
        } else {
            // Sets target_ to None, so Playing has to be assigned after it.
            DropSuccessorLocked();
        }
        target_ = Target::Playing;
        ReportPlayLocked(ControlPlayState::Transitioning);
        RestartLocked(seamless);
        return;
    }
    // With a successor the engine is left untouched, since a release would cut off the sound that
    // goes on.
    if (!successor_) {
        ReleaseLocked();
        target_ = Target::None;
    }
    ReportPlayLocked(ControlPlayState::Stopped);
}

bool PlaylistPlayerControl::DropSuccessorLocked() {
    if (!successor_) return false;
    successor_ = nullptr;
    // The engine already holds the successor as its item, so releasing that item is what silences
    // it.
    ReleaseLocked();
    target_ = Target::None;
    return true;
}

void PlaylistPlayerControl::StopLocked() {
    // Cleared directly: the release below ends its sound in any case, and target_ stays the
    // caller's to set.
    successor_ = nullptr;
    if (next_) {
        next_ = nullptr;
        NextChangedLocked();
    }
    ReleaseLocked();
}

void PlaylistPlayerControl::Deliver(const Report& report, uint64_t generationNow,
                                    MediaPlayerEvents* events) {
    switch (report.kind) {
        case Report::Kind::OpenState:
            // "Playlist open, no media" is stale once an item was selected after it: its
            // receiver would stop the new item.
            if (report.value == static_cast<int32_t>(ControlOpenState::PlaylistOpenNoMedia) &&
                report.generation != generationNow) {
                break;
            }
            events->OpenStateChange(static_cast<ControlOpenState>(report.value));
            break;
        case Report::Kind::PlayState:
            events->PlayStateChange(static_cast<ControlPlayState>(report.value));
            break;
        case Report::Kind::Error:
            events->Error();
            break;
        case Report::Kind::MediaError:
            events->MediaError(report.item);
            break;
        case Report::Kind::DurationChange:
            events->DurationChange();
            break;
    }
}

}  // namespace melodeck
