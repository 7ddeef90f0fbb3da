#pragma once
// What the skin choice needs of the skin holder: load the skin at start-up and switch to
// the other file when the screen turns. The holder owns the loaded skins; the skin choice
// owns the holder. The real holder (the screens' skin) also reports "skin changed" (code 1)
// through its EventSource with five listener slots, which Events() gives to the main
// window; a holder without listeners returns null.
//
// Threads: the UI thread.
#include <string>

namespace melodeck {

class EventSource;

class SkinHolder {
  public:
    virtual ~SkinHolder() = default;
    // Start-up: only when no skin is current, parse the file and make it current.
    // Nonzero on success; on failure there is no current skin.
    virtual int LoadSkin(const std::u16string& skinFilePath) = 0;
    // Orientation change: make the skin of this path current, parsing it only when it
    // was not loaded before. Nonzero on success; on failure the current skin stays.
    virtual int SwitchSkin(const std::u16string& skinFilePath) = 0;
    virtual EventSource* Events() { return nullptr; }
};

}  // namespace melodeck
