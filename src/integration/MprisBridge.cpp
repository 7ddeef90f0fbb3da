/*
 * Turns requests of the media-player service into the player's own commands and publishes the
 * player's state in return. Submit queues a request and RunSubmitted takes them in batches, passes
 * each to Run and refreshes once at the end. Current builds a snapshot from the controller, the
 * published bits and a cached song. Publish remembers that snapshot with its time, which lets
 * Refresh tell a jump from normal playing.
 */
#include "integration/MprisBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "integration/ExternalCommands.h"
#include "integration/InformationValues.h"
#include "integration/RemoteControlHost.h"
#include "integration/RemoteMessages.h"
#include "mediainfo/PictureFinder.h"
#include "mediainfo/SongInfo.h"
#include "platform/clock/Clock.h"
#include "platform/mpris/MprisService.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck {
namespace {

// The "command" values the requests share with other programs.
constexpr uint32_t kCommandPlay = 1;
constexpr uint32_t kCommandPause = 3;
constexpr uint32_t kCommandStop = 4;
constexpr uint32_t kCommandNextSong = 5;
constexpr uint32_t kCommandPreviousSong = 7;
constexpr uint32_t kCommandShuffle = 10;
constexpr uint32_t kCommandRepeat = 11;
constexpr uint32_t kCommandClose = 12;
constexpr uint32_t kCommandVolume = 13;

// More than the position timer's period and a scheduling delay can explain.
constexpr int64_t kJumpUs = 1'500'000;

// Negative, zero and NaN times all become 0; 1.5 seconds becomes 1500000.
int64_t Microseconds(double seconds) {
    return seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1e6)) : 0;
}

std::string Utf8(const std::u16string& text) {
    return text::ToUtf8(text);
}

std::vector<std::string> OneOrNone(const std::u16string& text) {
    if (text.empty()) return {};
    return {Utf8(text)};
}

}  // namespace

MprisBridge::MprisBridge(PlaybackController& controller, RemoteControlHost& host,
                         ExternalCommands& commands, RemoteMessages& remote,
                         const InformationValues& values, const DeviceFileSystem& files,
                         Clock& clock, MprisStateSink& sink)
    : controller_(controller),
      host_(host),
      commands_(commands),
      remote_(remote),
      values_(values),
      files_(files),
      clock_(clock),
      sink_(sink) {}

bool MprisBridge::Submit(const MprisCall& call) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_.size() >= kMprisMaxWaiting) return false;
        waiting_.push_back(call);
        // Only the request that finds the queue empty posts the action. Later ones are covered by
        // that action, or by the one RunSubmitted posts when it leaves a rest.
        if (waiting_.size() > 1) return true;
    }
    host_.PostAction(kActionMprisCalls, 0);
    return true;
}

void MprisBridge::RunSubmitted() {
    std::vector<MprisCall> calls;
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        // At most kMprisCallsPerTurn requests are taken, in order of arrival. They are copied out
        // so that they run without the lock, and Submit need not wait for a slow command.
        const auto end = waiting_.begin() +
                         static_cast<std::ptrdiff_t>(std::min(waiting_.size(), kMprisCallsPerTurn));
        calls.assign(waiting_.begin(), end);
        waiting_.erase(waiting_.begin(), end);
        more = !waiting_.empty();
    }
    // The rest after what the window has waiting meanwhile (input, painting).
    if (more) host_.PostAction(kActionMprisCalls, 0);
    for (const MprisCall& call : calls) Run(call);
    Refresh();
}

