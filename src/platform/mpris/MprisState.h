#pragma once
// What the media-player service tells the desktop, as plain values: the properties of
// org.mpris.MediaPlayer2.Player that change while the program runs. The program fills
// one in and hands it to MprisStateSink::Publish; the service turns it into D-Bus values
// and signals what changed.
//
// Threads: plain values; any thread that owns them.
#include <cstdint>
#include <string>
#include <vector>

namespace melodeck {

enum class MprisPlayback { Stopped, Playing, Paused };
enum class MprisLoop { None, Track, Playlist };

// "mpris:trackid" while no song is current.
inline constexpr char kMprisNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

struct MprisMetadata {
    std::string trackId = kMprisNoTrack;  // a D-Bus object path
    int64_t lengthUs = 0;                 // 0: not known, left out
    // UTF-8 texts; an empty one is left out.
    std::string title;
    std::string album;
    std::string url;
    std::string artUrl;
    std::vector<std::string> artists;
    std::vector<std::string> genres;
    std::vector<std::string> composers;

    bool operator==(const MprisMetadata&) const = default;
};

struct MprisState {
    MprisPlayback playback = MprisPlayback::Stopped;
    MprisLoop loop = MprisLoop::None;
    bool shuffle = false;
    double volume = 0.0;     // 0..1
    int64_t positionUs = 0;  // at the moment of Publish; moves on by itself while playing
    MprisMetadata metadata;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    bool operator==(const MprisState&) const = default;
};

}  // namespace melodeck
