#pragma once
// What the library database asks of its owner (the library manager): mark browse views
// stale so they re-read, and have the player rebuild its playlist when a card went.
//
// Threads: called on the library worker (after scans and change batches) and on the
// main thread (change intake, card refresh); implementations must allow both.
namespace melodeck {

class LibraryHost {
  public:
    virtual ~LibraryHost() = default;
    virtual void MarkAllViewsStale() = 0;
    // The all-songs view (the root's first child) and its children only.
    virtual void MarkAllSongsViewsStale() = 0;
    virtual void ReloadPlayerPlaylist() = 0;
};

}  // namespace melodeck