void MprisBridge::Run(const MprisCall& call) {
    using Kind = MprisCall::Kind;
    switch (call.kind) {
        case Kind::Raise:
            host_.RaiseWindow();
            break;
        case Kind::Quit:
            commands_.Run(kCommandClose, 0);
            break;
        case Kind::Play:
            // Play must not toggle: the fallback below is a play/pause message, which could pause
            // a song that is already playing.
            if (controller_.GetPlayState() == PlayState::Playing) break;
            if (controller_.HasPlayableSongs(true)) {
                commands_.Run(kCommandPlay, 0);
            } else {
                remote_.Handle(RemoteMessage::PlayPause);
            }
            break;
        case Kind::Pause:
            if (controller_.GetPlayState() == PlayState::Playing) commands_.Run(kCommandPause, 0);
            break;
        case Kind::PlayPause:
            remote_.Handle(RemoteMessage::PlayPause);
            break;
        case Kind::Stop:
            commands_.Run(kCommandStop, 0);
            break;
        case Kind::Next:
            commands_.Run(kCommandNextSong, 0);
            break;
        case Kind::Previous:
            commands_.Run(kCommandPreviousSong, 0);
            break;
        case Kind::Seek: {
            const MprisState now = Current();
            if (!now.canSeek) break;
            // (Compared before adding: a client's offset may be as large as int64 goes.)
            if (call.microseconds > now.metadata.lengthUs - now.positionUs) {
                commands_.Run(kCommandNextSong, 0);
            } else {
                SeekTo(std::max<int64_t>(now.positionUs + call.microseconds, 0));
            }
            break;
        }
        case Kind::SetPosition: {
            const MprisState now = Current();
            // Current has just renewed the track id if the song changed, so a request meant for
            // the previous song no longer matches and is dropped.
            if (!now.canSeek || call.trackId != now.metadata.trackId) break;
            if (call.microseconds < 0 || call.microseconds > now.metadata.lengthUs) break;
            SeekTo(call.microseconds);
            break;
        }
        case Kind::SetVolume:
            // NaN would pass through the clamp and has no meaningful integer value. Other volumes
            // are limited first: 0.5 gives 50 and 1.7 gives 100.
            if (std::isnan(call.volume)) break;
            commands_.Run(
                kCommandVolume,
                static_cast<uint32_t>(std::lround(std::clamp(call.volume, 0.0, 1.0) * 100)));
            break;
        case Kind::SetShuffle:
            commands_.Run(kCommandShuffle, call.on ? 1 : 0);
            break;
        case Kind::SetLoop:
            // The player has a single repeat flag, so every loop kind except None turns it on, and
            // Current reports it back as Playlist.
            commands_.Run(kCommandRepeat, call.loop != MprisLoop::None ? 1 : 0);
            break;
    }
}

void MprisBridge::SeekTo(int64_t positionUs) {
    host_.DismissOwnDialogs();
    const double seconds = static_cast<double>(positionUs) / 1e6;
    // A refused seek publishes nothing, so clients keep the position they had.
    if (!controller_.Seek(seconds)) return;
    host_.ShowPosition(static_cast<int>(seconds));
    // The control may not report the new position until the seek is done.
    MprisState state = Current();
    state.positionUs = positionUs;
    // This also makes the target the base of the jump test in Refresh, which then measures from
    // the new position and not from the old one.
    Publish(state);
    sink_.EmitSeeked(positionUs);
}

void MprisBridge::OnControllerEvent(uint32_t code) {
    // Only marks the cached song; the tags are read again by Current within the Refresh that
    // follows.
    if (code == playback::kSongChanged || code == playback::kMediaOpened) songStale_ = true;
    Refresh();
}

void MprisBridge::Refresh() {
    const MprisState state = Current();
    const uint32_t now = clock_.TickCount();
    // Positions are compared only within one track. The first snapshot has nothing to compare
    // with, and a new song starting at 0 is not a seek.
    if (published_ && state.metadata.trackId == last_.metadata.trackId &&
        state.metadata.trackId != kMprisNoTrack) {
        int64_t expected = last_.positionUs;
        if (last_.playback == MprisPlayback::Playing) {
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
            // 0x100 is 512 ms. If the last position was 10 s and 1000 ms passed, 11 s is expected;
            // 11.2 s is accepted and 30 s is reported as a seek.
            expected += static_cast<int64_t>(now - lastTick_) * 1000;
        }
        if (std::llabs(state.positionUs - expected) > kJumpUs) sink_.EmitSeeked(state.positionUs);
    }
    Publish(state);
}

void MprisBridge::Publish(const MprisState& state) {
    last_ = state;
    lastTick_ = clock_.TickCount();
    published_ = true;
    sink_.Publish(state);
}

