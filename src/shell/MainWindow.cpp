// The main window's life: construction, the build of OnCreate, the first activation,
// and the close, destroy and destructor orders.
#include "shell/MainWindow.h"

#include <cstdio>

#include "integration/AudioFocusClient.h"
#include "integration/AvrcpReader.h"
#include "integration/BluetoothRoute.h"
#include "integration/CallPause.h"
#include "integration/CallStateWatcher.h"
#include "integration/ExternalCommands.h"
#include "integration/HardwareConflict.h"
#include "integration/HeadsetButtons.h"
#include "integration/MprisBridge.h"
#include "integration/RemoteMessages.h"
#include "integration/StatePublisher.h"
#include "library/LibraryDatabase.h"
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
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "playback/PlaybackController.h"
#include "ringtone/dialog/WaveformCache.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"
#include "shell/BrowserView.h"
#include "shell/LeftOverSaves.h"
#include "shell/PlayerView.h"
#include "shell/PlaylistEditorView.h"
#include "shell/PlaylistPickerView.h"
#include "shell/SongSelectionView.h"
#include "shell/WorkView.h"

namespace melodeck {
namespace {

constexpr uint32_t kStartMenuBar = 128;
constexpr int kMaxClosesPutOff = 8;
constexpr uint32_t kTextTitle = 200;
constexpr uint32_t kTextLibraryNotWritable = 330;
constexpr uint32_t kCaptionPlayback = 215;
constexpr uint32_t kTextHeadsetQueueTaken = 252;
constexpr uint32_t kTextDemoLibrary = 5250;
constexpr uint32_t kTextScreenSaved = 5251;
constexpr uint32_t kTextScaleReduced = 5259;
// Left by the demo library's maker for the first start on it; taken away once said.
constexpr std::u16string_view kDemoNoticeFile =
    u"\\Application Data\\Velmor\\Melodeck\\demo-notice";

}  // namespace

std::u16string MainWindow::TitleFrom(const LanguageModule* module) {
    const std::u16string* title = module ? module->String(200) : nullptr;
    return title && !title->empty() ? text::Cut(*title) : std::u16string(u"Load RC fail");
}

MainWindow::MainWindow(const WindowInitBlock& init, ShellServices services)
    : AppWindow(*services.windows, init),
      services_(std::move(services)),
      registryWatch_(std::make_unique<RegistryWatch>(*services_.registry)),
      pending_(std::make_unique<PendingMessages>(*services_.windows, services_.messageBox)),
      avrcp_(std::make_unique<AvrcpReader>(*services_.clock, services_.avrcpQueue)),
      values_(*services_.registry),
      reports_(
          [this] { System().PostMessage(Window(), kMsgControllerEvent, 0, 0); },
          [this](uint32_t code, const std::u16string* path, const playback::ChoreRequest& chore) {
              HandleControllerEvent(code, path, chore);
          }) {}

MainWindow::~MainWindow() {
    if (notifierStart_.joinable()) notifierStart_.join();
    // The parts that hold the controller go before the library that owns it; the
    // media-player service hands nothing over once stopped.
    if (services_.mpris) services_.mpris->Stop();
    mpris_.reset();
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
    skin_ = nullptr;
    avrcp_.reset();
    pending_.reset();
    registryWatch_.reset();
    menuBar_.reset();
}

std::u16string MainWindow::Text(uint32_t id) const {
    return settings_ ? std::u16string(settings_->Text(id)) : std::u16string();
}

std::u16string MainWindow::TextWith(uint32_t id, std::u16string_view value) const {
    std::u16string text = Text(id);
    const auto mark = text.find(u"%s");
    if (mark != std::u16string::npos) text.replace(mark, 2, value);
    return text;
}

// Start-up cannot go on: no view becomes current, and the window closes through the
// normal path (the destructor still saves the settings, abandon not being set).
void MainWindow::FailStart() {
    if (startFailure_.empty()) {
        StartFails(
            u"Melodeck cannot start: its window could not be set up.\n\n"
            u"Start Melodeck again; if this stays, reinstall it.");
    }
    current_ = nullptr;
    System().PostMessage(Window(), WM_CLOSE, 0, 0);
}

bool MainWindow::StartFails(std::u16string reason) {
    if (startFailure_.empty()) startFailure_ = std::move(reason);
    return false;
}

std::u16string MainWindow::HostFolderName(std::u16string_view deviceFolder) const {
    std::string host;
    if (!services_.files->ToHostPath(deviceFolder, &host)) return std::u16string(deviceFolder);
    return text::FromUtf8(host);
}

int MainWindow::OnCreate() {
    if (!Build()) {
        FailStart();
        return 0;
    }
    return 1;
}

bool MainWindow::Build() {
    WindowSystem& system = System();
    // 1: settings, library, published start values, remote message ids.
    std::string error;
    if (services_.language) {
        language_ = services_.language();
    } else {
        language_ = LoadLanguageModule(*services_.files, services_.files->ProgramFolder(), &error);
    }
    if (!language_) {
        diag::Report("melodeck: no language module: %s", error.c_str());
        return StartFails(u"Melodeck cannot start: its texts and menus cannot be read (" +
                          text::FromUtf8(error) +
                          u").\n\nReinstall Melodeck to repair its program folder.");
    }
    // The device's user-interface language, which the trimmer's fonts and the toolkit's
    // buttons follow, is the one the texts are in.
    services_.registry->SetDword(RegRoot::CurrentUser, u"MUI", u"CurLang", language_->language());
    system.SetLanguage(language_->language());
    auto holder = std::make_unique<ScreenSkinHolder>(*services_.files, language_->language());
    if (services_.skin) {
        // Read ahead when it is the skin the settings load.
        const std::u16string path =
            SkinPathFor(services_.files->ProgramFolder(), system.IsLandscape());
        holder->Adopt(path, services_.skin(path, language_->language()));
    }
    skin_ = holder.get();
    settings_ = std::make_unique<Settings>(*services_.registry, *services_.files, std::move(holder),
                                           services_.mixer ? services_.mixer() : nullptr);
    settings_->SetScreenSizeProvider([&system] {
        const Size size = system.ScreenSize();
        return ScreenSize{size.width, size.height};
    });
    if (!settings_->LoadSettings(language_.get())) {
        const char16_t* skinFile = system.IsLandscape() ? u"mmr_skin.xml" : u"mm_skin.xml";
        diag::Report("melodeck: the skin file %s in the program folder cannot be read or parsed",
                     text::ToUtf8(skinFile).c_str());
        return StartFails(u"Melodeck cannot start: its skin " + std::u16string(skinFile) + u" in " +
                          HostFolderName(services_.files->ProgramFolder()) +
                          u" cannot be read.\n\nReinstall Melodeck to repair it.");
    }
    RemoveLeftOverSaves(*services_.files, *settings_);
    system.SetScreenshotNote(Text(kTextScreenSaved));
    system.SayScaleReduced(Text(kTextScaleReduced));
    titleHeight_ = 20;
    LibraryManager::Options options;
    options.reader = services_.reader;
    options.report = &values_;
    options.collationLocale = text::CollationLocaleFromEnvironment();
    library_ = std::make_unique<LibraryManager>(this, settings_.get(), *services_.files,
                                                *services_.clock, services_.media, options);
    if (!library_->IsReady()) {
        diag::Report("melodeck: the library in the data folder cannot be opened");
        return StartFails(u"Melodeck cannot start: its library in " +
                          HostFolderName(settings_->DataFolder()) +
                          u" cannot be opened.\n\nThe disk may be full or the folder "
                          u"read-only: free some space or make the folder writable, then "
                          u"start Melodeck again.");
    }
    library_->AttachListener(this);
    controller_ = library_->Player();
    if (!controller_) return false;
    answers_ = std::make_unique<playback::ControllerAnswers>(*controller_);
    publisher_ = std::make_unique<StatePublisher>(*controller_, *this, *this, *this, values_);
    commands_ = std::make_unique<ExternalCommands>(*controller_, *this, values_, *publisher_);
    remote_ = std::make_unique<RemoteMessages>(*controller_, *this, *publisher_);
    headset_ = std::make_unique<HeadsetButtons>(*controller_, *this, *this);
    bluetooth_ = std::make_unique<BluetoothRoute>(*controller_, *this);
    bluetooth_->SetResumeDelay(settings_->ResumeDelay());
    callPause_ = std::make_unique<CallPause>(
        *controller_, *this, *this,
        settings_->IsAacSourceFilterPresent() || settings_->IsGpuFiltersEnabled());
    values_.WriteStarted();
    for (auto& flag : timers_) flag = false;
    pendingSeek_ = -1;
    remote_->RegisterAll(
        [&system](std::u16string_view name) { return system.RegisterWindowMessage(name); });

    // 2.
    if (!pending_->SetOwner(Window())) return false;

    // 3: the menu bar, with the Back key reported to the window.
    if (!CreateMenuBar(kStartMenuBar)) return false;
    menuBar_->OverrideBackKey(true);

    // 4-5: the skin's reports and the title bar.
    skin_->AttachListener(this);
    LayOutTitleBar();

    // 6: the browser panel below the title bar.
    browser_ = std::make_unique<BrowserPanel>();
    if (!browser_->Create(system, Window(), settings_.get(), library_.get(), kBrowserPanelId)) {
        return false;
    }
    system.MoveWindow(browser_->Window(), Rect::FromSize(0, titleHeight_, 0, 0));

    // 7: the controller and the headset buttons report here.
    controller_->AttachListener(this);
    avrcp_->Events().AttachListener(this);

    // 8: the player screen over the whole client area.
    player_ = std::make_unique<PlayerScreen>();
    if (!player_->Create(system, *services_.starter, controller_, settings_.get(), Window(),
                         kPlayerScreenId)) {
        return false;
    }
    system.MoveWindow(player_->Window(), Rect::FromSize(0, 0, 0, 0));
    player_->AttachListener(this);

    // 9: file changes of the device and the cards. Watching a large tree takes a while,
    // so the watches are set up beside the start; what changes meanwhile the first scan
    // finds.
    if (services_.watchFiles) {
        notifier_ = std::make_unique<FileChangeNotifier>(*services_.files);
        notifierStart_ = std::thread([this] {
            std::string why;
            if (!notifier_->Start(this, &why)) {
                diag::Report("melodeck: file changes are not watched: %s", why.c_str());
            }
        });
    }

    // 10: the cards, then the saved browse position.
    if (LibraryDatabase* database = library_->Database()) database->MediaChanged();
    library_->Restore();

    // 11: the work views, in this order.
    LibraryManager* library = library_.get();
    Settings* settings = settings_.get();
    BrowserPanel* panel = browser_.get();
    views_[WORK_VIEW_BROWSER - 1] =
        std::make_unique<BrowserView>(this, *services_.files, settings, library, panel);
    views_[WORK_VIEW_PLAYER - 1] =
        std::make_unique<PlayerView>(this, *services_.starter, settings, library, player_.get());
    views_[WORK_VIEW_PLAYLIST_PICKER - 1] =
        std::make_unique<PlaylistPickerView>(this, *services_.files, settings, library, panel);
    views_[WORK_VIEW_PLAYLIST_EDITOR - 1] =
        std::make_unique<PlaylistEditorView>(this, *services_.files, settings, library, panel);
    views_[WORK_VIEW_SONG_SELECTION - 1] =
        std::make_unique<SongSelectionView>(this, settings, library);

    // 12: the first view.
    bool entered = false;
    if (settings_->PlayerMode()) {
        View(WORK_VIEW_PLAYER)->SetPrevious(View(WORK_VIEW_BROWSER));
        entered = SwitchToView(WORK_VIEW_PLAYER, false, kEnterPlain, 0);
    } else {
        // The row and the first visible row of the saved browse position come back.
        entered = SwitchToView(WORK_VIEW_BROWSER, false, kEnterRestore, 0);
    }
    if (!entered) return false;

    // 13: registry commands and the Bluetooth state.
    registryWatch_->AddWindowMessage(RegRoot::LocalMachine, kInformationKey, u"command", &system,
                                     Window(), kMsgCommandChanged);
    {
        RegistryKey hardware(*services_.registry, RegRoot::LocalMachine, kHardwareStateKey);
        bluetooth_->SetInitialState(hardware.ReadDword(kBluetoothValue, 0));
    }
    registryWatch_->AddWindowMessage(RegRoot::LocalMachine, kHardwareStateKey, kBluetoothValue,
                                     &system, Window(), kMsgBluetoothChanged);

    // 14: a call watcher that cannot watch does not stop the program.
    callWatcher_ = std::make_unique<CallStateWatcher>(this, *services_.registry);

    // 15.
    audioFocus_ = std::make_unique<AudioFocusClient>(system, Window(), *services_.registry);

    // 16: the desktop's media-player service, which follows the published values.
    if (services_.mpris) {
        mpris_ =
            std::make_unique<MprisBridge>(*controller_, *this, *commands_, *remote_, values_,
                                          *services_.files, system.GetClock(), *services_.mpris);
        for (const char16_t* name : {u"volumn", u"setting", u"available"}) {
            registryWatch_->AddWindowMessage(RegRoot::LocalMachine, kInformationKey, name, &system,
                                             Window(), kMsgMprisRefresh);
        }
        mpris_->Refresh();
        services_.mpris->Start(
            [bridge = mpris_.get()](const MprisCall& call) { return bridge->Submit(call); });
    }
    return true;
}

void MainWindow::ShowMessage(const std::u16string& text, const std::u16string& caption,
                             uint32_t style) {
    if (services_.messageBox) {
        services_.messageBox(Window(), text, caption, style);
    } else {
        MessageBox(System(), Window(), text, caption, style);
    }
}

// Another program has the audio: nothing is saved on the way out.
void MainWindow::FirstActivationRefused() {
    abandon_ = true;
    System().SendMessage(Window(), WM_CLOSE, 0, 0);
}

void MainWindow::FirstActivation() {
    // 1: a program with a higher audio priority runs.
    if (audioFocus_ && audioFocus_->IsEnabled() && audioFocus_->IsHigherPriorityActive()) {
        FirstActivationRefused();
        return;
    }
    // 2: the hardware decoder is taken.
    WindowSystem& system = System();
    HardwareConflict conflict(
        *services_.registry, system.GetClock(),
        [&system](std::u16string_view name) { return system.FindWindow(name) != 0; },
        services_.cameraWindowClass);
    if (conflict.Exists(settings_->IsAacSourceFilterPresent() ||
                        settings_->IsGpuFiltersEnabled())) {
        const std::u16string caption = Text(226);
        abandon_ = true;
        ShowMessage(TextWith(316, caption), caption, MB_ICONEXCLAMATION);
        FirstActivationRefused();
        return;
    }
    // 3: the media player control.
    if (!controller_->CreatePlayer()) {
        diag::Report("melodeck: no media player could be created");
        System().SendMessage(Window(), WM_CLOSE, 0, 0);
        return;
    }
    controller_->RestoreNowPlaying();
    // 4.
    if (player_) player_->Refresh(PLAYER_REFRESH_ALL);
    library_->StartUpdate();
    if (settings_->PlayerMode() && controller_->QueueCount() == 0) {
        PostAction(ACTION_NOTHING_TO_PLAY);
        SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
    }
    // A library that cannot be written is shown as stored; the user hears why it does
    // not take in new songs.
    if (LibraryDatabase* database = library_->Database(); database && database->IsReadOnly()) {
        QueueMessage(kTextTitle, kTextLibraryNotWritable, MB_ICONEXCLAMATION);
    }
    // Said on stderr too; a user who started the program from a menu sees only this.
    if (avrcp_->TakenByAnotherUser()) {
        QueueMessage(kCaptionPlayback, kTextHeadsetQueueTaken, MB_ICONEXCLAMATION);
    }
    if (services_.files->Exists(kDemoNoticeFile)) {
        QueueMessage(kTextTitle, kTextDemoLibrary, MB_ICONINFORMATION);
        services_.files->DeleteFile(kDemoNoticeFile);
    }
}

int MainWindow::OnClose() {
    // An open dialog means a view's handler waits below in the dialog's loop: the window
    // may not be destroyed under it. The dialog ends, the handler returns, then the
    // close comes round again (a dialog that will not end gives way after a few rounds).
    if (EndOwnDialogs() && closesPutOff_ < kMaxClosesPutOff) {
        ++closesPutOff_;
        System().PostMessage(Window(), WM_CLOSE, 0, 0);
        return 1;
    }
    if (!abandon_ && library_) {
        library_->SaveCaches();
        if (controller_ && settings_) {
            controller_->SaveNowPlaying();
            settings_->SetPlayerMode(current_ && current_ == View(WORK_VIEW_PLAYER) ? 1 : 0);
            settings_->SaveSettings();
        }
    }
    return 0;  // the default procedure destroys the window
}

int MainWindow::OnDestroy() {
    WindowSystem& system = System();
    // 1-2.
    if (services_.mpris) services_.mpris->Stop();
    current_ = nullptr;
    if (library_) library_->Stop();
    if (controller_) controller_->Detach();
    if (avrcp_) avrcp_->Events().ClearListeners();
    if (library_) library_->ClearListeners();
    if (player_) player_->ClearListeners();
    if (skin_) skin_->ClearListeners();
    // 3.
    for (uintptr_t id :
         {TIMER_PLAY_EVERYTHING, TIMER_PENDING_REQUEST, TIMER_TITLE_ANIMATION, TIMER_POSITION,
          TIMER_PLAY_WHEN_READY, TIMER_FAST_SEEK_HOLD, TIMER_TITLE_HOLD, TIMER_SEEK_DELAY,
          TIMER_PLAY_AFTER_DELAY, TIMER_BACK_KEY_DELAY}) {
        StopTimer(id);
    }
    // 4-5.
    callWatcher_.reset();
    values_.WriteExit();
    // 6.
    for (int number : {WORK_VIEW_PLAYLIST_EDITOR, WORK_VIEW_BROWSER, WORK_VIEW_PLAYER,
                       WORK_VIEW_PLAYLIST_PICKER, WORK_VIEW_SONG_SELECTION}) {
        views_[static_cast<std::size_t>(number - 1)].reset();
    }
    // 7.
    closing_ = true;
    if (browser_) browser_->SetClosing(true);
    if (notifierStart_.joinable()) notifierStart_.join();
    if (notifier_) notifier_->Stop();
    notifier_.reset();
    // 8: where the browser stands becomes the browse position of the next start.
    if (browser_ && library_)
        library_->SetPosition(browser_->GetSelection(), browser_->FirstVisible());
    // 9.
    if (player_) player_->Destroy();
    player_.reset();
    if (browser_) browser_->Destroy();
    browser_.reset();
    if (menuBar_) system.SetMenuBar(Window(), nullptr);
    menuBar_.reset();
    return 0;
}

}  // namespace melodeck
