// PlaybackController: the playable search, Next/Previous, the skip commands, the cached
// next/previous answers and the end-of-song and error reports.
#include <algorithm>
#include <mutex>

#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck {

using namespace playback;

// Whether the entry can be played: unmarked and its file exists. A missing file is
// marked and never looked at again until the next SetQueue.
bool PlaybackController::Probe(int entry) {
    auto& mark = unavailable_[static_cast<std::size_t>(entry)];
    if (mark) return false;
    if (FileExists(queue_.At(static_cast<std::size_t>(entry)))) return true;
    mark = 1;
    return false;
}

int PlaybackController::Search(int start, int step, bool wrap, bool shuffleMode) {
    if (shuffleMode && order_.Count() != Count()) order_.Reset(Count());
    return SearchIn(start, step, wrap, shuffleMode ? &order_ : nullptr);
}

int PlaybackController::SearchIn(int start, int step, bool wrap, const ShuffleOrder* order) {
    const int n = Count();
    if (n == 0 || start < 0 || start >= n) return -1;
    auto entryOf = [order](int position) { return order ? order->At(position) : position; };
    if (Probe(entryOf(start))) return start;
    int p = start + step;
    if (p < 0 || p >= n) return -1;  // the first step never wraps
    for (;;) {
        if (Probe(entryOf(p))) return p;
        p += step;
        if (p >= n) {
            if (!wrap) return -1;
            p = 0;
        } else if (p < 0) {
            if (!wrap) return -1;
            p = n - 1;
        }
        if (p == start) return -1;
    }
}

// Each pass through the queue in shuffle mode has an order of its own, and it starts
// with a random song other than the current one, so that no song plays twice in a row
// at the seam. (The current song, not a pending request: a newer request replaces that
// one unheard.)
void PlaybackController::NewShufflePassLocked() {
    NextPassLocked();
    order_ = std::move(nextPass_);
    nextPass_.Clear();
    nextPassAfter_ = -1;
}

const ShuffleOrder& PlaybackController::NextPassLocked() {
    const int n = Count();
    if (nextPassAfter_ == current_ && nextPass_.Count() == n) return nextPass_;
    int first = 0;
    if (n > 1) {
        first = static_cast<int>(NextRandom() % static_cast<uint32_t>(n - 1));
        if (first >= current_) ++first;
    }
    nextPass_.Build(n, first, [this] { return NextRandom(); });
    nextPassAfter_ = current_;
    return nextPass_;
}

// As OnMediaEnded and Next(false) would choose it: nothing where the queue ends without
// repeat. The current song again (a queue of one with repeat) is a restart from its start.
int PlaybackController::NextEntryLocked() {
    const int n = Count();
    const int c = current_;
    if (n == 0 || c < 0 || c >= n || pending_.Count()) return -1;
    const bool wrap = repeat_;
    int entry = -1;
    if (shuffle_) {
        if (order_.Count() != n) return -1;
        int p = shufflePos_ + 1;
        const ShuffleOrder* order = &order_;
        if (p >= n) {
            if (!wrap) return -1;
            p = 0;
            if (shufflePos_ != 0) order = &NextPassLocked();
        }
        const int f = SearchIn(p, 1, wrap, order);
        if (f != -1) entry = order->At(f);
    } else {
        if (c + 1 >= n && !wrap) return -1;
        entry = SearchIn((c + 1) % n, 1, wrap, nullptr);
    }
    // In a longer queue the control would not reopen the same song: leave it to the end.
    return entry == c && n > 1 ? -1 : entry;
}

void PlaybackController::PrepareNext() {
    if (!adapter_) return;
    int entry;
    {
        std::lock_guard lock(lock_);
        entry = NextEntryLocked();
    }
    PrepareEntry(entry);
}

void PlaybackController::PrepareEntry(int entry) {
    if (entry >= 0) TellReplayGain(entry);
    adapter_->SetNextItem(entry);
}

// Takes a queue index even in shuffle mode; a place in order_ must go through order_.At first.
int PlaybackController::SingleCheck(int index) {
    if (index < 0 || index >= Count()) return -1;
    return Probe(index) ? index : -1;
}

int PlaybackController::Next(bool wrap) {
    return Step(1, wrap);
}

int PlaybackController::Previous(bool wrap) {
    return Step(-1, wrap);
}

