#pragma once
// What the entry point hands the main window: the platform services it runs on and the
// makers of the parts that are not the shell's own. Tests hand in a headless window
// system on a manual clock, a fake media control and stand-in screens.
//
// Threads: set up on the UI thread before the main window is constructed.
#include <functional>
#include <memory>

#include <string>

#include "platform/media/MediaPlayerFactory.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

class Clock;
class DeviceFileSystem;
class Mixer;
class ProcessStarter;
class Registry;
class SongInfoReader;
class WindowSystem;
class LanguageModule;
class MprisService;
class NotificationSink;
class Skin;

struct ShellServices {
    // The platform services, made by the entry point (or a test); none may be null, and
    // each outlives the main window.
    WindowSystem* windows = nullptr;
    const DeviceFileSystem* files = nullptr;
    Registry* registry = nullptr;
    ProcessStarter* starter = nullptr;
    // The clock of the library's worker, the playback controller and the headset reader
    // (the window system's timers run on the window system's own).
    Clock* clock = nullptr;
    // The player control the controller creates: GStreamer over the files in the program,
    // a fake in tests.
    MediaPlayerFactory media;
    // Null: the library's tag reader.
    SongInfoReader* reader = nullptr;
    // Null: the platform's mixer.
    std::function<std::unique_ptr<Mixer>()> mixer;
    // Null: the language module chosen from the environment in the program folder.
    std::function<std::unique_ptr<LanguageModule>()> language;
    // Null: the settings parse their skin. Else the skin of this path read ahead in this
    // language, or null.
    std::function<std::unique_ptr<Skin>(const std::u16string& path, uint16_t languageId)> skin;
    // The headset buttons' message queue; empty: the user's "Avrcp10MsgQ".
    std::string avrcpQueue;
    // Shows a message box (tests catch them); empty: the toolkit's.
    std::function<void(WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption, uint32_t style)>
        messageBox;
    // The camera application's main window class (the hardware-conflict test).
    std::u16string cameraWindowClass = u"VelmorCameraMainWnd";
    // The desktop's media-player service; null: none (tests).
    MprisService* mpris = nullptr;
    // The desktop's notification service; null: none (tests).
    NotificationSink* notifications = nullptr;
    // Where pictures embedded in songs are written out for the desktop (the media-player
    // service's art); empty: they are not.
    std::string coverArtFolder;
    // Watch the device and cards for file changes (off in tests that post changes).
    bool watchFiles = true;
};

}  // namespace melodeck
