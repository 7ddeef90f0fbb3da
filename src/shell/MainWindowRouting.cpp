// The main window's message routing: the private messages, the slot handlers that pass
// commands and keys to the current work view, the title bar, the panels' layout and
// the switching between work views.
#include <cstdio>
#include <utility>

#include "integration/BluetoothRoute.h"
#include "integration/CallPause.h"
#include "integration/ExternalCommands.h"
#include "integration/HeadsetButtons.h"
#include "integration/MprisBridge.h"
#include "integration/RemoteMessages.h"
#include "integration/SongNotifier.h"
#include "integration/StatePublisher.h"
#include "librarymanager/LibraryManager.h"
#include "platform/canvas/Bitmap.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/process/ProcessStarter.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "shell/MainWindow.h"
#include "shell/WorkView.h"

namespace melodeck {
namespace {

// Receives what reaches the main window and hands it on: WindowProc sends the private messages to
// the program's components, to RunAction or to the report queue, and the slot handlers pass
// commands and keys to current_. Much hinges on current_, which SwitchWorkView changes: while it
// is null, the input handlers return at once. Work that must wait is posted and comes back through
// WindowProc. A skin change runs LayOutTitleBar, which sets the height, colour and animation that
// OnPaint draws with, and OnSize keeps the panels and the animation's place in step with the
// window.
constexpr char16_t kDialogClass[] = u"Dialog";
// The low word is the button id that WM_COMMAND carries: 2 is IDCANCEL, and the 7 below is IDNO.
constexpr uintptr_t kDismissCancel = 0xABCD0002;
constexpr uintptr_t kDismissNo = 0xABCD0007;

}  // namespace

// A private message acted on here still goes to AppWindow afterwards, and the result returned is
// the one from there.
intptr_t MainWindow::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
    if (current_) {
        switch (message) {
            case kMsgCommandChanged:
                program_.Commands()->OnCommandChanged(static_cast<uint32_t>(wParam));
                break;
            case kMsgInternalAction:
                RunAction(static_cast<uint32_t>(wParam), lParam);
                break;
            case kMsgBluetoothChanged:
                program_.Bluetooth()->OnStateChanged(static_cast<uint32_t>(wParam),
                                                     program_.Pause()->InCall());
                break;
            case kFileChangeMessage:
                HandleFileChange();
                break;
            case kMsgControllerEvent:
                reports_.Drain();
                break;
            case kMsgCallState:
                // OnCallStarted posts 1 and OnCallEnded posts 0, which moves the call onto the UI
                // thread.
                wParam ? program_.Pause()->OnCallStarted() : program_.Pause()->OnCallEnded();
                break;
            case kMsgHeadsetButton:
                program_.Headset()->OnOperation(static_cast<uint32_t>(wParam));
                break;
            case kMsgMprisRefresh:
                if (MprisBridge* mpris = program_.Mpris()) mpris->Refresh();
                break;
            case kMsgSeekDone:
                // OnPlayerEvent posts this message instead of publishing directly, because its
                // report comes before the screen's seek; by now the position is the new one.
                program_.Publisher()->PublishPosition();
                if (MprisBridge* mpris = program_.Mpris()) mpris->Refresh();
                break;
            case kMsgFirstActivation:
                FirstActivation();
                // current_ is tested again because the outer test was made before FirstActivation
                // ran.
                if (current_ && !program_.IsAbandoned()) pending_->Flush();
                break;
            default:
                program_.Remote()->OnMessage(message);
                break;
        }
    } else if (message == kFileChangeMessage) {
        // Dropped, but taken off the queue all the same.
        std::lock_guard lock(changesMutex_);
        // OnFileChange posts one message for each entry, so one entry leaves with each message;
        // otherwise a later message would handle this stale change in place of its own.
        if (!changes_.empty()) changes_.pop_front();
    }
    return AppWindow::WindowProc(window, message, wParam, lParam);
}

// ---- work views ----

WorkView* MainWindow::View(int number) const {
    // View numbers start at 1, so number 1 is views_[0]; 0, which CurrentViewNumber returns for no
    // view, gives null.
    if (number < 1 || number > static_cast<int>(views_.size())) return nullptr;
    return views_[static_cast<std::size_t>(number - 1)].get();
}