int PlaybackController::Step(int step, bool wrap) {
    Notes notes;
    int result;
    {
        std::lock_guard lock(lock_);
        result = StepLocked(step, wrap, &notes);
    }
    // A requested change replaces whatever the end of the song would have gone on to.
    const bool requested = std::any_of(
        notes.begin(), notes.end(), [](const Note& note) { return note.code == kChangeRequested; });
    if (requested && adapter_) adapter_->SetNextItem(-1);
    Send(notes);
    return result;
}

int PlaybackController::StepLocked(int step, bool wrap, Notes* notes) {
    wrap = wrap || repeat_;
    const int n = Count();
    if (n == 0) return 0;
    const bool forward = step > 0;
    auto outOfRange = [&](int p) { return forward ? p >= n : p < 0; };
    auto nothingPlayable = [&] {
        notes->push_back({kNothingPlayable, 0});
        EmptyQueueLocked();
        return 0;
    };
    if (shuffle_) {
        if (order_.Count() != n) order_.Reset(n);
        int p = shufflePos_ + step;
        if (outOfRange(p) && !wrap && lastGoodPos_ != -1) return 0;
        p = (p + n) % n;
        if (forward && p == 0 && shufflePos_ != 0) NewShufflePassLocked();
        if (pending_.Peek() == order_.At(p)) return 1;
        int f = Search(p, step, wrap, true);
        if (f == -1) {
            if (lastGoodPos_ == -1) {
                f = Search(forward ? 0 : n - 1, step, wrap, true);
            } else if (lastGoodPos_ < n && SingleCheck(order_.At(lastGoodPos_)) != -1) {
                f = lastGoodPos_;
            }
        }
        if (f == -1) return nothingPlayable();
        pending_.Push(order_.At(f));
        shufflePos_ = f;
        notes->push_back({kChangeRequested, 0});
        return 1;
    }
    const int b = (pending_.Count() ? lastRequested_.load() : current_.load()) + step;
    if (outOfRange(b) && !wrap && lastGood_ != -1) {
        if (forward && n == 1 && unavailable_[0]) nothingPlayable();
        return 0;
    }
    const int i = (b + n) % n;
    if (pending_.Peek() == i) return 1;
    int f = Search(i, step, wrap, false);
    if (f == -1) {
        f = lastGood_ == -1 ? Search(forward ? 0 : n - 1, step, wrap, false)
                            : SingleCheck(lastGood_);
    }
    if (f == -1) return nothingPlayable();
    pending_.Push(f);
    lastRequested_ = f;
    notes->push_back({kChangeRequested, 0});
    return 1;
}

// Stricter than SkipNext: HasNext ignores repeat and answers 0 while the lock is busy, so this
// does nothing on the last song even with repeat on, where SkipNext wraps.
int PlaybackController::NextSong() {
    if (switching_) return 0;
    ClearCaches();
    if (!HasNext()) return 0;
    return SkipBy(1, false);
}

int PlaybackController::SkipNext() {
    if (switching_) return 0;
    return SkipBy(1, false);
}

int PlaybackController::PreviousSong() {
    if (switching_ || !adapter_) return 0;
    if (RestartIfPastStart()) return 1;
    ClearCaches();
    if (!HasPrevious()) return 0;
    return SkipBy(-1, false);
}

int PlaybackController::SkipPrevious() {
    if (switching_ || !adapter_) return 0;
    if (RestartIfPastStart()) return 1;
    return SkipBy(-1, true);
}

// Back past the first three seconds of a song means the start of that song.
bool PlaybackController::RestartIfPastStart() {
    if (adapter_->GetPosition() <= 3.0) return false;
    Seek(0.0);
    return true;
}

// The direction is kept for OnPlayerError. When nothing plays, the change is made
// silently and the silent switch is cancelled again if there is nowhere to go.
int PlaybackController::SkipBy(int step, bool wrap) {
    lastDirection_ = step > 0 ? kDirectionNext : kDirectionPrevious;
    const bool silent = state_ != PlayState::Playing;
    // Must precede Step, which sends the change request: the silent switch has to be in effect
    // before the listener acts on it.
    if (silent) BeginSwitch();
    const int result = Step(step, wrap);
    if (!result && silent) CancelSwitch();
    return result;
}

int PlaybackController::HasNext() {
    return AnswerHas(1, false);
}
int PlaybackController::HasPrevious() {
    return AnswerHas(-1, false);
}

