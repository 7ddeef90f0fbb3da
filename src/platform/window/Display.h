#pragma once
// Where the screen bitmap is shown and where input comes from. Internal to the window
// system: SdlDisplay (an SDL2 window) and HeadlessDisplay (nothing shown).
//
// Threads: Wake from any thread; everything else on the UI thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Geometry.h"

namespace melodeck {

class Bitmap;
class WindowSystem;

inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;

class Display {
  public:
    virtual ~Display() = default;
    // What Open needs that is safe only while the process has one thread; Open does it
    // too when it has not been done.
    virtual void Prepare() {}
    // *scale: the desktop pixels per screen pixel asked for (0: the largest that fits the
    // desktop); on return, the scale the window opened at.
    virtual bool Open(Size screen, int* scale, const std::string& title, std::string* error) = 0;
    // Shows the screen; only the `changed` parts (screen pixels) differ from what was last
    // shown.
    virtual void Present(const Bitmap& screen, const std::vector<Rect>& changed) = 0;
    // The colour of the desktop window around the screen.
    virtual void SetBorderColour(Colour /*colour*/) {}
    // The screen turned or changed size.
    virtual void Resize(Size screen) = 0;
    // Blocks until an event is pending, Wake is called or `timeoutMs` passed (never with
    // kWaitForever).
    virtual void Wait(uint32_t timeoutMs) = 0;
    virtual void Wake() = 0;
    // Hands pending desktop events to the window system (InjectKey, InjectStylus, ...).
    virtual void Poll(WindowSystem& system) = 0;
    virtual void Minimize() {}
    virtual void Raise() {}
    virtual void SetWaitCursor(bool /*on*/) {}
    // Whether the sound of MessageBeep can go to an audio output.
    virtual bool HasAudio() const { return false; }
};

std::unique_ptr<Display> MakeHeadlessDisplay();
std::unique_ptr<Display> MakeSdlDisplay();

}  // namespace melodeck
