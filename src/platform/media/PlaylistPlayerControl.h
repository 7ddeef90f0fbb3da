#pragma once
// The side of a media player control that every implementation shares: the current
// playlist and item, the next item, auto start and the modes, the play state it has
// reported, and the commands that only choose what to play (SetUrl, SetCurrentPlaylist,
// SetCurrentItem, SetNextItem, Play, Pause, Stop, Close). The engine comes in through
// the hooks below, which it implements; the GStreamer control and the scripted fake
// thereby follow one set of rules, which the contract tests hold them to.
//
// The next item: set by SetNextItem (also before the item it follows is selected: a
// selection keeps it), forgotten by a playlist, Stop and Close. When the current item ends the
// engine goes on with it (EndedLocked with it as the successor): MediaEnded is reported, then the
// item plays again from its start when the successor is the current item itself (Transitioning,
// Playing), or else the control settles in Stopped while the successor's sound goes on, until
// SetCurrentItem selects it and takes it over (Transitioning, MediaOpen, Playing, without a pause).
// Any other command ends the successor first and leaves the control as after a plain
// end.
//
// Threads: any thread (see MediaPlayerControl.h). mutex_ guards every field below and
// the engine state of the derived class; the hooks run with it held.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/media/MediaPlayerControl.h"

namespace melodeck {

class PlaylistPlayerControl : public MediaPlayerControl {
  public:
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
    bool SetCurrentItem(const MediaItemPtr& item) override;
    bool SetNextItem(const MediaItemPtr& item) override;
    bool SetAutoStart(bool on) override;
    bool SetMode(PlayerMode mode, bool on) override;

  protected:
    enum class Target { None, Open, Paused, Playing };
    // A report on its way to the handlers.
    struct Report {
        enum class Kind { OpenState, PlayState, Error, MediaError, DurationChange };
        Kind kind = Kind::PlayState;
        int32_t value = 0;
        MediaItemPtr item;        // MediaError only
        uint64_t generation = 0;  // of the item PlaylistOpenNoMedia was reported for
    };

    PlaylistPlayerControl();

    // ---- Hooks (mutex_ held). ----
    // Opens the newly selected current_ from its start; target_ says what to reach once
    // it is open.
    virtual void OpenSelectedLocked() = 0;
    // Lets go of the engine's item (stopped, nothing open); the generation moves on.
    virtual void ReleaseLocked() = 0;
    // Moves an open item towards target_, or loads a released one.
    virtual void PursueTargetLocked() = 0;
    // After the end: plays current_ again from its start. `seamless`: the engine already
    // does (the successor was the item itself).
    virtual void RestartLocked(bool seamless) = 0;
    // current_ became the successor that plays: report it open and reach target_.
    virtual void TakeOverLocked() = 0;
    // next_ changed; the engine prepares it (or forgets it when null).
    virtual void NextChangedLocked() {}
    // Queues a report for the control's event thread.
    virtual void PostLocked(Report report) = 0;
    // The generation of the engine's item (bumped by each load and release).
    virtual uint64_t GenerationLocked() const = 0;

    // ---- For the engine (mutex_ held). ----
    void ReportPlayLocked(ControlPlayState state);
    void SelectLocked(const MediaItemPtr& item);
    // The current item ended; the engine goes on with `successor` (null: none). After
    // the MediaEnded report has gone out, AfterEndLocked settles the control.
    void EndedLocked(const MediaItemPtr& successor);
    void AfterEndLocked();
    // Ends a successor that is not taken over; false when there was none.
    bool DropSuccessorLocked();
    // A report for a handler; a PlaylistOpenNoMedia of an older generation than
    // `generationNow` is stale (an item was selected after it) and not delivered.
    static void Deliver(const Report& report, uint64_t generationNow, MediaPlayerEvents* events);

    mutable std::mutex mutex_;
    std::shared_ptr<MediaPlaylist> playlist_;
    MediaItemPtr current_;
    MediaItemPtr next_;       // what follows current_ at its end (SetNextItem)
    MediaItemPtr successor_;  // plays after the end of current_, not yet taken over
    ControlPlayState playState_ = ControlPlayState::Undefined;
    Target target_ = Target::None;
    bool restartAfterEnd_ = false;
    bool failed_ = false;  // the current item failed; cleared when an item is selected
    bool autoStart_ = true;
    bool loop_ = false;
    bool shuffle_ = false;

  private:
    // Releases the engine's item and forgets the next and successor.
    void StopLocked();
};

}  // namespace melodeck
