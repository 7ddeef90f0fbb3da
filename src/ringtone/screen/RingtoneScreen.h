#pragma once
// The ringtone screen: turns a song, or a piece cut from it, into a ringtone. It shows
// the name and the length of what would be saved and the two choices (set it as the
// ring tone, or only store it among the ringtones); the left soft key
// opens the trim dialog (MP3 songs of at least 4 seconds), Save copies the song or moves
// the piece into "\Windows\Rings\" on the copy worker, behind a progress popup with a
// cancel button.
//
// Files: the piece is "RT_<name>.mp3" in the data folder; a second trim cuts from the
// piece, moved aside to "tmp.mp3" first (and moved back when that trim is cancelled).
// A piece that was cut but not saved is deleted when the screen goes. The song itself
// is only ever read.
//
// Layout: the "ringtone" view of the current skin (background, title and length texts,
// the option list "ringtone_list" with its select bar and colour); the screen follows a
// skin change (the skin holder's event 1) and a turn of the screen.
//
// Threads: the UI thread; the copy worker reports through posted messages
// (RingtoneCopyWorker.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "containers/KeyedList.h"
#include "core/EventListener.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"
#include "ringtone/dialog/CTrimDialog.h"
#include "ringtone/screen/RingtoneStore.h"
#include "ui/ListPanel.h"

namespace melodeck {

class MenuBar;
class ProgressPopup;
class RingtoneCopyWorker;
class ScreenSkinHolder;
class Skin;
class SongDurationProbe;

// Texts and resources of the screen (language module).
inline constexpr uint32_t IDS_RT_SAVED = 201;
inline constexpr uint32_t IDS_RT_SAVING = 208;
inline constexpr uint32_t IDS_RT_MISSING_CAPTION = 215;
inline constexpr uint32_t IDS_RT_QUESTION_CAPTION = 245;
inline constexpr uint32_t IDS_RT_OPTION_SET = 301;
inline constexpr uint32_t IDS_RT_OPTION_STORE = 302;
inline constexpr uint32_t IDS_RT_ASK_STORE = 303;
inline constexpr uint32_t IDS_RT_ASK_SET = 304;
inline constexpr uint32_t IDS_RT_RENAME_PROMPT = 305;
inline constexpr uint32_t IDS_RT_OVERWRITE = 306;
inline constexpr uint32_t IDS_RT_RENAME_TITLE = 307;
inline constexpr uint32_t IDS_RT_MISSING = 308;
inline constexpr uint32_t IDS_RT_TITLE = 310;
inline constexpr uint32_t IDS_RT_WAIT = 312;
inline constexpr uint32_t IDS_RT_SAVE_FAILED = 317;
inline constexpr uint32_t IDS_RT_TRIM_NEEDS_MP3 = 323;
inline constexpr uint32_t IDS_RT_LENGTH = 5201;
inline constexpr uint32_t IDM_RT_SOFTKEYS = 130;
inline constexpr uint32_t IDC_RT_TRIM = 151;
inline constexpr uint32_t IDC_RT_OPTIONS = 1;

// The song's length learnt in the background (wParam: seconds).
inline constexpr uint32_t RINGTONE_MSG_DURATION = 0x403;

inline constexpr char16_t kRingtoneScreenClass[] = u"JRingtone";
inline constexpr char16_t kRingtoneOptionPanel[] = u"set_ringtone_select_panel";

struct RingtoneScreenServices {
    // The window system, texts, registry, files, the preview's player and the waveforms;
    // the trim dialog gets them as they are.
    TrimDialogServices trim;
    ScreenSkinHolder* skin = nullptr;  // the current skin's "ringtone" view
    std::u16string dataFolder;         // with its trailing backslash
    int volume = 75;                   // of the playback engine, for the preview
    // Cuts a piece (ShowTrimDialog's arguments and result); null: ShowTrimDialog.
    std::function<bool(WindowHandle parent, std::u16string_view source,
                       std::u16string_view destination, int volume, int* lengthSeconds)>
        showTrim;
};

class RingtoneScreen final : public WindowProcedure, private EventListener {
  public:
    // `durationSeconds`: the song's length as the engine knows it; negative when the
    // engine does not know it (it is learnt in the background then).
    RingtoneScreen(const RingtoneScreenServices& services, std::u16string_view song,
                   int durationSeconds);
    ~RingtoneScreen() override;
    RingtoneScreen(const RingtoneScreen&) = delete;
    RingtoneScreen& operator=(const RingtoneScreen&) = delete;

    bool Create(WindowHandle owner);
    // Stops the worker (waiting up to two minutes) and destroys the window.
    void Close();
    bool Done() const { return done_; }
    // Whether a file was saved into the ringtone folder.
    bool Saved() const { return saved_; }

    // For tests and the skin preview.
    WindowHandle Window() const { return window_; }
    const std::u16string& NameText() const { return nameText_; }
    const std::u16string& LengthText() const { return lengthText_; }
    // Whether the song (or the piece) can be cut: an MP3 of four seconds or more.
    bool IsTrimEnabled() const;
    // Whether the Trim soft key can be chosen: to cut, or for another kind of song to
    // tell that only MP3 songs are cut (such a song is saved whole).
    bool IsTrimKeyEnabled() const;
    int Selection() const { return list_.Selection(); }
    bool HasPiece() const { return cut_; }
    const std::u16string& PiecePath() const { return piecePath_; }
    const std::u16string& SavedTarget() const { return savedTarget_; }
    ProgressPopup* Popup() const { return popup_.get(); }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    void OnEvent(EventSource* source, uint32_t code, uintptr_t parameter, void* data) override;

    std::u16string Text(uint32_t id) const;
    int Message(uint32_t textId, uint32_t captionId, uint32_t style);
    void Layout();
    void OnPaint();
    void DrawText(Canvas& canvas, int element, std::u16string_view text, const Font& font);
    void OnKeyDown(uint32_t key);
    void OnKeyUp(uint32_t key);
    void OnCommand(uint32_t id);
    void OnTrim();
    void OnSave();
    bool ChooseName(std::u16string* newName);
    void OnCopyDone();
    void OnCopyFailed();
    void SetLength(int seconds);
    void UpdateTrim();
    const std::u16string& FileToSave() const { return cut_ ? piecePath_ : song_; }
    void MissingFile();
    void StopWorker(uint32_t timeoutMs);

    RingtoneScreenServices services_;
    WindowSystem& system_;
    std::u16string song_;
    std::u16string name_;
    std::u16string piecePath_;
    std::u16string tempPath_;
    bool cut_ = false;
    int duration_;
    int length_;

    WindowHandle window_ = 0;
    bool done_ = false;
    bool saved_ = false;
    bool keyDown_ = false;  // Enter or a digit is down: acted on when released
    std::u16string nameText_;
    std::u16string lengthText_;
    std::u16string savedTarget_;
    std::unique_ptr<MenuBar> menuBar_;
    KeyedList options_;
    ListPanel list_;
    Bitmap listBackground_;
    Font titleFont_, lengthFont_;
    std::unique_ptr<ProgressPopup> popup_;
    std::unique_ptr<RingtoneCopyWorker> worker_;
    std::unique_ptr<SongDurationProbe> probe_;
    bool attached_ = false;
};

// Shows the screen modally over `parent` until the user closes it; true when a file was
// saved into the ringtone folder.
bool RunRingtoneScreen(const RingtoneScreenServices& services, WindowHandle parent,
                       std::u16string_view song, int durationSeconds);

}  // namespace melodeck
