/*
 * Each newly reported song gets its text built in OnSong, which shows it at once or starts the
 * cover timer. OnCover or OnCoverWaitOver, whichever comes first, ends that wait and calls Show.
 * While waiting_ and shown_ are both false, covers for the song are dropped.
 */
#include "integration/SongNotifier.h"

#include "integration/ActionScheduler.h"
#include "platform/text/Text.h"
#include "playback/SongInfoProvider.h"

namespace melodeck {

SongNotifier::SongNotifier(NotificationSink& sink, ActionScheduler& timers, SongInfoProvider& songs)
    : sink_(sink), timers_(timers), songs_(songs) {}

void SongNotifier::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) StopWaiting();
}

void SongNotifier::StopWaiting() {
    if (waiting_) timers_.KillTimer(kTimerSongNotice);
    waiting_ = false;
}

void SongNotifier::OnSong(const std::u16string& path, bool coverComing) {
    const bool first = !seenSong_;
    const bool same = seenSong_ && path == path_;
    // The song is remembered even when no notification follows, so reporting it again after the
    // focus is lost stays silent.
    seenSong_ = true;
    if (same) return;
    StopWaiting();
    shown_ = false;
    path_ = path;
    if (first || focused_ || !enabled_) return;
    SongInfo info;
    songs_.GetSongInfo(path, &info);  // none known: the file name alone
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
    // becomes the title.
    const std::u16string title =
        info.title.empty() ? path.substr(path.find_last_of(u'\\') + 1) : info.title;
    std::u16string body = info.artist;
    if (!body.empty() && !info.album.empty()) body += u'\n';
    body += info.album;
    notification_ = Notification{text::ToUtf8(title), text::ToUtf8(body), {}};
    if (!coverComing) {
        Show();
        return;
    }
    waiting_ = true;
    timers_.SetTimer(kTimerSongNotice, kCoverWaitMs);
}

void SongNotifier::OnCover(const std::u16string& path, const std::string& artPath) {
    if (path != path_ || (!waiting_ && !shown_)) return;
    // Read before StopWaiting clears waiting_.
    const bool late = !waiting_;
    StopWaiting();
    if (late && (artPath.empty() || artPath == notification_.imagePath)) return;
    notification_.imagePath = artPath;
    Show();
}

void SongNotifier::OnCoverWaitOver() {
    if (!waiting_) return;
    StopWaiting();
    Show();
}

// A window focused meanwhile has the song in front of the user.
void SongNotifier::Show() {
    if (focused_ || !enabled_) return;
    sink_.Show(notification_);
    shown_ = true;
}

}  // namespace melodeck
