#pragma once
// The library as the remote paths see it: whether there is anything to play, and
// play-all with the browser that shows it.
//
// Threads: the UI thread.

namespace melodeck {

class LibraryControl {
  public:
    virtual ~LibraryControl() = default;

    virtual bool HasAnySongs() = 0;  // the list of all songs is not empty
    virtual bool IsLibraryBusy() = 0;
    // The library has songs and the current browse level has rows.
    virtual bool HasContentAtCurrentLevel() = 0;
    // Play all songs; switchFlag 0 leaves the first one paused, 1 plays it.
    virtual void PlayAll(int switchFlag) = 0;
    // Re-enter the browser view (mode 0).
    virtual void ReenterBrowser() = 0;
};

}  // namespace melodeck
