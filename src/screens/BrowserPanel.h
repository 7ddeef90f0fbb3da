#pragma once
// The browser panel: the list panel (child id 4000 of the main window) that shows the
// library's current browse level, and in its edit modes the lists of the playlist
// picker, the playlist editor and the song selection. Rows are drawn from the skin's
// "browser" view (mode 0) or "browser_edit" view (modes 1 to 3): selection bar, tick box
// or playlist icon, text in the colour of the row's state, the further-level arrow, the
// now-playing mark and the multi-select frame. A selected row whose text does not fit
// scrolls (RowMarquee) on the panel's worker, which is held while the program is in the
// background. Rows that continue below the panel fade out, so a cut last row reads as
// "the list goes on".
//
// Row flags: 0x1 further level, 0x2 disabled, 0x4 empty tick box, 0x8 ticked box, 0x20
// or 0x40 an ".asx" playlist, 0x200 marked, 0x400 a heading over a group of rows.
//
// Mode 4 shows the search results in the browse look: headings name the groups (smaller,
// in capitals, in the disabled colour over a rule) and song rows show their artists.
//
// Threads: the UI thread; the marquee worker only steps the marquee and invalidates the
// row (InvalidateRect is thread-safe).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/EventListener.h"
#include "platform/canvas/Bitmap.h"
#include "screens/RowMarquee.h"
#include "screens/SkinDrawing.h"
#include "screens/SkinStyle.h"
#include "ui/ListPanel.h"

namespace melodeck {

class LibraryManager;
class PacedWorker;
class ScreenSkinHolder;
class StringTable;

inline constexpr uint32_t kBrowserPanelId = 4000;
inline constexpr char16_t kBrowserPanelName[] = u"browser_list_panle";

inline constexpr uint32_t ROW_MORE = 0x1;
inline constexpr uint32_t ROW_DISABLED = 0x2;
inline constexpr uint32_t ROW_TICK_EMPTY = 0x4;
inline constexpr uint32_t ROW_TICKED = 0x8;
inline constexpr uint32_t ROW_PLAYLIST_DEVICE = 0x20;
inline constexpr uint32_t ROW_PLAYLIST_CARD = 0x40;
inline constexpr uint32_t ROW_MARKED = 0x200;
inline constexpr uint32_t ROW_HEADING = 0x400;

enum BrowserMode : int {
    BROWSER_MODE_BROWSE = 0,
    BROWSER_MODE_CHECK = 1,
    BROWSER_MODE_PICKER = 2,
    BROWSER_MODE_EDITOR = 3,
    BROWSER_MODE_SEARCH = 4,
};

class BrowserPanel final : public ListPanel, public EventListener {
  public:
    BrowserPanel();
    ~BrowserPanel() override;

    // Creates the panel window under `parent` and lays it out from `skin` (the settings'
    // skin holder). `strings` (the language module's texts) and `library` may be null
    // (the preview); without the library Reload does nothing.
    bool Create(WindowSystem& system, WindowHandle parent, ScreenSkinHolder* skin,
                StringTable* strings, LibraryManager* library, uint32_t id = kBrowserPanelId);
    void Destroy();

    void SetItems(KeyedList* list, int mode);
    int Mode() const { return mode_; }
    void SetNowPlayingMark(std::u16string_view path, int index);
    void ClearNowPlayingMark();
    const std::u16string& NowPlayingPath() const { return markPath_; }
    int NowPlayingIndex() const { return markIndex_; }
    int GetSelection() const { return Selection(); }
    void Select(int index);
    void ToggleCheck(int index);
    void SetActive(bool on);
    // While set (the main window is closing), Reload does nothing.
    void SetClosing(bool closing) { closing_ = closing; }

    // Takes the library's current items; a level below the root (not the playlists)
    // with fewer than 4 items, all disabled, is left upwards. Shown in mode 0 with the
    // now-playing mark when the level is the one the queue came from; with
    // `restorePosition` the selection and first row come from the browse path.
    void Reload(bool restorePosition);

    // Lays the panel out from the current skin again.
    void ApplySkin();
    const RowMarquee& Marquee() const { return marquee_; }
    bool IsMarqueeRunning() const;

    void OnEvent(EventSource* source, uint32_t code, uintptr_t parameter, void* data) override;

  protected:
    void DrawBackground(Canvas& canvas, const Rect& paint) override;
    bool DrawRow(Canvas& canvas, int index, const Rect& row) override;
    void DrawForeground(Canvas& canvas, const Rect& paint) override;

  private:
    bool EditLook() const { return mode_ != BROWSER_MODE_BROWSE && mode_ != BROWSER_MODE_SEARCH; }
    void DrawHeading(Canvas& canvas, const std::u16string& text, const Rect& row);
    bool ShowsArtists() const;
    // The artist of the song at `path` ("" when unknown), looked up once per list.
    const std::u16string& ArtistOf(const std::u16string& path);
    // The dimmer text beside a row's: a song's artist, or whose album of a shared name.
    std::u16string SecondText(const KeyedEntry& entry);
    void RestartMarquee();
    void MarqueeTick();
    void DrawMarqueeText(Canvas& canvas, const Font& font, const Rect& textRect, Colour colour);

    LibraryManager* library_ = nullptr;
    ScreenSkinHolder* skin_ = nullptr;
    StringTable* strings_ = nullptr;
    std::unique_ptr<PacedWorker> worker_;
    SkinFonts fonts_;
    SkinFont listFont_;
    SkinFont headingFont_;
    Bitmap fade_;  // the dark gradient over a cut last row

    int mode_ = BROWSER_MODE_BROWSE;
    std::u16string markPath_;
    int markIndex_ = -1;
    bool hasMark_ = false;
    std::unordered_map<std::u16string, std::u16string> artists_;  // by song path
    RowMarquee marquee_;
    // The marquee row's place in the panel, for the worker's redraw.
    std::atomic<int> marqueeTop_{0};
    std::atomic<int> marqueeBottom_{0};
    std::atomic<int> marqueeRight_{0};
    bool active_ = false;
    bool closing_ = false;
    bool reloading_ = false;
    int margin_ = 1;
    Colour listColour_ = 0;
    Colour disabledColour_ = 0;
    Colour selectedColour_ = 0;
    Colour editColour_ = 0;
    Colour multiSelectColour_ = 0;
};

}  // namespace melodeck