// Asking for the view already shown returns true without calling Enter, so mode and data are
// dropped; a caller that needs a fresh Enter makes that call itself, as ACTION_REENTER_VIEW does.
bool MainWindow::SwitchWorkView(WorkView* view, bool usePrevious, int mode, intptr_t data) {
    if (view && view == current_) return true;
    if (!view) {
        // A null view ends the program: the handlers see no current view from here on, and the
        // posted WM_CLOSE is dealt with by the message loop, not inside this call.
        current_ = nullptr;
        diag::Trace("Loggic error: m_pCurrentWorkView is NULL");
        System().PostMessage(Window(), WM_CLOSE, 0, 0);
        return false;
    }
    if (usePrevious) view->SetPrevious(current_);
    if (current_) current_->Leave();
    view->Enter(mode, data);
    // Set last: while Enter runs, current_ still names the view that has just left, so code called
    // from there must not take it for the new one.
    current_ = view;
    return true;
}

// The reverse of View: the view at index 0 is reported as 1, and 0 means no current view.
int MainWindow::CurrentViewNumber() const {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (current_ && views_[i].get() == current_) return static_cast<int>(i + 1);
    }
    return 0;
}

bool MainWindow::SwitchToView(int number, bool usePrevious, int mode, intptr_t data) {
    // A number out of range is merely refused; passed on, it would become a null view and close
    // the program. An empty slot within the range does still take that path.
    if (number < 1 || number > static_cast<int>(views_.size())) return false;
    return SwitchWorkView(View(number), usePrevious, mode, data);
}

void MainWindow::SetTitle(std::u16string_view text) {
    title_ = text::Cut(text);
    // Only the title strip is redrawn; OnPaint reads title_ when it gets there.
    const Rect bar{0, 0, width_, titleHeight_};
    System().InvalidateRect(Window(), &bar);
}

// Either panel may not exist yet; when both do, showing one hides the other.
void MainWindow::ShowPanels(bool player) {
    if (player_) System().ShowWindow(player_->Window(), player ? SW_SHOW : SW_HIDE);
    if (browser_) System().ShowWindow(browser_->Window(), player ? SW_HIDE : SW_SHOW);
}

void MainWindow::SaveBrowsePosition() {
    if (browser_ && Library())
        Library()->SetPosition(browser_->GetSelection(), browser_->FirstVisible());
}

// Returns the bar in place when it already has this id or when the language has no such resource,
// so the result may be a bar with another id, or null if there was none.
MenuBar* MainWindow::CreateMenuBar(uint32_t resourceId) {
    if (menuBar_ && menuBar_->ResourceId() == resourceId) return menuBar_.get();
    const MenuBarResource* resource =
        program_.Language() ? program_.Language()->MenuBar(resourceId) : nullptr;
    if (!resource) return menuBar_.get();
    // Read before the old bar is destroyed and carried over below; otherwise changing the menu
    // would lose the window's hold on the Back key.
    const bool backOverridden = menuBar_ && menuBar_->IsBackKeyOverridden();
    // The old bar goes before the new one is built, so if building fails the window is left
    // without a bar and the caller gets null.
    menuBar_.reset();
    menuBar_ = std::make_unique<MenuBar>(System(), Window(), *resource);
    if (!menuBar_->IsValid()) {
        menuBar_.reset();
        return nullptr;
    }
    menuBar_->OverrideBackKey(backOverridden);
    // Shown only with a notification service to turn on and off.
    if (!program_.Songs()) menuBar_->RemoveMenuItem(kCommandNotifications);
    // The tick belongs to the bar, not to the setting, so a new bar has to be given it again.
    menuBar_->CheckMenuItem(kCommandNotifications, program_.NotificationsOn());
    return menuBar_.get();
}

void MainWindow::DismissOwnDialogs() {
    EndOwnDialogs();
}

// Returns whether a dialog was found, not whether it closed.
bool MainWindow::EndOwnDialogs() {
    WindowSystem& system = System();
    bool any = false;
    for (WindowHandle window : system.EnumTopLevelWindows()) {
        if (window == Window() || system.GetClassName(window) != kDialogClass) continue;
        any = true;
        // Sent, not posted, so IsWindow can tell whether the dialog has gone: Cancel is tried
        // first, then No, then a plain close, each only if the window is still there.
        system.SendMessage(window, WM_COMMAND, kDismissCancel, 0);
        if (system.IsWindow(window)) system.SendMessage(window, WM_COMMAND, kDismissNo, 0);
        if (system.IsWindow(window)) system.SendMessage(window, WM_CLOSE, 0, 0);
    }
    return any;
}

