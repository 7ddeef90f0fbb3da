#pragma once
// Who hears of phone calls: the main window (CallStateWatcher reports to it).
//
// Threads: called on the registry's notification thread; an implementation that
// touches the player or the windows brings the call onto the UI thread itself.
namespace melodeck {

class CallStateListener {
  public:
    virtual ~CallStateListener() = default;
    virtual void OnCallStarted() = 0;
    virtual void OnCallEnded() = 0;
};

}  // namespace melodeck
