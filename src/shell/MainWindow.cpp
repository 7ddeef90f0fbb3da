// The main window's life: construction, the build of OnCreate (its own parts between
// the program's steps), the first activation, and the close and destroy orders.
#include "shell/MainWindow.h"

#include <cstdio>

#include "integration/AvrcpReader.h"
#include "integration/BluetoothRoute.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/LibraryManager.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/CoverArtFiles.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "playback/PlaybackController.h"
#include "ringtone/dialog/WaveformCache.h"
#include "screens/BrowserPanel.h"
#include "screens/CoverCache.h"
#include "screens/CoverLoader.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"
#include "settings/StringTable.h"
#include "shell/BrowserView.h"
#include "shell/PlayerView.h"
#include "shell/PlaylistEditorView.h"
#include "shell/PlaylistPickerView.h"
#include "shell/SearchView.h"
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

auto MainWindow::Redrawing(auto handle) {
    return [this, handle](const auto& report) {
        (this->*handle)(report);
        System().InvalidateRect(Window(), nullptr);
    };
}

MainWindow::MainWindow(const WindowInitBlock& init, ShellServices services)
    : AppWindow(*services.windows, init),
      services_(std::move(services)),
      registryWatch_(std::make_unique<RegistryWatch>(*services_.registry)),
      pending_(std::make_unique<PendingMessages>(*services_.windows, services_.messageBox)),
      reports_(
          [this] { System().PostMessage(Window(), kMsgControllerEvent, 0, 0); },
          [this](uint32_t code, const std::u16string* path, const playback::ChoreRequest& chore) {
              HandleControllerEvent(code, path, chore);
          }),
      skinReports_(Redrawing(&MainWindow::OnSkinEvent)),
      libraryReports_(Redrawing(&MainWindow::OnLibraryEvent)),
      controllerReports_(Redrawing(&MainWindow::OnControllerEvent), &playback::ReadReport),
      headsetReports_(Redrawing(&MainWindow::OnHeadsetButton)),
      playerReports_(Redrawing(&MainWindow::OnPlayerEvent)),
      program_(services_) {}

// The members go in the reverse order of their declaration: the window's parts, then
// the program's (in its own order), then PendingMessages and RegistryWatch.
MainWindow::~MainWindow() {
    if (notifierStart_.joinable()) notifierStart_.join();
}

