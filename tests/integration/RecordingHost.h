/*
 * Turns what the components ask of the main window into an ordered list of short strings, and
 * answers their questions from plain public fields. Nothing is carried out: a timer or an action
 * is only noted, and a test that wants it to happen calls the component's handler itself. Take
 * hands over the list and empties it, so tests also call it before a step to drop what the
 * preparation left. Questions leave no entry in the list.
 */
#pragma once
// The main window as the remote-control components see it, recording what they ask of
// it: calls as short strings ("dismiss", "playpause", "timer 4100 300", "kill 4103",
// "action 4123 0", ...), with library answers the test sets.
#include <mutex>
#include <string>
#include <vector>

#include "integration/RemoteControlHost.h"

namespace melodeck::test {

class RecordingHost : public RemoteControlHost {
  public:
    void DismissOwnDialogs() override { Log("dismiss"); }
    void RefreshPlayer() override { Log("refresh"); }
    void ShowPosition(int seconds) override { Log("show " + std::to_string(seconds)); }
    void PlayerPlayPause() override { Log("playpause"); }
    void PlayerStartFastForward() override { Log("fastforward"); }
    void PlayerStartRewind() override { Log("rewind"); }
    void PlayerEndScan() override { Log("endscan"); }
    void OpenMusicPortal() override { Log("portal"); }
    void SetInCall(bool on) override { Log(on ? "incall on" : "incall off"); }
    bool IsActive() override { return active; }
    void SetPanelsActive(bool on) override { Log(on ? "panels on" : "panels off"); }
    void RaiseWindow() override { Log("raise"); }
    void CloseProgram() override { Log("close"); }
    void SetTimer(uint32_t id, uint32_t periodMs) override {
        Log("timer " + std::to_string(id) + " " + std::to_string(periodMs));
    }
    void KillTimer(uint32_t id) override { Log("kill " + std::to_string(id)); }
    void PostAction(uint32_t action, intptr_t argument) override {
        Log("action " + std::to_string(action) + " " + std::to_string(argument));
    }
    // Lands in this list, apart from the "seek" calls that the fake control records.
    void SetPendingSeek(int seconds) override { Log("seek " + std::to_string(seconds)); }
    bool HasAnySongs() override { return songs; }
    bool IsLibraryBusy() override { return busy; }
    bool HasContentAtCurrentLevel() override { return content; }
    void PlayAll(int switchFlag) override { Log("playall " + std::to_string(switchFlag)); }
    void ReenterBrowser() override { Log("browser"); }

    std::vector<std::string> Take() {
        // Handing over and emptying happen under one lock, so a call logged from another thread
        // falls into this list or the next and is not lost.
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

    // By default the program is active and its idle library has songs. Tests change these fields
    // directly, and the lock does not cover them.
    bool active = true;
    bool songs = true;
    bool busy = false;
    bool content = true;

  private:
    void Log(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace melodeck::test
