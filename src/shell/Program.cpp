#include "shell/Program.h"

#include "integration/AudioFocusClient.h"
#include "integration/AvrcpReader.h"
#include "integration/BluetoothRoute.h"
#include "integration/CallPause.h"
#include "integration/CallStateWatcher.h"
#include "integration/ExternalCommands.h"
#include "integration/HardwareConflict.h"
#include "integration/HeadsetButtons.h"
#include "integration/MainWindowIds.h"
#include "integration/MprisBridge.h"
#include "integration/RemoteControlHost.h"
#include "integration/RemoteMessages.h"
#include "integration/SongNotifier.h"
#include "integration/StatePublisher.h"
#include "librarymanager/LibraryManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/mixer/Mixer.h"
#include "platform/mpris/MprisService.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageChoice.h"
#include "platform/resources/LanguageModule.h"
#include "platform/text/Collator.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/WindowSystem.h"
#include "playback/ControllerAnswers.h"
#include "playback/PlaybackController.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "shell/LeftOverSaves.h"
#include "sound/SoundEffects.h"

namespace melodeck {

namespace {

// In the configuration key; 0 turns the song notifications off.
constexpr char16_t kNotificationsValue[] = u"desktop_notifications";

}  // namespace

Program::Program(const ShellServices& services)
    : services_(services),
      system_(*services.windows),
      avrcp_(std::make_unique<AvrcpReader>(*services.clock, services.avrcpQueue)),
      values_(*services.registry),
      strings_(std::make_unique<StringTable>()) {}

// The parts that hold the controller go before the library that owns it; the
// media-player service hands nothing over once stopped.
Program::~Program() {
    if (services_.mpris) services_.mpris->Stop();
    mpris_.reset();
    songs_.reset();
    commands_.reset();
    remote_.reset();
    headset_.reset();
    bluetooth_.reset();
    callPause_.reset();
    publisher_.reset();
    answers_.reset();
    library_.reset();
    controller_ = nullptr;
    if (audioFocus_) {
        audioFocus_->FinishRelease();
        audioFocus_.reset();
    }
    if (settings_ && !abandon_) settings_->SaveSettings();
    settings_.reset();
    sound_.reset();
    skins_.reset();
    skin_ = nullptr;
    avrcp_.reset();
}

std::u16string Program::HostFolderName(std::u16string_view deviceFolder) const {
    std::string host;
    if (!services_.files->ToHostPath(deviceFolder, &host)) return std::u16string(deviceFolder);
    return text::FromUtf8(host);
}

bool Program::Open(const Hosts& hosts, std::u16string* failure) {
    host_ = &hosts.control;
    std::string error;
    if (services_.language) {
        language_ = services_.language();
    } else {
        language_ = LoadLanguageModule(*services_.files, services_.files->ProgramFolder(), &error);
    }
    if (!language_) {
        diag::Report("melodeck: no language module: %s", error.c_str());
        *failure = u"Melodeck cannot start: its texts and menus cannot be read (" +
                   text::FromUtf8(error) +
                   u").\n\nReinstall Melodeck to repair its program folder.";
        return false;
    }
    // The device's user-interface language, which the trimmer's fonts and the toolkit's
    // buttons follow, is the one the texts are in.
    services_.registry->SetDword(RegRoot::CurrentUser, u"MUI", u"CurLang", language_->language());
    system_.SetLanguage(language_->language());
    auto holder = std::make_unique<ScreenSkinHolder>(*services_.files, language_->language());
    if (services_.skin) {
        // Read ahead when it is the skin the settings load.
        const std::u16string path =
            SkinPathFor(services_.files->ProgramFolder(), system_.IsLandscape());
        holder->Adopt(path, services_.skin(path, language_->language()));
    }
    skin_ = holder.get();
    skins_ = std::make_unique<SkinChoice>(*services_.files, std::move(holder));
    sound_ = std::make_unique<SoundEffects>(services_.mixer ? services_.mixer() : nullptr);
    settings_ = std::make_unique<Settings>(*services_.registry, *services_.files, *strings_,
                                           *skins_, *sound_);
    skins_->SetScreenSizeProvider([&system = system_] {
        const Size size = system.ScreenSize();
        return ScreenSize{size.width, size.height};
    });
    if (!settings_->LoadSettings(language_.get())) {
        const char16_t* skinFile = system_.IsLandscape() ? u"mmr_skin.xml" : u"mm_skin.xml";
        diag::Report("melodeck: the skin file %s in the program folder cannot be read or parsed",
                     text::ToUtf8(skinFile).c_str());
        *failure = u"Melodeck cannot start: its skin " + std::u16string(skinFile) + u" in " +
                   HostFolderName(services_.files->ProgramFolder()) +
                   u" cannot be read.\n\nReinstall Melodeck to repair it.";
        return false;
    }
    RemoveLeftOverSaves(*services_.files, *settings_);
    LibraryManager::Options options;
    options.reader = services_.reader;
    options.report = &values_;
    options.texts = strings_.get();
    options.collationLocale = text::CollationLocaleFromEnvironment();
    library_ = std::make_unique<LibraryManager>(&hosts.library, settings_.get(), *services_.files,
                                                *services_.clock, services_.media, options);
    if (!library_->IsReady()) {
        diag::Report("melodeck: the library in the data folder cannot be opened");
        *failure = u"Melodeck cannot start: its library in " +
                   HostFolderName(settings_->DataFolder()) +
                   u" cannot be opened.\n\nThe disk may be full or the folder read-only: free "
                   u"some space or make the folder writable, then start Melodeck again.";
        return false;
    }
    library_->AttachListener(&hosts.listener);
    controller_ = library_->Player();
    if (!controller_) return false;
    RemoteControlHost& host = hosts.control;
    answers_ = std::make_unique<playback::ControllerAnswers>(*controller_);
    publisher_ = std::make_unique<StatePublisher>(*controller_, host, host, host, values_);
    commands_ = std::make_unique<ExternalCommands>(*controller_, host, values_, *publisher_);
    remote_ = std::make_unique<RemoteMessages>(*controller_, host, *publisher_);
    headset_ = std::make_unique<HeadsetButtons>(*controller_, host, host);
    bluetooth_ = std::make_unique<BluetoothRoute>(*controller_, host);
    bluetooth_->SetResumeDelay(settings_->ResumeDelay());
    callPause_ = std::make_unique<CallPause>(*controller_, host, host, NeedsHardwareDecoder());
    values_.WriteStarted();
    if (services_.notifications) {
        songs_ = std::make_unique<SongNotifier>(*services_.notifications, host, *library_);
        RegistryKey config(*services_.registry, RegRoot::LocalMachine, kConfigKey);
        notificationsOn_ = config.ReadDword(kNotificationsValue, 1) != 0;
        songs_->SetEnabled(notificationsOn_);
    }
    remote_->RegisterAll(
        [this](std::u16string_view name) { return system_.RegisterWindowMessage(name); });
    return true;
}

bool Program::NeedsHardwareDecoder() const {
    return settings_->IsAacSourceFilterPresent() || settings_->IsGpuFiltersEnabled();
}

void Program::ReadBluetoothState() {
    RegistryKey hardware(*services_.registry, RegRoot::LocalMachine, kHardwareStateKey);
    bluetooth_->SetInitialState(hardware.ReadDword(kBluetoothValue, 0));
}

void Program::WatchCallsAndFocus(CallStateListener& calls, WindowHandle window) {
    callWatcher_ = std::make_unique<CallStateWatcher>(&calls, *services_.registry);
    audioFocus_ = std::make_unique<AudioFocusClient>(system_, window, *services_.registry);
}

void Program::StartMpris() {
    if (!services_.mpris) return;
    mpris_ = std::make_unique<MprisBridge>(*controller_, *host_, *commands_, *remote_, values_,
                                           *services_.files, system_.GetClock(), *services_.mpris);
    mpris_->Refresh();
    services_.mpris->Start(
        [bridge = mpris_.get()](const MprisCall& call) { return bridge->Submit(call); });
}

void Program::SetNotificationsOn(bool on) {
    if (!songs_ || on == notificationsOn_) return;
    RegistryKey config(*services_.registry, RegRoot::LocalMachine, kConfigKey);
    config.WriteDword(kNotificationsValue, on ? 1 : 0);
    notificationsOn_ = on;
    songs_->SetEnabled(on);
}

Program::AudioStart Program::StartAudio() {
    if (audioFocus_ && audioFocus_->IsEnabled() && audioFocus_->IsHigherPriorityActive()) {
        return AudioStart::HigherPriority;
    }
    HardwareConflict conflict(
        *services_.registry, system_.GetClock(),
        [this](std::u16string_view name) { return system_.FindWindow(name) != 0; },
        services_.cameraWindowClass);
    if (conflict.Exists(NeedsHardwareDecoder())) return AudioStart::HardwareConflict;
    if (!controller_->CreatePlayer()) {
        diag::Report("melodeck: no media player could be created");
        return AudioStart::NoPlayer;
    }
    (void)controller_->RestoreNowPlaying();  // nothing kept: an empty queue
    return AudioStart::Started;
}

void Program::Save(bool playerMode) {
    if (abandon_ || !library_) return;
    library_->SaveCaches();
    if (controller_ && settings_) {
        // A failed write keeps the last list; the close goes on.
        (void)controller_->SaveNowPlaying();
        settings_->SetPlayerMode(playerMode ? 1 : 0);
        settings_->SaveSettings();
    }
}

void Program::Stop() {
    if (services_.mpris) services_.mpris->Stop();
    if (library_) library_->Stop();
    if (controller_) controller_->Detach();
    avrcp_->Events().ClearListeners();
    if (library_) library_->ClearListeners();
    if (skin_) skin_->ClearListeners();
}

void Program::PublishExit() {
    callWatcher_.reset();
    values_.WriteExit();
}

}  // namespace melodeck
