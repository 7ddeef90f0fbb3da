/*
 * Runs the modal screen that saves a song, or a piece cut from it, as a ringtone.
 * RunRingtoneScreen creates the window and loops until done_ is set; keys, soft keys and commands
 * lead to OnTrim, OnSave or Close. OnTrim leaves its piece at piecePath_ and sets cut_, which
 * later makes the save a move instead of a copy. OnSave starts the copy worker, whose posted
 * messages end in OnCopyDone or OnCopyFailed on the window's side. Close ends the worker before
 * releasing the popup it reports to, and the destructor removes a piece that is still there.
 */
#include "ringtone/screen/RingtoneScreen.h"

#include <cstdio>
#include <cstring>

#include "mediainfo/MediaType.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/ModalOwner.h"
#include "platform/window/ProgressPopup.h"
#include "ringtone/dialog/RingtonePaths.h"
#include "ringtone/screen/RingtoneCopyWorker.h"
#include "ringtone/screen/SongDurationProbe.h"
#include "ringtone/skin/CBmpSlider.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinElements.h"

namespace melodeck {
namespace {

// The shortest song or piece the trim dialog is offered for, in seconds.
constexpr int kShortestTrim = 4;
constexpr uint32_t kCloseWaitMs = 120000;
constexpr uint32_t kDestroyWaitMs = 5000;
constexpr int kTextIndent = 24;

// Names a user may give a ringtone: one plain file name inside the ringtone folder.
bool IsPlainName(std::u16string_view name) {
    // Separators and the two dot names would lead out of the folder or name no file.
    if (name.empty() || name == u"." || name == u"..") return false;
    return name.find_first_of(u"\\/") == std::u16string_view::npos;
}

// Minutes are not split into hours: 75 gives 01:15 and 3661 gives 61:01. Callers pass no negative
// value; SetLength clamps it first.
std::u16string FormatLength(int seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    return std::u16string(buffer, buffer + std::strlen(buffer));
}

}  // namespace

RingtoneScreen::RingtoneScreen(const RingtoneScreenServices& services, std::u16string_view song,
                               int durationSeconds)
    : services_(services),
      system_(*services.trim.system),
      song_(song),
      name_(TitleOf(song)),
      duration_(durationSeconds),
      length_(durationSeconds) {
    // The folder is joined as it stands, so dataFolder must end with a separator. A title of Tune
    // gives RT_Tune.mp3 for the piece; tmp.mp3 holds the previous piece while it is being cut
    // again.
    piecePath_ = services_.dataFolder + u"RT_" + name_ + u".mp3";
    tempPath_ = services_.dataFolder + u"tmp.mp3";
}

RingtoneScreen::~RingtoneScreen() {
    Close();
    // Finds a worker only when WM_DESTROY had already set done_ and Close therefore returned
    // early; after a full Close, worker_ is null.
    StopWorker(kDestroyWaitMs);
    const DeviceFileSystem& files = *services_.trim.files;
    // A saved piece was moved out of the data folder, so only one that was never saved is deleted
    // here.
    if (files.Exists(piecePath_)) files.DeleteFile(piecePath_);
    // Done while the members are still alive, because destroying the window sends messages to this
    // object's WindowProc.
    if (window_ != 0) system_.DestroyWindow(window_);
}

std::u16string RingtoneScreen::Text(uint32_t id) const {
    const LanguageModule* language = services_.trim.language;
    // A missing language module or string gives an empty text, not a failure.
    const std::u16string* text = language ? language->String(id) : nullptr;
    return text ? *text : std::u16string();
}

int RingtoneScreen::Message(uint32_t textId, uint32_t captionId, uint32_t style) {
    return MessageBox(system_, window_, Text(textId), Text(captionId), style);
}

bool RingtoneScreen::Create(WindowHandle owner) {
    // The texts are ready before the window exists, since it is created visible and may have to
    // paint soon.
    nameText_ = name_;
    SetLength(duration_);
    WindowCreateInfo info;
    info.className = kRingtoneScreenClass;
    info.title = Text(IDS_RT_TITLE);
    info.style = WS_POPUP | WS_VISIBLE;
    info.parent = owner;
    info.procedure = this;
    window_ = system_.CreateWindow(info);
    if (window_ == 0) return false;
    if (const LanguageModule* language = services_.trim.language) {
        if (const MenuBarResource* keys = language->MenuBar(IDM_RT_SOFTKEYS)) {
            menuBar_ = std::make_unique<MenuBar>(system_, window_, *keys);
            menuBar_->OverrideBackKey(true);
        }
    }
    options_.Add(Text(IDS_RT_OPTION_SET), std::nullopt, 0);
    options_.Add(Text(IDS_RT_OPTION_STORE), std::nullopt, 0);
    if (!list_.Create(system_, window_, IDC_RT_OPTIONS, kRingtoneOptionPanel)) return false;
    list_.SetItems(&options_);
    popup_ = std::make_unique<ProgressPopup>(system_, window_, Text(IDS_RT_WAIT));
    // attached_ remembers the result, so that Close detaches only a listener that was really
    // attached.
    if (services_.skin) attached_ = services_.skin->AttachListener(this);
    Layout();
    UpdateTrim();
    system_.SetFocus(list_.Window());
    // A negative duration means unknown: the screen shows 00:00, and trimming an mp3 stays off
    // until RINGTONE_MSG_DURATION brings the length.
    if (duration_ < 0) {
        // The engine does not know this song: learn its length from a control of its own.
        probe_ = std::make_unique<SongDurationProbe>(
            services_.trim.createPlayer ? services_.trim.createPlayer()
                                        : GstMediaPlayerFactory(*services_.trim.files)(),
            system_, window_, RINGTONE_MSG_DURATION);
        // Without a working probe the length stays unknown, but the song can still be saved.
        if (!probe_->Start(song_)) probe_.reset();
    }
    return true;
}

void RingtoneScreen::StopWorker(uint32_t timeoutMs) {
    if (!worker_) return;
    // The copy's progress callback sees the request after its next chunk and breaks off; the wait
    // is limited, and worker_ stays set for the caller to release.
    worker_->RequestStop();
    worker_->Wait(timeoutMs);
}

void RingtoneScreen::Close() {
    if (done_) return;
    // Set first, so that a second call returns at once and OnTrim and OnSave do nothing from here
    // on. It also ends the modal loop.
    done_ = true;
    probe_.reset();
    // The worker must be gone before popup_ is released below, because its progress callback uses
    // a plain pointer to the popup.
    StopWorker(kCloseWaitMs);
    worker_.reset();
    popup_.reset();
    list_.Destroy();
    if (attached_) services_.skin->DetachListener(this);
    attached_ = false;
    // Only hidden here, since Close can run inside the window's own procedure; the destructor
    // destroys the window.
    if (window_ != 0) system_.ShowWindow(window_, SW_HIDE);
}

void RingtoneScreen::OnEvent(EventSource* /*source*/, uint32_t code, uintptr_t /*parameter*/,
                             void* /*data*/) {
    if (code == SKIN_EVENT_CHANGED && window_ != 0) {
        // Posted instead of calling Layout, so that the new layout is made from the message loop
        // and not inside the skin's notification.
        system_.PostMessage(window_, RINGTONE_MSG_RESULT, RINGTONE_RESULT_RELAYOUT, 0);
    }
}

void RingtoneScreen::Layout() {
    const Skin* skin = services_.skin ? services_.skin->Current() : nullptr;
    // WM_SIZE can arrive while the window is being created, before the list exists; Create calls
    // Layout again once it does.
    if (!skin || !list_.IsCreated()) return;
    SkinTextStyle title, length, list;
    skin->GetTextStyle(SKIN_TEXT_RINGTONE_TITLE, &title);
    skin->GetTextStyle(SKIN_TEXT_RINGTONE_DURATION, &length);
    skin->GetTextStyle(SKIN_TEXT_RINGTONE_LIST, &list);
    Font::Create(title.font.ToFontSpec(), &titleFont_);
    Font::Create(length.font.ToFontSpec(), &lengthFont_);

    system_.MoveWindow(list_.Window(), list.rect);
    // The two options share the rectangle: a height of 81 gives rows of 40. A row is at least one
    // pixel high, even with an empty rectangle.
    list_.SetRowHeight(std::max(1, list.rect.Height() / 2));
    list_.SetFont(&list.font.face, -list.font.size);
    list_.SetTextIndent(kTextIndent);
    Colour selected = list.font.colour;
    skin->GetColor(SKIN_COLOR_RINGTONE_SELECT, &selected);
    list_.SetColours(0, 0, list.font.colour, selected);
    list_.SetSelectionImage(skin->GetImage(SKIN_IMG_RINGTONE_SELECT_BAR, SKIN_STATE_UP));
    // The list shows the screen's background behind its rows.
    listBackground_ = Bitmap();
    if (const Bitmap* background = skin->GetImage(SKIN_IMG_RINGTONE_BACKGROUND, SKIN_STATE_UP)) {
        Point at;
        skin->GetImagePosition(SKIN_IMG_RINGTONE_BACKGROUND, &at);
        listBackground_ = Bitmap(std::max(1, list.rect.Width()), std::max(1, list.rect.Height()));
        BitmapCanvas canvas(listBackground_);
        // The source rectangle is the list's place relative to the background's. With the
        // background at top 20 and the list at top 100, the copy starts at row 80 of the image, so
        // both pictures line up on the screen.
        canvas.Blit(*background,
                    Rect::FromSize(list.rect.left - at.x, list.rect.top - at.y, list.rect.Width(),
                                   list.rect.Height()),
                    Point{0, 0});
    }
    list_.SetBackgroundImage(listBackground_.IsValid() ? &listBackground_ : nullptr);
    list_.Invalidate();
    system_.InvalidateRect(window_);
}

void RingtoneScreen::DrawText(Canvas& canvas, int element, std::u16string_view text,
                              const Font& font) {
    const Skin* skin = services_.skin ? services_.skin->Current() : nullptr;
    SkinTextStyle style;
    // Draws nothing when the skin has no such text element or the font could not be made.
    if (!skin || !skin->GetTextStyle(element, &style) || !font.IsValid()) return;
    canvas.DrawText(font, text, style.rect, style.format, style.font.colour);
}

void RingtoneScreen::OnPaint() {
    PaintContext paint(system_, window_);
    Canvas& canvas = paint.canvas();
    const Rect client = system_.GetClientRect(window_);
    // WindowProc answers WM_ERASEBKGND without erasing, so the client area is cleared here;
    // without a skin this is all that is painted.
    canvas.Fill(client, 0);
    const Skin* skin = services_.skin ? services_.skin->Current() : nullptr;
    if (!skin) return;
    if (const Bitmap* background = skin->GetImage(SKIN_IMG_RINGTONE_BACKGROUND, SKIN_STATE_UP)) {
        Point at;
        skin->GetImagePosition(SKIN_IMG_RINGTONE_BACKGROUND, &at);
        canvas.DrawBitmap(*background, at);
    }
    DrawText(canvas, SKIN_TEXT_RINGTONE_TITLE, nameText_, titleFont_);
    DrawText(canvas, SKIN_TEXT_RINGTONE_DURATION, Text(IDS_RT_LENGTH) + u"  " + lengthText_,
             lengthFont_);
}

bool RingtoneScreen::IsTrimEnabled() const {
    // An unknown length is negative and so fails the comparison as well.
    return GetMediaType(song_) == MEDIA_MP3 && length_ >= kShortestTrim;
}

bool RingtoneScreen::IsTrimKeyEnabled() const {
    // The key also stays on for songs that are not mp3, so that OnTrim can tell the user why they
    // cannot be cut. It is off only for an mp3 that is too short or of unknown length.
    return IsTrimEnabled() || GetMediaType(song_) != MEDIA_MP3;
}

void RingtoneScreen::SetLength(int seconds) {
    // Keeps a negative value as it is for IsTrimEnabled; only the shown text is clamped to 00:00.
    length_ = seconds;
    lengthText_ = FormatLength(std::max(0, seconds));
}

void RingtoneScreen::UpdateTrim() {
    if (menuBar_) menuBar_->EnableSoftKey(0, IsTrimKeyEnabled());
    if (window_ != 0) system_.InvalidateRect(window_);
}

void RingtoneScreen::MissingFile() {
    Message(IDS_RT_MISSING, IDS_RT_MISSING_CAPTION, MB_OK | MB_ICONEXCLAMATION);
    Close();
}

// Cuts the song the first time and the earlier piece after that. The dialog always writes to
// piecePath_, so an existing piece has to be moved aside before it can serve as the source.
void RingtoneScreen::OnTrim() {
    if (done_) return;
    if (GetMediaType(song_) != MEDIA_MP3) {
        Message(IDS_RT_TRIM_NEEDS_MP3, IDS_RT_MISSING_CAPTION, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!IsTrimEnabled()) return;
    const DeviceFileSystem& files = *services_.trim.files;
    if (!files.Exists(FileToSave())) {
        MissingFile();
        return;
    }
    std::u16string source = song_;
    if (cut_) {
        // Moves the piece to tmp.mp3, which becomes the source; piecePath_ is then free for the
        // new cut.
        if (!files.Replace(piecePath_, tempPath_)) {
            MissingFile();
            return;
        }
        source = tempPath_;
    }
    int length = 0;
    const bool confirmed =
        services_.showTrim
            ? services_.showTrim(window_, source, piecePath_, services_.volume, &length)
            : ShowTrimDialog(services_.trim, window_, source, piecePath_, services_.volume,
                             &length);
    if (!confirmed) {
        // A cancelled second cut puts the earlier piece back, and name and length stay as they
        // were.
        if (cut_) files.Replace(tempPath_, piecePath_);
        system_.InvalidateRect(window_);
        return;
    }
    // The first cut adds the prefix to the shown name; later cuts replace the same piece, so the
    // name stays and only the temporary source is deleted.
    if (!cut_) {
        cut_ = true;
        nameText_ = u"RT_" + name_;
    } else {
        files.DeleteFile(tempPath_);
    }
    // From now on the length is that of the piece: one of 3 seconds, for example, turns trimming
    // off again.
    SetLength(length);
    UpdateTrim();
}

bool RingtoneScreen::ChooseName(std::u16string* newName) {
    // The extension is not offered for editing and is added back afterwards: for Tune.mp3 the
    // dialog shows Tune, and entering Morning returns Morning.mp3.
    const std::u16string extension(ExtensionOf(FileToSave()));
    EditDialogOptions options;
    options.caption = Text(IDS_RT_RENAME_TITLE);
    options.prompt = Text(IDS_RT_RENAME_PROMPT);
    options.text = std::u16string(TitleOf(FileToSave()));
    // Decides whether an entered name is accepted: one that is not plain is refused with a beep, a
    // free one passes, and a taken one passes only if the user agrees to overwrite it.
    options.onOk = [&](const std::u16string& text, WindowHandle dialog) {
        if (!IsPlainName(text)) {
            system_.MessageBeep(MB_ICONASTERISK);
            return false;
        }
        if (!RingtoneExists(RingtoneStore{services_.trim.files, services_.trim.registry},
                            text + extension)) {
            return true;
        }
        return MessageBox(system_, dialog, Text(IDS_RT_OVERWRITE), Text(IDS_RT_QUESTION_CAPTION),
                          MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    };
    std::u16string entered;
    if (EditDialog(system_, window_, options, &entered) != IDOK) return false;
    *newName = entered + extension;
    return true;
}

void RingtoneScreen::OnSave() {
    // A worker that exists blocks another save. OnCopyFailed releases it for a new try; after a
    // success it stays until the screen closes, so a file is saved once.
    if (done_ || worker_) return;
    const std::u16string file = FileToSave();
    if (!services_.trim.files->Exists(file)) {
        MissingFile();
        return;
    }
    // Row 0 sets the ringtone, the other row only stores the file.
    const bool setRingtone = list_.Selection() == 0;
    if (Message(setRingtone ? IDS_RT_ASK_SET : IDS_RT_ASK_STORE, IDS_RT_QUESTION_CAPTION,
                MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return;
    }
    const RingtoneStore store{services_.trim.files, services_.trim.registry};
    std::u16string newName;
    // A name is asked for only when the file's own is taken; otherwise newName stays empty.
    // Cancelling the name dialog gives up the save.
    if (RingtoneExists(store, FileNameOf(file)) && !ChooseName(&newName)) return;

    const LanguageModule* language = services_.trim.language;
    const std::u16string* cancel =
        language ? language->MenuItemText(IDM_RT_SOFTKEYS, IDCANCEL) : nullptr;
    popup_->SetProgress(0, 1);
    popup_->Show(Text(IDS_RT_SAVING), cancel ? *cancel : u"Cancel", RINGTONE_CMD_CANCEL_COPY);
    system_.SetFocus(popup_->Window());  // its button answers Enter
    worker_ = std::make_unique<RingtoneCopyWorker>(system_.GetClock(), store, system_, window_);
    // cut_ is the move flag: the piece is a working file of this screen, whereas the song must
    // stay where it is.
    const RingtoneCopyJob job{file, newName, cut_, !setRingtone};
    // If the thread does not start, no message will come from it, so the failure is handled
    // directly.
    if (!worker_->Run(job, popup_.get())) OnCopyFailed();
}

void RingtoneScreen::OnCopyDone() {
    // The posted message can still arrive after Close has released both.
    if (!worker_ || !popup_) return;
    // The worker posts from inside Step, so its thread may still be finishing; its target is read
    // after the wait.
    worker_->Wait(kCloseWaitMs);
    saved_ = true;
    savedTarget_ = worker_->Target();
    const LanguageModule* language = services_.trim.language;
    const std::u16string* ok = language ? language->MenuItemText(IDM_TRIM_SOFTKEYS, IDOK) : nullptr;
    popup_->SetProgress(100, 100);
    // The popup stays open with its button changed from cancelling to RINGTONE_CMD_FINISHED, which
    // closes the screen.
    popup_->SetText(Text(IDS_RT_SAVED), ok ? *ok : u"OK", RINGTONE_CMD_FINISHED);
}

// Brings the screen back to where another save can start. It is reached from the worker's message,
// after a failure or a cancel, and straight from OnSave.
void RingtoneScreen::OnCopyFailed() {
    if (worker_) worker_->Wait(kCloseWaitMs);
    // Released before the popup is replaced, because the worker holds a pointer to it.
    worker_.reset();
    // Read now, as the popup that holds the flag is replaced below.
    const bool cancelled = popup_ && popup_->IsCancelled();
    if (popup_) {
        popup_->Hide();
        // A new popup, so that the cancel and finished flags of this run do not carry over to the
        // next one.
        popup_ = std::make_unique<ProgressPopup>(system_, window_, Text(IDS_RT_WAIT));
    }
    // A cancel was the user's own choice and needs no error message.
    if (!cancelled) Message(IDS_RT_SAVE_FAILED, IDS_RT_MISSING_CAPTION, MB_OK | MB_ICONEXCLAMATION);
    if (list_.IsCreated()) system_.SetFocus(list_.Window());
    system_.InvalidateRect(window_);
}

void RingtoneScreen::OnKeyDown(uint32_t key) {
    switch (key) {
        case VK_UP:
            list_.MoveUp();
            break;
        case VK_DOWN:
            list_.MoveDown();
            break;
        case VK_RIGHT:
            OnSave();
            break;
        case VK_RETURN:
        case '1':
        case '2':
            // Only arms the key; OnKeyUp does the work.
            keyDown_ = true;
            break;
        case VK_ESCAPE:
            Close();
            break;
        default:
            break;
    }
}

void RingtoneScreen::OnKeyUp(uint32_t key) {
    // A release without a press seen here is ignored, such as that of the Enter key which opened
    // this screen or closed a message box.
    if (!keyDown_ || (key != VK_RETURN && key != '1' && key != '2')) return;
    keyDown_ = false;
    // The digits choose their row and save at once; Enter saves with the row already selected.
    if (key == '1') list_.SetSelection(0);
    if (key == '2') list_.SetSelection(1);
    list_.Invalidate();
    OnSave();
}

void RingtoneScreen::OnCommand(uint32_t id) {
    switch (id) {
        case IDC_RT_TRIM:
            OnTrim();
            break;
        case IDOK:
            OnSave();
            break;
        case IDCANCEL:
            Close();
            break;
        case RINGTONE_CMD_CANCEL_COPY:
            // Only sets the popup's flag. The worker notices it at its next progress call and
            // posts the failure message, which does the clearing up.
            if (popup_) popup_->Cancel();
            break;
        case RINGTONE_CMD_FINISHED:
            if (popup_) popup_->SetFinished(true);
            Close();
            break;
        case RINGTONE_CMD_DONE:
            OnCopyDone();
            break;
        default:
            break;
    }
}

intptr_t RingtoneScreen::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, which avoids flicker; OnPaint fills the whole
            // client area itself.
            return 1;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<uint32_t>(wParam));
            return 0;
        case WM_KEYUP:
            OnKeyUp(static_cast<uint32_t>(wParam));
            return 0;
        case WM_COMMAND:
            // The option list's taps select a row; Save acts on the selection.
            if (lParam != 0 && static_cast<WindowHandle>(lParam) == list_.Window()) return 0;
            OnCommand(LoWord(wParam));
            return 0;
        case WM_HOTKEY:
            // The key is in the high word and the modifiers in the low word. The release of the
            // back key arrives as a hot key too and is skipped, so only the press closes the
            // screen.
            if (HiWord(static_cast<uintptr_t>(lParam)) == VK_ESCAPE &&
                !(LoWord(static_cast<uintptr_t>(lParam)) & MOD_KEYUP)) {
                Close();
            }
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case RINGTONE_MSG_DURATION:
            if (probe_) probe_->Release();
            // After a cut, length_ belongs to the piece, and the song's length must not overwrite
            // it.
            if (!cut_) {
                SetLength(static_cast<int>(wParam));
                UpdateTrim();
            }
            return 0;
        case RINGTONE_MSG_RESULT:
            if (wParam == RINGTONE_RESULT_FAILED) OnCopyFailed();
            if (wParam == RINGTONE_RESULT_RELAYOUT) Layout();
            return 0;
        case WM_DESTROY:
            // Clearing the handle keeps the destructor from destroying the window again, and done_
            // ends the modal loop even when the window was destroyed from elsewhere.
            window_ = 0;
            done_ = true;
            return 0;
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

bool RunRingtoneScreen(const RingtoneScreenServices& services, WindowHandle parent,
                       std::u16string_view song, int durationSeconds) {
    WindowSystem& system = *services.trim.system;
    // Declared before the screen and so destroyed after it: the modal owner outlives the screen's
    // window.
    ModalOwner modal(system, parent);
    RingtoneScreen screen(services, song, durationSeconds);
    // False stands both for a screen that could not be created and for one closed without saving.
    if (!screen.Create(modal.Owner())) return false;
    system.RunModalLoop([&] { return screen.Done(); });
    return screen.Saved();
}

}  // namespace melodeck
