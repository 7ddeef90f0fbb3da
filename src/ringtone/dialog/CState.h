#pragma once
// The base of the trim dialog's three states (play, mark in, mark out): each gives the
// action key (Enter), Left and Right and the state timer their meaning. The press value
// is 1 for a fresh press or a release and 2 or more for auto-repeat; the states act only
// on 1.
//
// Threads: the dialog's (UI) thread.
#include "ringtone/dialog/TrimStateHost.h"

namespace melodeck {

class CState {
  public:
    explicit CState(const TrimStateParts& parts) : parts_(parts) {}
    virtual ~CState() = default;
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    virtual void Reset() = 0;
    virtual void OnActionKey(bool keyDown, int press) = 0;
    virtual void OnLeftKey(bool keyDown, int press) = 0;
    virtual void OnRightKey(bool keyDown, int press) = 0;
    virtual void OnTimer() = 0;

    // Starts (or restarts) the state timer.
    void StartTimer(uint32_t periodMs) { parts_.host->SetStateTimer(periodMs); }
    bool IsHandlingKeyDown() const { return m_bHandlingKeyDown; }

  protected:
    void KillTimer() { parts_.host->KillStateTimer(); }
    CBmpSlider& Slider() const { return *parts_.slider; }
    CBmpSelection& Items() const { return *parts_.items; }
    TrimPreviewPlayer& Preview() const { return *parts_.preview; }
    TrimStateHost& Host() const { return *parts_.host; }

    bool m_bHandlingKeyDown = false;  // a key is held and being handled

  private:
    TrimStateParts parts_;
};

}  // namespace melodeck