// The answer for one direction (step 1 next, -1 previous), cached until ClearCaches.
// Without `wait` a busy lock answers 0 and caches nothing.
int PlaybackController::AnswerHas(int step, bool wait) {
    const bool forward = step > 0;
    std::atomic<int>& cache = forward ? hasNextCache_ : hasPrevCache_;
    const int cached = cache;
    if (cached != -1) return cached;
    std::unique_lock lock(lock_, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return 0;
    }
    int answer = 0;
    const int n = Count();
    const int c = current_;
    // Whether a position has a neighbour in this direction.
    auto hasRoom = [&](int p) { return forward ? p < n - 1 : p >= 1; };
    if (c >= 0 && n > 0) {
        if (repeat_) {
            // The queue goes round: any playable song is a next and a previous one.
            answer = Search(0, 1, true, false) != -1;
        } else if (shuffle_) {
            answer = hasRoom(shufflePos_) && Search(shufflePos_ + step, step, false, true) != -1;
        } else {
            const int b = (pending_.Count() ? lastRequested_.load() : c) + step;
            answer = hasRoom(c) && hasRoom(lastRequested_) && Search(b, step, false, false) != -1;
        }
    }
    ReportNeighbour(forward ? Neighbour::Next : Neighbour::Previous, answer != 0);
    lock.unlock();
    cache = answer;
    return answer;
}

// Looks only at the marks and not at the files, so a missing file counts as playable until a
// search has probed it.
int PlaybackController::HasPlayableSongs(bool wait) {
    std::unique_lock lock(lock_, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return 0;
    }
    for (uint8_t mark : unavailable_) {
        if (!mark) return 1;
    }
    return 0;
}

void PlaybackController::OnMediaEnded() {
    if (!adapter_) return;
    // Read before anything is decided: a new list chosen meanwhile makes what follows stale.
    uint32_t queue = queueSerial_;
    adapter_->Stop();
    ClearCaches();
    // The answers are computed waiting for the lock: a busy lock must not make the end of
    // a song look like the end of the queue.
    if (AnswerHas(1, true) == 1 || repeat_) {
        Notify(kSongEndedGoOn, 0, &queue);
        return;
    }
    const int n = QueueCount();
    const bool hasPrevious = n != 1 && AnswerHas(-1, true) == 1;
    Notes notes;
    std::u16string firstPath;
    bool clear = false;
    {
        std::lock_guard lock(lock_);
        if (queueSerial_ != queue) return;  // a switch begun now would hold the new song
        if (n == 1) {
            if (Count() == 1 && Search(0, 1, false, false) != -1) {
                BeginSwitch();  // the control's loop mode restarts it; it stops paused
            } else {
                clear = true;
            }
        } else if (hasPrevious && Count() > 0) {
            BeginSwitch();
            if (shuffle_) {
                NewShufflePassLocked();
                shufflePos_ = 0;
                notes.push_back({kStartIndex, static_cast<uintptr_t>(order_.At(0))});
            } else {
                notes.push_back({kStartIndex, 0});
                notes.push_back({kSongChanged, 0});
                firstPath = std::u16string(queue_.At(0));
            }
        } else if (current_ >= 0 && current_ < Count() && Search(current_, 1, false, false) != -1) {
            BeginSwitch();
            notes.push_back({kStartIndex, static_cast<uintptr_t>(current_.load())});
        } else {
            clear = true;
        }
    }
    for (const Note& note : notes) {
        if (note.code == kSongChanged) {
            Notify(kSongChanged, 0, &firstPath);
        } else {
            Notify(note.code, note.parameter, &queue);
        }
    }
    if (clear) {
        ClearQueue();
        Notify(kQueueEnded);
    }
}

void PlaybackController::OnPlayerError(int32_t) {
    int failed = -1;
    std::u16string path;
    uint32_t queue;
    {
        std::lock_guard lock(lock_);
        queue = queueSerial_;
        const int n = Count();
        failed = current_;
        if (n <= 0 || failed < 0 || failed >= n) return;
        unavailable_[static_cast<std::size_t>(failed)] = 1;
        if (lastGood_ == failed) lastGood_ = -1;
        path = std::u16string(queue_.At(static_cast<std::size_t>(failed)));
    }
    Notify(kSongUnplayable, static_cast<uintptr_t>(failed), &path);
    const int moved = lastDirection_ == kDirectionPrevious ? Previous(false) : Next(false);
    const int good = lastGood_;
    if (moved == 0 && good >= 0) {
        BeginSwitch();
        Notify(kStartIndex, static_cast<uintptr_t>(good), &queue);
    }
}

}  // namespace melodeck