// Because the action is posted, it runs later through RunAction on the window's thread;
// OnLibraryEvent relies on this when it calls from the library's worker. An action that arrives
// while there is no current view is not run.
void MainWindow::PostAction(uint32_t action, intptr_t argument) {
    System().PostMessage(Window(), kMsgInternalAction, action, argument);
}

void MainWindow::QueueMessage(uint32_t captionId, uint32_t textId, uint32_t style) {
    // The ids arrive caption first, but Queue takes the text first.
    pending_->Queue(Text(textId), Text(captionId), style);
    pending_->Flush();
}

void MainWindow::InvalidateAll() {
    System().InvalidateRect(Window(), nullptr);
}

void MainWindow::RaiseWindow() {
    System().ShowWindow(Window(), SW_SHOWNORMAL);
    System().SetForegroundWindow(Window());
}

void MainWindow::CloseProgram() {
    System().PostMessage(Window(), WM_CLOSE, 0, 0);
}

void MainWindow::ShowAbout() {
    // Name, version and build date (the toolkit's message boxes draw no program icon).
    std::u16string text = Text(200);
    // The date and time are those of compiling this source file, so a build that does not
    // recompile it keeps the old ones.
    text += u"\n" + text::U(MELODECK_VERSION) + u"\n" + text::U(__DATE__ " " __TIME__);
    ShowMessage(text, Text(200), MB_ICONINFORMATION);
}

int MainWindow::BrowserPageRows() {
    return browser_ ? browser_->RowsPerPage() : 0;
}

void MainWindow::ShowPlayerScreen() {
    // usePrevious is false, so the player's stored previous view is left as it was.
    SwitchToView(WORK_VIEW_PLAYER, false, kEnterPlain, 0);
}

// ---- slot handlers ----

int MainWindow::OnCommand(uint32_t id, uint32_t code, intptr_t) {
    if (!current_) return 0;
    // Handled before the views see it, so the switch works the same whichever one is current.
    if (id == kCommandNotifications) {
        program_.SetNotificationsOn(!program_.NotificationsOn());
        // Read back after the change, so the tick shows the state the program really has.
        if (menuBar_) menuBar_->CheckMenuItem(id, program_.NotificationsOn());
        return 1;
    }
    return current_->OnCommand(id, code);
}

// A key belongs to the view its first press went to: when that press switches views
// (Enter on a song opens the player, Back leaves it), the repeats and the key-up reach
// no other view, and neither does a key-up whose press went elsewhere or nowhere (a
// dialog took it, or only the release came). The views' own flags could be stale.
bool MainWindow::TakeKeyDown(uint32_t key, intptr_t data) {
    // Keys beyond the table have no owner and are let through.
    if (key >= keyOwners_.size()) return true;
    // Only a press without the repeat bit claims the key. Enter pressed in the browser makes the
    // browser its owner; once the player is current, the repeats compare browser with player and
    // are refused.
    if ((data & kKeyRepeatBit) == 0) keyOwners_[key] = current_;
    return keyOwners_[key] == current_;
}

bool MainWindow::TakeKeyUp(uint32_t key) {
    if (key >= keyOwners_.size()) return true;
    // Taking the owner out also clears it, so a second release without a new press finds null and
    // is refused, as the callers have made sure that current_ is set.
    return std::exchange(keyOwners_[key], nullptr) == current_;
}

int MainWindow::OnKeyDown(uint32_t key, intptr_t data) {
    if (!current_ || !TakeKeyDown(key, data)) return 0;
    // An unused key returns 0 without a repaint.
    if (!current_->OnKeyDown(key, data)) return 0;
    InvalidateAll();
    return 1;
}

// Typed text goes to the current view (the lists find rows with it).
int MainWindow::OnChar(char16_t unit) {
    return current_ && current_->OnChar(unit) ? 1 : 0;
}

int MainWindow::OnKeyUp(uint32_t key, intptr_t data) {
    if (!current_ || !TakeKeyUp(key)) return 0;
    if (!current_->OnKeyUp(key, data)) return 0;
    InvalidateAll();
    return 1;
}

