#pragma once
// What the playback controller tells the published values of its state: the play modes,
// the volume it plays at, and whether skipping would find a song. Each report says how
// the state is now, whether or not it changed (the receiver decides what to write).
// A silent resume reports volume 0 until the volume comes back.
//
// Threads: on the thread that changed the state (the UI thread for the commands); the
// neighbour reports come with the controller's queue lock held, so a receiver must not
// call back into the controller.
namespace melodeck {

enum class PlayMode { Mute, Repeat, Shuffle };
enum class Neighbour { Next, Previous };

class PlaybackStateReport {
  public:
    virtual ~PlaybackStateReport() = default;
    virtual void OnPlayMode(PlayMode mode, bool on) = 0;
    virtual void OnVolume(int volume) = 0;
    // Whether a next (previous) song exists for the play mode.
    virtual void OnNeighbour(Neighbour neighbour, bool exists) = 0;
};

}  // namespace melodeck
