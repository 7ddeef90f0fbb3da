#pragma once
// The media player control: decoding and audio output behind a small set of
// operations. The player adapter drives one instance for normal playback; the ringtone
// preview drives another.
//
// What callers rely on:
// - Positions and durations are seconds (double); a duration of 0 means the length has
//   not been determined yet. Volume is 0..100.
// - After SetCurrentPlaylist the current playlist holds the appended items in order;
//   SetCurrentItem with one of them selects it, and Play then plays it. The
//   PlaylistOpenNoMedia report of SetCurrentPlaylist is dropped when an item was
//   selected before it could be delivered. Another thread can still select one while
//   the report is being handled, so a receiver that acts on it must keep selections
//   out meanwhile and check that CurrentMedia() is still null.
// - Play, Pause and Stop report their effect later through PlayStateChange (on the
//   event thread), never from inside the call. PlayState() already answers the new
//   state (Transitioning right after SetCurrentItem, for example).
// - Order of reports for one item: Transitioning (9), MediaOpen (13), then Playing (3)
//   / Paused (2) as asked; a seek while playing reports Buffering (6) and Playing again
//   once the new position plays; the end reports MediaEnded (8).
// - After MediaEnded the control does not move to another item by itself. With "loop"
//   mode on and a playlist of exactly one item, that item plays again from its start;
//   otherwise the control settles in Stopped (1). Stop while the end is being reported
//   has nothing left to stop and changes nothing.
// - Gapless: with a next item set (SetNextItem), the end goes on into it without a pause
//   in the sound. MediaEnded is reported as ever; when the next item is the current one
//   it then plays again from its start (Transitioning, Playing), otherwise the control
//   settles in Stopped while the next item's sound goes on, and SetCurrentItem with that
//   item takes it over: Transitioning, MediaOpen, Playing, as for any selection, but
//   from where its sound is. Any other command (Play, Pause, Stop, a seek, another
//   item, a playlist, Close) first ends that sound, as if the end had been plain. A
//   next item that cannot be played makes the end a plain one; the error is reported
//   when it is selected. The next item may be set before the item it follows is
//   selected (the engine may want it as soon as it opens that one): a selection keeps
//   it; a playlist, Stop and Close forget it.
// - Errors (missing, unreadable or undecodable file, no audio output) stop the control
//   and are reported once per item: Error, MediaError, then Stopped. Play and Pause then
//   do nothing (false) until an item is selected again.
// - "shuffle" mode is kept but has no effect: the control never picks items itself.
//
// Threads: every operation may be called from any thread, also from inside an event
// handler. The control must not be destroyed from its own event thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/MediaItem.h"
#include "platform/media/MediaPlayerEvents.h"
#include "platform/media/MediaPlaylist.h"

namespace melodeck {

enum class PlayerMode { Loop, Shuffle };

class MediaPlayerControl {
  public:
    virtual ~MediaPlayerControl() = default;

    // Core.
    // Replaces the playlist by the one file and selects it; plays it when auto start is on.
    virtual bool SetUrl(std::u16string_view path) = 0;
    virtual ControlPlayState PlayState() = 0;
    virtual MediaItemPtr CurrentMedia() = 0;
    virtual std::shared_ptr<MediaPlaylist> CurrentPlaylist() = 0;
    // Stops, makes `playlist` current (reports PlaylistOpenNoMedia) and, with auto start
    // on, plays its first item.
    virtual bool SetCurrentPlaylist(std::shared_ptr<MediaPlaylist> playlist) = 0;
    // Stops and releases the current item.
    virtual bool Close() = 0;
    // A new item for a device path (not yet in any playlist).
    virtual MediaItemPtr NewMedia(std::u16string_view path) = 0;

    // Controls.
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
    virtual bool Pause() = 0;
    virtual bool CurrentPosition(double* seconds) = 0;
    virtual bool SetCurrentPosition(double seconds) = 0;
    // Selects an item of the current playlist; keeps playing when the control played.
    virtual bool SetCurrentItem(const MediaItemPtr& item) = 0;
    // The item of the current playlist that follows the current one when it ends (null:
    // none, the end is plain). False for an item of another playlist.
    virtual bool SetNextItem(const MediaItemPtr& item) = 0;

    // Settings.
    virtual bool SetAutoStart(bool on) = 0;
    virtual bool SetMute(bool on) = 0;
    virtual bool SetVolume(int volume) = 0;
    virtual bool SetMode(PlayerMode mode, bool on) = 0;
    // The ReplayGain of `item`, kept with it: its stream starts with it, and when it is
    // the item playing, the change applies at once. Beneath the volume, which it leaves
    // as it is.
    virtual bool SetReplayGain(const MediaItemPtr& item, const StreamGain& gain) = 0;

    // Event registration; Advise returns a nonzero cookie. After Unadvise returns, the
    // handler is not called again and no call to it is still running (unless Unadvise
    // runs inside that very call).
    virtual uint32_t Advise(MediaPlayerEvents* events) = 0;
    virtual bool Unadvise(uint32_t cookie) = 0;
};

}  // namespace melodeck