int MainWindow::OnHotKey(uint32_t key, uint32_t modifiers, uintptr_t) {
    // Escape can arrive as a hot key as well; it passes the same ownership checks as ordinary
    // keys, with MOD_KEYUP marking the release. Other modifiers are ignored.
    if (!current_ || key != VK_ESCAPE) return 0;
    if (modifiers == 0) {
        // Data 0 has no repeat bit, so this counts as a first press and claims the key for the
        // current view.
        if (TakeKeyDown(VK_ESCAPE, 0) && current_->OnKeyDown(VK_ESCAPE, 0)) InvalidateAll();
    } else if (modifiers == MOD_KEYUP) {
        if (TakeKeyUp(VK_ESCAPE)) current_->OnKeyUp(VK_ESCAPE, MOD_KEYUP);
    }
    return 0;
}

int MainWindow::OnLButtonDown(uintptr_t, int, int y) {
    if (!current_) return 0;
    if (y < titleHeight_ && !stylusOnTitle_) {
        // Shared with the hold timer: if the stylus is still down when the 300 ms are over,
        // OnTimer clears this flag and goes to the root, so the release that follows does not act
        // as a tap too.
        stylusOnTitle_ = true;
        if (current_ == View(WORK_VIEW_BROWSER) && !TimerRunning(TIMER_TITLE_HOLD)) {
            StartTimer(TIMER_TITLE_HOLD, 300);
        }
    }
    return 0;
}

int MainWindow::OnLButtonUp(uintptr_t, int, int y) {
    if (!current_) return 0;
    // A tap needs both ends on the title: pressed there, and released with y from 0 to
    // titleHeight_ - 1.
    if (stylusOnTitle_ && y >= 0 && y < titleHeight_ && current_ == View(WORK_VIEW_BROWSER)) {
        // Goes through OnKeyDown as a first press, so the browser treats the tap like the Left
        // key.
        OnKeyDown(VK_LEFT, 0);
    }
    stylusOnTitle_ = false;
    return 0;
}

int MainWindow::OnSize(uint32_t type, int width, int height) {
    if (!current_ || !GetSettings()) return 0;
    // A width of 320 and a height of 240 pass true; a square size keeps the present skin.
    if (width != height) program_.Skins().SelectSkinForOrientation(width > height);
    // A minimized window keeps its last width_, height_ and panel layout.
    if (type == SIZE_MINIMIZED) return 0;
    // The soft-key bar lies over the bottom of the client area.
    const int bar = menuBar_ ? menuBar_->Height() : 0;
    if (browser_) {
        // GetWindowRect answers in screen coordinates while MoveWindow needs the parent's, hence
        // the conversion; the panel keeps its corner and only its size changes.
        const Rect r = System().GetWindowRect(browser_->Window());
        const Point at = System().ScreenToClient(Window(), {r.left, r.top});
        System().MoveWindow(browser_->Window(),
                            Rect::FromSize(at.x, at.y, width, height - titleHeight_ - bar));
    }
    if (player_) {
        const Rect r = System().GetWindowRect(player_->Window());
        const Point at = System().ScreenToClient(Window(), {r.left, r.top});
        // Unlike the browser, the player gives up no title height: with a height of 320, a title
        // of 24 and a bar of 26 it gets 294, the browser 270.
        System().MoveWindow(player_->Window(), Rect::FromSize(at.x, at.y, width, height - bar));
    }
    width_ = width;
    height_ = height;
    const Size frame = animation_.FrameSize();
    // Six pixels are left at the right edge: a 16 pixel frame in a width of 240 starts at 218. The
    // row was set by LayOutTitleBar.
    animation_.SetPosition({width - frame.width - 6, animation_.Position().y});
    current_->Layout();
    return 1;
}

int MainWindow::OnActivate(uint32_t state, uint32_t, intptr_t other) {
    // Focus that goes to a dialog of the window stays with the program.
    if (SongNotifier* songs = program_.Songs()) songs->SetFocused(state != WA_INACTIVE || other);
    if (state == WA_ACTIVE) {
        if (!current_) return 0;
        // The first activation opens the audio: the first frame goes to the screen before.
        if (!firstActivationPosted_) {
            firstActivationPosted_ = true;
            System().PostMessage(Window(), kMsgFirstActivation, 0, 0);
        }
        // Looked for at every WA_ACTIVE that finds a current view, not just the first, so a radio
        // window opened in between is closed too.
        if (WindowHandle radio = System().FindWindow(u"FMRadioMain")) {
            System().SendMessage(radio, WM_CLOSE, 0, 0);
        }
        SetPanelsActive(true);
        active_ = true;
        pending_->Flush();
    } else if (state == WA_INACTIVE) {
        SetPanelsActive(false);
        active_ = false;
    } else if (state == WA_CLICKACTIVE && !active_) {
        // Activation by a click only wakes the panels; the first activation and the queued
        // messages are left to WA_ACTIVE.
        SetPanelsActive(true);
        active_ = true;
    }
    return 0;
}

