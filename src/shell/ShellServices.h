#pragma once
// What the entry point hands the main window: the platform services it runs on and the
// makers of the parts that are not the shell's own. Tests hand in a headless window
// system on a manual clock, a fake media control and stand-in screens.
//
// Threads: set up on the UI thread before the main window is constructed.
#include <functional>
#include <memory>

#include <string>

#include "platform/media/MediaPlayerControl.h"

namespace melodeck {

class Mixer;
class ProcessStarter;
class SongInfoReader;
class WindowSystem;
class LanguageModule;

struct ShellServices {
    WindowSystem* windows = nullptr;
    // Empty: GStreamer.
    std::function<std::unique_ptr<MediaPlayerControl>()> controlFactory;
    // Null: the library's tag reader.
    SongInfoReader* reader = nullptr;
    // Null: the platform's mixer.
    std::function<std::unique_ptr<Mixer>()> mixer;
    // Null: the process-wide starter.
    ProcessStarter* starter = nullptr;
    // Null: the language module chosen from the environment in the program folder.
    std::function<std::unique_ptr<LanguageModule>()> language;
    // The headset buttons' message queue; empty: the user's "Avrcp10MsgQ".
    std::string avrcpQueue;
    // Shows a message box (tests catch them); empty: the toolkit's.
    std::function<void(WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption, uint32_t style)>
        messageBox;
    // The camera application's main window class (the hardware-conflict test).
    std::u16string cameraWindowClass = u"VelmorCameraMainWnd";
    // Watch the device and cards for file changes (off in tests that post changes).
    bool watchFiles = true;
};

}  // namespace melodeck
