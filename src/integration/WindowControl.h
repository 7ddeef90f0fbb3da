#pragma once
// The program's window as outside commands reach it: its own dialogs, its activity,
// raising and closing it.
//
// Threads: the UI thread.

namespace melodeck {

class WindowControl {
  public:
    virtual ~WindowControl() = default;

    // Closes every dialog box of this program (run before each remote command).
    virtual void DismissOwnDialogs() = 0;
    virtual bool IsActive() = 0;
    // SetActive(on) of the player screen and the browser panel.
    virtual void SetPanelsActive(bool on) = 0;
    // Shows the window and brings it to the front.
    virtual void RaiseWindow() = 0;
    // A normal close, with saving.
    virtual void CloseProgram() = 0;
};

}  // namespace melodeck
