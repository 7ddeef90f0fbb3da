#pragma once
// The player as the desktop's media-player service shows it (platform/mpris): the
// controller's state becomes the service's properties, and the desktop's requests
// become the program's own commands. Each request takes the path its twin among the
// external commands takes: Play, Pause, Stop, Next, Previous, Volume, Shuffle,
// LoopStatus and Quit are the "command" values 1, 3, 4, 5, 7, 13, 10, 11 and 12
// (ExternalCommands::Run); PlayPause, and Play while nothing playable is queued, is the
// "Play Pause" message (so everything plays); Seek and SetPosition seek the way the
// player screen's position bar does; Raise brings the window to the front.
//   Volume: the client's value clamped to 0..1 (not a number: ignored), in steps of 1/100.
//   Seek: by the offset from the current position; before the start goes to 0, past the
//   end goes on as Next.
//   SetPosition: only for the current track id and a position inside the song.
//   LoopStatus: Track and Playlist both turn repeat on (the player repeats the queue).
// Published: PlaybackStatus, Metadata (the song's tags, the file name when it has no
// title, its file's URL, its cover: the image file the cover worker gives for it,
// SetCoverArt, else an image in its folder), Volume (0 while muted),
// Shuffle, LoopStatus, CanGoNext/CanGoPrevious (the "available" bits), CanPlay,
// CanPause, CanSeek and Position. Track ids are
// /org/mpris/MediaPlayer2/melodeck/track/N with N new whenever the current song
// changes. A jump of the position that the time passed does not explain (a seek, a
// restart, a scan) is signalled as Seeked.
//
// Threads: Submit on any thread (the service's); everything else on the UI thread.
// mutex_ guards waiting_.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mpris/MprisCall.h"
#include "platform/mpris/MprisStateSink.h"

namespace melodeck {

class Clock;
class DeviceFileSystem;
class ExternalCommands;
class InformationValues;
class PlaybackController;
class RemoteControlHost;
class RemoteMessages;

// Requests that may wait for the UI thread before more are refused, and how many one
// turn of the UI thread's loop carries out (a flood must not hold the window up).
inline constexpr std::size_t kMprisMaxWaiting = 4096;
inline constexpr std::size_t kMprisCallsPerTurn = 16;

class MprisBridge {
  public:
    MprisBridge(PlaybackController& controller, RemoteControlHost& host, ExternalCommands& commands,
                RemoteMessages& remote, const InformationValues& values,
                const DeviceFileSystem& files, Clock& clock, MprisStateSink& sink);

    // Queues a request and, when it is the first waiting, posts kActionMprisCalls.
    // False when kMprisMaxWaiting wait already.
    bool Submit(const MprisCall& call);
    // kActionMprisCalls: carries out the oldest waiting requests in order (at most
    // kMprisCallsPerTurn, posting the action again for the rest), then publishes.
    void RunSubmitted();
    void Run(const MprisCall& call);

    // A report of the controller (on the UI thread): a new song is read again.
    void OnControllerEvent(uint32_t code);
    // Publishes the state now.
    void Refresh();
    // The image file of a song's cover (a host path; empty: none besides the folder's):
    // published as its art when it is the current song, now or once it becomes current.
    void SetCoverArt(const std::u16string& path, const std::string& artPath);

    // The state as it is now (what Refresh publishes).
    MprisState Current();

  private:
    // The song's tags, URL and cover; no track id, no length.
    MprisMetadata ReadSong(const std::u16string& path) const;
    void SeekTo(int64_t positionUs);
    void Publish(const MprisState& state);

    PlaybackController& controller_;
    RemoteControlHost& host_;
    ExternalCommands& commands_;
    RemoteMessages& remote_;
    const InformationValues& values_;
    const DeviceFileSystem& files_;
    Clock& clock_;
    MprisStateSink& sink_;

    std::mutex mutex_;
    std::deque<MprisCall> waiting_;  // guarded by mutex_

    // The current song as last read.
    std::u16string songPath_;
    int songIndex_ = -1;
    bool songStale_ = true;
    uint64_t trackSerial_ = 0;
    std::u16string coverPath_;  // the song of coverArt_
    std::string coverArt_;
    MprisMetadata song_;  // without the length
    // The last published state and when it was published (for the jumps).
    MprisState last_;
    uint32_t lastTick_ = 0;
    bool published_ = false;
};

}  // namespace melodeck
