#pragma once
// The program's parts that live from start-up to shut-down behind the main window: the
// texts, the settings with the skin holder, the library manager with its playback
// controller, the published values, the headset reader and the integration components
// (state publisher, command paths, headset buttons, Bluetooth route, call pause, call
// watcher, audio focus, the desktop's media-player service, the song notifications
// with their setting). It builds them and tears
// them down in their fixed orders; the main window builds its own parts (menu bar,
// panels, work views) between the steps and routes its messages to these parts.
//
// Start: the constructor (headset reader, published values), Open (step 1 of the
// window's create), ReadBluetoothState (13), WatchCallsAndFocus (14-15), StartMpris
// (16); StartAudio at the first activation. Close: Save (OnClose), Stop and
// PublishExit (OnDestroy), the destructor (the library, the audio focus, the settings
// saved once more unless abandoned, the headset reader).
//
// Threads: the UI thread, except the accessors of the parts, which follow the parts'
// own rules.
#include <memory>
#include <string>

#include "integration/InformationValues.h"
#include "shell/ShellServices.h"

namespace melodeck {

class AudioFocusClient;
class AvrcpReader;
class BluetoothRoute;
class CallPause;
class CallStateListener;
class CallStateWatcher;
class EventListener;
class ExternalCommands;
class HeadsetButtons;
class LanguageModule;
class LibraryManager;
class LibraryManagerHost;
class MprisBridge;
class PlaybackController;
class RemoteControlHost;
class RemoteMessages;
class ScreenSkinHolder;
class Settings;
class SkinChoice;
class SoundEffects;
class StringTable;
class SongNotifier;
class StatePublisher;
class WindowSystem;
namespace playback {
class ControllerAnswers;
}

class Program {
  public:
    // The main window's roles that the parts report to and call back.
    struct Hosts {
        RemoteControlHost& control;
        LibraryManagerHost& library;
        EventListener& listener;  // of the library manager
    };
    // Why the audio could not be had at the first activation.
    enum class AudioStart { Started, HigherPriority, HardwareConflict, NoPlayer };

    // `services` outlives the program. The headset reader's thread starts here.
    explicit Program(const ShellServices& services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The texts, the settings, the library manager and the integration components, the
    // published start values and the remote-control message ids. False with the reason
    // for the user in `failure` (empty when the reason is not the user's to act on).
    bool Open(const Hosts& hosts, std::u16string* failure);
    // The Bluetooth state the route starts from.
    void ReadBluetoothState();
    // The call watcher reports to `calls`; the audio focus client posts to `window`. A
    // call watcher that cannot watch does not stop the program.
    void WatchCallsAndFocus(CallStateListener& calls, WindowHandle window);
    // The desktop's media-player service, when ShellServices names one.
    void StartMpris();
    // The song notifications, when ShellServices names a notification service (Open
    // builds them): on or off, kept in the configuration at once.
    bool NotificationsOn() const { return notificationsOn_; }
    void SetNotificationsOn(bool on);
    // A program with a higher audio priority, a taken hardware decoder, or no media
    // player control: otherwise the player is created and the kept queue restored.
    AudioStart StartAudio();
    // The caches, the now-playing list and the settings (with the start mode).
    void Save(bool playerMode);
    // The media-player service, the library worker and the controller stop; the
    // program's sources drop their listeners.
    void Stop();
    // The call watcher goes; the published values say that the program has ended.
    void PublishExit();
    // Start-up refused after the window exists: nothing is saved on the way out.
    void Abandon() { abandon_ = true; }
    bool IsAbandoned() const { return abandon_; }

    LanguageModule* Language() const { return language_.get(); }
    Settings* GetSettings() const { return settings_.get(); }
    // The texts of the language module; empty until the settings are loaded.
    StringTable& Strings() const { return *strings_; }
    ScreenSkinHolder* Skin() const { return skin_; }
    // The skin file in use and the orientation it is for.
    SkinChoice& Skins() const { return *skins_; }
    LibraryManager* Library() const { return library_.get(); }
    PlaybackController* Controller() const { return controller_; }
    playback::ControllerAnswers* Answers() const { return answers_.get(); }
    StatePublisher* Publisher() const { return publisher_.get(); }
    ExternalCommands* Commands() const { return commands_.get(); }
    RemoteMessages* Remote() const { return remote_.get(); }
    MprisBridge* Mpris() const { return mpris_.get(); }
    HeadsetButtons* Headset() const { return headset_.get(); }
    BluetoothRoute* Bluetooth() const { return bluetooth_.get(); }
    CallPause* Pause() const { return callPause_.get(); }
    SongNotifier* Songs() const { return songs_.get(); }
    AvrcpReader& Avrcp() const { return *avrcp_; }
    InformationValues& Published() { return values_; }

  private:
    std::u16string HostFolderName(std::u16string_view deviceFolder) const;
    bool NeedsHardwareDecoder() const;

    const ShellServices& services_;
    WindowSystem& system_;
    RemoteControlHost* host_ = nullptr;  // set by Open
    bool abandon_ = false;
    // Built with the window object.
    std::unique_ptr<AvrcpReader> avrcp_;
    InformationValues values_;
    std::unique_ptr<StringTable> strings_;
    // Built in Open and after it, in this order.
    std::unique_ptr<LanguageModule> language_;
    std::unique_ptr<SoundEffects> sound_;
    std::unique_ptr<SkinChoice> skins_;
    std::unique_ptr<Settings> settings_;
    ScreenSkinHolder* skin_ = nullptr;  // owned by the skin choice
    std::unique_ptr<LibraryManager> library_;
    PlaybackController* controller_ = nullptr;  // the library manager's
    std::unique_ptr<playback::ControllerAnswers> answers_;
    std::unique_ptr<StatePublisher> publisher_;
    std::unique_ptr<ExternalCommands> commands_;
    std::unique_ptr<RemoteMessages> remote_;
    std::unique_ptr<HeadsetButtons> headset_;
    std::unique_ptr<BluetoothRoute> bluetooth_;
    std::unique_ptr<CallPause> callPause_;
    std::unique_ptr<CallStateWatcher> callWatcher_;
    std::unique_ptr<AudioFocusClient> audioFocus_;
    std::unique_ptr<MprisBridge> mpris_;   // with ShellServices::mpris
    std::unique_ptr<SongNotifier> songs_;  // with ShellServices::notifications
    bool notificationsOn_ = true;
};

}  // namespace melodeck