std::u16string MainWindow::Text(uint32_t id) const {
    return std::u16string(Strings().Text(id));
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
    std::u16string failure;
    if (!program_.Open({*this, *this, libraryReports_}, &failure)) {
        return StartFails(std::move(failure));
    }
    system.SetScreenshotNote(Text(kTextScreenSaved));
    system.SayScaleReduced(Text(kTextScaleReduced));
    titleHeight_ = 20;
    for (auto& flag : timers_) flag = false;
    pendingSeek_ = -1;
    Settings* settings = program_.GetSettings();
    LibraryManager* library = program_.Library();
    PlaybackController* controller = program_.Controller();

    // 2.
    if (!pending_->SetOwner(Window())) return false;

    // 3: the menu bar, with the Back key reported to the window.
    if (!CreateMenuBar(kStartMenuBar)) return false;
    menuBar_->OverrideBackKey(true);

    // 4-5: the skin's reports and the title bar.
    program_.Skin()->AttachListener(&skinReports_);
    LayOutTitleBar();

    // 6: the browser panel below the title bar.
    browser_ = std::make_unique<BrowserPanel>();
    if (!browser_->Create(system, Window(), program_.Skin(), &Strings(), library,
                          kBrowserPanelId)) {
        return false;
    }
    system.MoveWindow(browser_->Window(), Rect::FromSize(0, titleHeight_, 0, 0));

    // 7: the controller and the headset buttons report here.
    controller->AttachListener(&controllerReports_);
    program_.Avrcp().Events().AttachListener(&headsetReports_);

    // 8: the player screen over the whole client area.
    player_ = std::make_unique<PlayerScreen>();
    if (!player_->Create(system, *services_.starter, controller, settings, program_.Skin(),
                         Window(), kPlayerScreenId)) {
        return false;
    }
    system.MoveWindow(player_->Window(), Rect::FromSize(0, 0, 0, 0));
    player_->AttachListener(&playerReports_);
    coverArt_ = std::make_unique<posix::CoverArtFiles>(services_.coverArtFolder);
    covers_ = std::make_unique<CoverCache>(
        *services_.clock,
        [files = services_.files, art = coverArt_.get()](const std::u16string& path, int side) {
            return LoadCover(*files, *art, path, side);
        });
    player_->SetCovers(covers_.get());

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
    if (LibraryDatabase* database = library->Database()) database->MediaChanged();
    library->Restore();

    // 11: the work views, in this order.
    BrowserPanel* panel = browser_.get();
    StringTable& strings = Strings();
    views_[WORK_VIEW_BROWSER - 1] =
        std::make_unique<BrowserView>(this, *services_.files, settings, strings, library, panel);
    views_[WORK_VIEW_PLAYER - 1] = std::make_unique<PlayerView>(this, *services_.starter, settings,
                                                                strings, library, player_.get());
    views_[WORK_VIEW_PLAYLIST_PICKER - 1] = std::make_unique<PlaylistPickerView>(
        this, *services_.files, settings, strings, library, panel);
    views_[WORK_VIEW_PLAYLIST_EDITOR - 1] = std::make_unique<PlaylistEditorView>(
        this, *services_.files, settings, strings, library, panel);
    views_[WORK_VIEW_SONG_SELECTION - 1] =
        std::make_unique<SongSelectionView>(this, settings, strings, library);
    views_[WORK_VIEW_SEARCH - 1] =
        std::make_unique<SearchView>(this, settings, strings, library, panel);

    // 12: the first view.
    bool entered = false;
    if (settings->PlayerMode()) {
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
    program_.ReadBluetoothState();
    registryWatch_->AddWindowMessage(RegRoot::LocalMachine, kHardwareStateKey, kBluetoothValue,
                                     &system, Window(), kMsgBluetoothChanged);

    // 14-15: the call watcher and the audio focus client.
    program_.WatchCallsAndFocus(*this, Window());

    // 16: the desktop's media-player service, which follows the published values.
    if (services_.mpris) {
        for (const char16_t* name : {u"volumn", u"setting", u"available"}) {
            registryWatch_->AddWindowMessage(RegRoot::LocalMachine, kInformationKey, name, &system,
                                             Window(), kMsgMprisRefresh);
        }
        program_.StartMpris();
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
    program_.Abandon();
    System().SendMessage(Window(), WM_CLOSE, 0, 0);
}

void MainWindow::FirstActivation() {
    // 1-3: a program with a higher audio priority, the hardware decoder taken, the media
    // player control.
    switch (program_.StartAudio()) {
        case Program::AudioStart::Started:
            break;
        case Program::AudioStart::HigherPriority:
            FirstActivationRefused();
            return;
        case Program::AudioStart::HardwareConflict: {
            const std::u16string caption = Text(226);
            program_.Abandon();
            ShowMessage(TextWith(316, caption), caption, MB_ICONEXCLAMATION);
            FirstActivationRefused();
            return;
        }
        case Program::AudioStart::NoPlayer:
            System().SendMessage(Window(), WM_CLOSE, 0, 0);
            return;
    }
    LibraryManager* library = program_.Library();
    // 4.
    if (player_) player_->Refresh(PLAYER_REFRESH_ALL);
    library->StartUpdate();
    if (GetSettings()->PlayerMode() && Controller()->QueueCount() == 0) {
        PostAction(ACTION_NOTHING_TO_PLAY);
        SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
    }
    // A library that cannot be written is shown as stored; the user hears why it does
    // not take in new songs.
    if (LibraryDatabase* database = library->Database(); database && database->IsReadOnly()) {
        QueueMessage(kTextTitle, kTextLibraryNotWritable, MB_ICONEXCLAMATION);
    }
    // Said on stderr too; a user who started the program from a menu sees only this.
    if (program_.Avrcp().TakenByAnotherUser()) {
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
    program_.Save(current_ && current_ == View(WORK_VIEW_PLAYER));
    return 0;  // the default procedure destroys the window
}

int MainWindow::OnDestroy() {
    WindowSystem& system = System();
    // 1-2.
    current_ = nullptr;
    program_.Stop();
    if (player_) player_->ClearListeners();
    // 3.
    for (uintptr_t id :
         {TIMER_PLAY_EVERYTHING, TIMER_PENDING_REQUEST, TIMER_TITLE_ANIMATION, TIMER_POSITION,
          TIMER_PLAY_WHEN_READY, TIMER_FAST_SEEK_HOLD, TIMER_TITLE_HOLD, TIMER_SEEK_DELAY,
          TIMER_PLAY_AFTER_DELAY, TIMER_BACK_KEY_DELAY}) {
        StopTimer(id);
    }
    // 4-5.
    program_.PublishExit();
    // 6.
    for (int number : {WORK_VIEW_PLAYLIST_EDITOR, WORK_VIEW_BROWSER, WORK_VIEW_PLAYER,
                       WORK_VIEW_PLAYLIST_PICKER, WORK_VIEW_SONG_SELECTION, WORK_VIEW_SEARCH}) {
        views_[static_cast<std::size_t>(number - 1)].reset();
    }
    // 7.
    closing_ = true;
    if (browser_) browser_->SetClosing(true);
    if (notifierStart_.joinable()) notifierStart_.join();
    if (notifier_) notifier_->Stop();
    notifier_.reset();
    // 8: where the browser stands becomes the browse position of the next start.
    SaveBrowsePosition();
    // 9.
    if (player_) player_->Destroy();
    player_.reset();
    covers_.reset();
    if (browser_) browser_->Destroy();
    browser_.reset();
    if (menuBar_) system.SetMenuBar(Window(), nullptr);
    menuBar_.reset();
    return 0;
}

}  // namespace melodeck
