#pragma once
// What the library manager asks of the main window: the number of rows the browser list
// shows per page (to scroll to the playing song) and the switch to the player screen
// after a song was chosen.
//
// Threads: the main thread.
namespace melodeck {

class LibraryManagerHost {
  public:
    virtual ~LibraryManagerHost() = default;
    virtual int BrowserPageRows() = 0;
    virtual void ShowPlayerScreen() = 0;
};

}  // namespace melodeck