// Fills in what belongs to the file itself. The track id and the length are left for Current to
// add.
MprisMetadata MprisBridge::ReadSong(const std::u16string& path) const {
    MprisMetadata song;
    SongInfo info;
    // A failed read leaves empty fields, so the title falls back to the file name.
    if (!controller_.GetSongInfo(path, &info)) info.Clear();
    const std::size_t slash = path.find_last_of(u'\\');
    const std::size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    if (info.title.empty()) {
        const std::size_t dot = path.find_last_of(u'.');
        // The dot counts only within the file name: "\Music\song.mp3" gives "song", but for
        // "\a.b\song" the last dot lies before the name and "song" is kept whole.
        info.title = path.substr(
            start, dot == std::u16string::npos || dot < start ? std::u16string::npos : dot - start);
    }
    song.title = Utf8(info.title);
    song.album = Utf8(info.album);
    song.artists = OneOrNone(info.artist);
    song.genres = OneOrNone(info.genre);
    song.composers = OneOrNone(info.composer);
    std::string host;
    if (files_.ToHostPath(path, &host)) song.url = MprisFileUri(host);
    // Cover art handed in for this very path wins over a picture found in the song's folder.
    if (path == coverPath_ && !coverArt_.empty()) {
        song.artUrl = MprisFileUri(coverArt_);
    } else if (const std::u16string image = FindFolderPicture(files_, path);
               !image.empty() && files_.ToHostPath(image, &host)) {
        song.artUrl = MprisFileUri(host);
    }
    return song;
}

void MprisBridge::SetCoverArt(const std::u16string& path, const std::string& artPath) {
    coverPath_ = path;
    coverArt_ = artPath;
    // Art for another song is kept but not published; ReadSong uses it if that path is read while
    // it is still the stored one.
    if (path != songPath_) return;
    songStale_ = true;
    Refresh();
}

// Besides building the snapshot this renews the cached song, so track ids advance here, whichever
// caller notices the change first.
MprisState MprisBridge::Current() {
    MprisState state;
    switch (controller_.GetPlayState()) {
        case PlayState::Playing:
            state.playback = MprisPlayback::Playing;
            break;
        case PlayState::Paused:
            state.playback = MprisPlayback::Paused;
            break;
        case PlayState::Stopped:
            state.playback = MprisPlayback::Stopped;
            break;
    }
    state.loop = controller_.GetRepeat() ? MprisLoop::Playlist : MprisLoop::None;
    state.shuffle = controller_.GetShuffle();
    // Mute is shown as volume 0, otherwise 70 becomes 0.7.
    state.volume = controller_.GetMute() ? 0.0 : controller_.GetVolume() / 100.0;
    // Asking brings the published bits up to date (a busy controller leaves them).
    controller_.HasNext();
    controller_.HasPrevious();
    const uint32_t available = values_.Available();
    state.canGoNext = (available & kAvailableNext) != 0;
    state.canGoPrevious = (available & kAvailablePrevious) != 0;

    std::u16string path;
    const bool hasSong = controller_.GetCurrentPath(&path) != 0;
    state.canPlay = hasSong || host_.HasAnySongs();
    // Without a song the result is stopped with no song data, whatever play state the controller
    // gave; canPlay may still be true because the library has songs.
    if (!hasSong) {
        state.playback = MprisPlayback::Stopped;
        return state;
    }
    const int index = controller_.GetCurrentIndex();
    // The index is compared too, so the same file queued twice in a row counts as two tracks with
    // different ids.
    const bool newSong = path != songPath_ || index != songIndex_;
    if (newSong || songStale_) {
        // Read again on the controller's reports too: the tags may have come meanwhile.
        const std::string trackId =
            newSong ? "/org/mpris/MediaPlayer2/melodeck/track/" + std::to_string(++trackSerial_)
                    : song_.trackId;
        song_ = ReadSong(path);
        song_.trackId = trackId;
        songPath_ = path;
        songIndex_ = index;
        songStale_ = false;
    }
    state.metadata = song_;
    state.metadata.lengthUs = Microseconds(controller_.MediaLength());
    state.positionUs = Microseconds(controller_.GetPosition());
    // A length of 0 means it is unknown, and limiting to it would pin the position at 0.
    if (state.metadata.lengthUs > 0) {
        state.positionUs = std::min(state.positionUs, state.metadata.lengthUs);
    }
    state.canPause = true;
    state.canSeek = state.metadata.lengthUs > 0;
    return state;
}

}  // namespace melodeck