int MainWindow::OnHelp() {
    // The shipped help page in the user's browser, at its table of contents.
    std::string folder;
    if (!GetSettings() || !services_.files->ToHostPath(GetSettings()->ProgramFolder(), &folder)) {
        return 1;
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::u16string page = text::U("file://" + folder + "Melodeck.htm#Main_Contents");
    services_.starter->Start(u"peghelp.exe", page);
    return 1;
}

// ---- title bar ----

void MainWindow::LayOutTitleBar() {
    ScreenSkinHolder* skin = program_.Skin();
    if (!skin) return;
    Size size;
    if (skin->GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &size) && size.height > 0) {
        // Without a usable image the earlier height stays, since the browser's place and the
        // painting depend on it.
        titleHeight_ = size.height;
    }
    // Reset first, so that the previous skin's colour does not linger if this one gives none.
    editTitleColour_ = 0;
    skin->GetColor(SKIN_COLOR_EDIT_FONT, &editTitleColour_);
    skin->LoadAnimationFrames(SKIN_IMG_DB_UPDATE, 0, &animation_);
    const Size frame = animation_.FrameSize();
    // Centred in the bar: a 16 pixel frame in a height of 26 starts at 5.
    animation_.SetPosition({width_ - frame.width - 6, (titleHeight_ - frame.height) / 2});
    // Makes the next OnPaint build the font and colour again from the new skin.
    titleFontRead_ = false;
}

int MainWindow::OnPaint(PaintContext& paint) {
    if (closing_) return 1;
    Canvas& canvas = paint.canvas();
    const Rect client = System().GetClientRect(Window());
    const ScreenSkinHolder* skin = program_.Skin();
    // With no skin there is nothing to draw with, so the area is just filled white.
    if (program_.IsAbandoned() || !skin) {
        canvas.Fill(paint.rect(), 0x00FFFFFF);
        return 1;
    }
    SkinTextStyle style;
    const bool haveStyle = skin->GetTextStyle(SKIN_TEXT_TITLE, &style);
    // The font is created once for each skin layout, not at every paint.
    if (!titleFontRead_ && haveStyle) {
        Font::Create(style.font.ToFontSpec(), &titleFont_);
        titleColour_ = style.font.colour;
        titleFontRead_ = true;
    }
    // The browser, player and search views, and no view at all, share the browser's bar and title
    // colour; other views get the edit bar and its colour.
    const bool browserStyle = current_ == nullptr || current_ == View(WORK_VIEW_BROWSER) ||
                              current_ == View(WORK_VIEW_PLAYER) ||
                              current_ == View(WORK_VIEW_SEARCH);
    const int image = browserStyle ? SKIN_IMG_BROWSER_TITLE_BAR : SKIN_IMG_EDIT_TITLE_BAR;
    const Rect bar{0, 0, client.Width(), titleHeight_};
    // Filled first because the image is drawn at its own size: what it leaves uncovered stays
    // black.
    canvas.Fill(bar, 0);
    if (const Bitmap* background = skin->GetImage(image, SKIN_STATE_UP)) {
        canvas.DrawBitmap(*background, {0, 0});
    }
    if (libraryBusy_) {
        bool keyed = false;
        Colour key = kNoColour;
        skin->GetImageTransparency(SKIN_IMG_DB_UPDATE, &keyed, &key);
        // The key colour is used only if the skin marks the image as keyed; otherwise the frame is
        // drawn whole.
        animation_.Draw(canvas, keyed ? key : kNoColour);
    }
    if (haveStyle && titleFont_.IsValid()) {
        canvas.DrawText(titleFont_, title_, style.rect, style.format,
                        browserStyle ? titleColour_ : editTitleColour_);
    }
    return 1;
}

}  // namespace melodeck
