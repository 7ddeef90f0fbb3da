#pragma once
// A desktop notification when the current song changes while the main window is not
// focused: the song's title (its file name when it has none) over its artist and album,
// with its cover. Each one replaces the one before (NotificationSink).
//
// None for the first song the controller reports (the queue restored at start-up, or
// the first choice, made in the window), none for a song that follows itself (repeat
// of a one-song queue), none while turned off. When the song's cover is on its way (the
// player screen asks the cover cache for it), the notification waits for it at most
// kCoverWaitMs (timer kTimerSongNotice), and a cover that comes later still is shown
// in a notification that replaces the one without it.
//
// Threads: the UI thread.
#include <cstdint>
#include <string>

#include "integration/MainWindowIds.h"
#include "platform/notification/NotificationSink.h"

namespace melodeck {

class ActionScheduler;
class SongInfoProvider;

class SongNotifier {
  public:
    static constexpr uint32_t kCoverWaitMs = 400;

    // `sink`, `timers` and `songs` (the song's tags: the library) must outlive the
    // notifier.
    SongNotifier(NotificationSink& sink, ActionScheduler& timers, SongInfoProvider& songs);

    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled_; }
    // The main window was activated (true) or lost the desktop's focus (false).
    void SetFocused(bool focused) { focused_ = focused; }

    // The current song is now the one at `path`; `coverComing`: OnCover follows for it.
    void OnSong(const std::u16string& path, bool coverComing);
    // The cover of the song at `path` is known: `artPath` is its image file (empty: none).
    void OnCover(const std::u16string& path, const std::string& artPath);
    // kTimerSongNotice: the cover took too long; the notification goes without it.
    void OnCoverWaitOver();

  private:
    void StopWaiting();
    void Show();

    NotificationSink& sink_;
    ActionScheduler& timers_;
    SongInfoProvider& songs_;
    bool enabled_ = true;
    bool focused_ = true;
    bool seenSong_ = false;
    std::u16string path_;  // the song reported last
    // The notification of path_: waiting for its cover, or shown.
    Notification notification_;
    bool waiting_ = false;
    bool shown_ = false;
};

}  // namespace melodeck
