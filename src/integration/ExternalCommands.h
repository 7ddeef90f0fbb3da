#pragma once
// The "command" value other programs write to drive the player. The main window asks
// the registry to post message 0x401 whenever the value changes and hands the new value
// here (only while it has a current work view). Each change first dismisses the
// program's dialogs (also the program's own resets). A value whose low 16 bits are 0
// does nothing more; otherwise the command is consumed ("command" := sequence << 16,
// the sequence moves on) and carried out:
//   1 Play, 2 play everything as soon as the library has songs (timer 4098; the first
//   song plays), 3 Pause, 4 Stop, 5 NextSong (only when a next track exists),
//   6 SkipNext, 7 PreviousSong and 8 SkipPrevious (past 3 seconds: restart the track;
//   then "position" 0), 9 mute, 10 shuffle, 11 repeat ("command_value" nonzero = on),
//   12 close, 13 volume := "command_value" (refused above 100), 14 music portal,
//   15/16 panels active/inactive while the window is active; other codes nothing.
// A command that arrives while one is handled (a dialog pumping messages) is dropped.
//
// Threads: the UI thread.
#include <cstdint>

namespace melodeck {

class InformationValues;
class PlaybackController;
class RemoteControlHost;
class StatePublisher;

class ExternalCommands {
  public:
    ExternalCommands(PlaybackController& controller, RemoteControlHost& host,
                     InformationValues& values, StatePublisher& publisher);

    // Message 0x401 with the new "command" value.
    void OnCommandChanged(uint32_t command);
    // A command from inside the program (the desktop's media-player service): dismisses
    // the dialogs and carries out `code` with `argument` as a changed "command" value
    // would, leaving "command" alone; dropped while a command is handled.
    void Run(uint32_t code, uint32_t argument);
    // Timer 4098 (after command 2).
    void OnPlayAllPreparedTimer();

  private:
    void Execute(uint32_t code, uint32_t argument);

    PlaybackController& controller_;
    RemoteControlHost& host_;
    InformationValues& values_;
    StatePublisher& publisher_;
    bool busy_ = false;
};

}  // namespace melodeck
