#pragma once
// The main window's components that other parts of the program provide: the Bluetooth
// remote reader, the phone-call watcher and the audio-focus client. The shell owns them
// and calls only what start-up, activation and shut-down need; each is made by a maker
// in ShellServices, and a missing maker means the component is absent (a reader that
// never reports, no call watching, audio focus disabled).
//
// Threads: made and destroyed on the UI thread. The reader reports on its own thread
// and the watcher on the registry's notification thread, through the listeners given.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/window/WindowSystem.h"
#include "core/EventSource.h"

namespace melodeck {

// The Bluetooth remote: an event source whose codes are remote operations. Its thread
// starts when it is made, before the main window exists.
class AvrcpReader : public EventSource {
  public:
    AvrcpReader() : EventSource(1) {}
};

// Told when a phone call begins and ends.
class CallStateListener {
  public:
    virtual ~CallStateListener() = default;
    virtual void OnCallStarted() = 0;
    virtual void OnCallEnded() = 0;
};

class CallStateWatcher {
  public:
    virtual ~CallStateWatcher() = default;
};

class AudioFocusClient {
  public:
    virtual ~AudioFocusClient() = default;
    virtual bool IsEnabled() const = 0;
    // A program with a higher audio priority runs: this one must not start.
    virtual bool HigherPriorityExists() = 0;
    // The audio hardware is taken by another application context.
    virtual bool HardwareConflict() = 0;
    // Shut-down: the audio is given back.
    virtual void FinishRelease() = 0;
};

struct ShellComponentMakers {
    std::function<std::unique_ptr<AvrcpReader>()> avrcpReader;
    // Null from the maker: watching failed (start-up goes on).
    std::function<std::unique_ptr<CallStateWatcher>(CallStateListener*)> callStateWatcher;
    // Null from the maker: start-up fails.
    std::function<std::unique_ptr<AudioFocusClient>(WindowHandle)> audioFocusClient;
};

}  // namespace melodeck
