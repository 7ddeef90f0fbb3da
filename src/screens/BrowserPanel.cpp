/*
 * Draws the rows of a browse or edit list and keeps an overlong selected title scrolling. SetItems
 * installs a list with its mode and drops what was remembered for the former one. DrawRow reads
 * the entry anew on each call and starts the marquee when the selected text is too wide; the
 * worker then steps it and invalidates the row, and the next DrawRow paints the text at the new
 * offset. Reload feeds SetItems from the library's browse level, and a skin change passes through
 * ApplySkin into SetItems again.
 */
#include "screens/BrowserPanel.h"

#include <algorithm>
#include <mutex>

#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "mediainfo/SongInfo.h"
#include "platform/canvas/Bitmap.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "playback/PlaybackController.h"
#include "screens/PacedWorker.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/StringTable.h"

namespace melodeck {
namespace {

constexpr uint32_t kMarqueePeriodMs = 1000;
constexpr std::u16string_view kBlanks = u"     ";
// DT_NOPREFIX keeps an ampersand in a title visible; without it the character would be taken as an
// underline mark.
constexpr uint32_t kRowFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr uint32_t kArtistFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The skins name no colour for second texts: the text colour, 40% of the way to grey,
// reads as dimmer on dark and on light rows alike.
Colour Secondary(Colour text) {
    // Three parts text colour and two parts 0x80: 255 becomes 204 and 0 becomes 51.
    const auto mix = [](uint8_t c) { return static_cast<uint8_t>((c * 3 + 0x80 * 2) / 5); };
    return Rgb(mix(RedOf(text)), mix(GreenOf(text)), mix(BlueOf(text)));
}

static_assert(ROW_HEADING == kItemHeading);

}  // namespace

BrowserPanel::BrowserPanel() = default;

BrowserPanel::~BrowserPanel() {
    Destroy();
}

bool BrowserPanel::Create(WindowSystem& system, WindowHandle parent, ScreenSkinHolder* skin,
                          StringTable* strings, LibraryManager* library, uint32_t id) {
    library_ = library;
    skin_ = skin;
    strings_ = strings;
    if (!ListPanel::Create(system, parent, id, kBrowserPanelName)) return false;
    // The worker has to exist before ApplySkin below, whose SetItems call puts it on hold.
    worker_ = std::make_unique<PacedWorker>(system.GetClock(), kMarqueePeriodMs,
                                            [this] { MarqueeTick(); });
    const Size screen = system.ScreenSize();
    // One 320th of the shorter screen side, at least one pixel: 240 gives 1, 640 gives 2.
    margin_ = std::max(1, std::min(screen.width, screen.height) / 320);
    // The listener hears only later skin changes, so the present skin is applied by hand right
    // after.
    if (skin_) skin_->AttachListener(this);
    ApplySkin();
    return true;
}

// The worker is halted first because its tick uses the window that ListPanel::Destroy takes down.
// Clearing skin_ lets the destructor call this again without detaching twice.
void BrowserPanel::Destroy() {
    if (worker_) worker_->Halt(2000);
    if (skin_) skin_->DetachListener(this);
    skin_ = nullptr;
    ListPanel::Destroy();
}

void BrowserPanel::OnEvent(EventSource* source, uint32_t code, uintptr_t, void*) {
    if (source == skin_ && code == SKIN_EVENT_CHANGED) ApplySkin();
}

// Without a skin this only empties the font cache. Otherwise the list style's rectangle serves as
// measurements: its bottom is the row height and its left the text indent.
void BrowserPanel::ApplySkin() {
    fonts_.Clear();
    if (!skin_) return;
    SkinTextStyle list;
    skin_->GetTextStyle(SKIN_TEXT_LIST, &list);
    // A style without a height leaves the row height as it was.
    if (list.rect.bottom > 0) SetRowHeight(list.rect.bottom);
    SetTextIndent(list.rect.left);
    listFont_ = list.font;
    headingFont_ = list.font;
    headingFont_.size = list.font.size * 2 / 3;
    headingFont_.weight = 700;
    listColour_ = list.font.colour;
    skin_->GetColor(SKIN_COLOR_DISABLE_FONT, &disabledColour_);
    skin_->GetColor(SKIN_COLOR_SELECT_FONT, &selectedColour_);
    skin_->GetColor(SKIN_COLOR_EDIT_FONT, &editColour_);
    skin_->GetColor(SKIN_COLOR_MULTI_SELECT, &multiSelectColour_);
    SetColours(0, 0, listColour_, selectedColour_);
    // Sets the same list again to fetch the new skin's background and selection bar; the artist
    // cache and the marquee start afresh as a side effect.
    SetItems(Items(), mode_);
}

void BrowserPanel::SetItems(KeyedList* list, int mode) {
    // The mode must be stored before the images are chosen, since EditLook reads it.
    mode_ = mode;
    if (skin_) {
        SetBackgroundImage(skin_->GetImage(
            EditLook() ? SKIN_IMG_EDIT_BACKGROUND : SKIN_IMG_BROWSER_BACKGROUND, SKIN_STATE_UP));
        SetSelectionImage(skin_->GetImage(
            EditLook() ? SKIN_IMG_EDIT_SELECT_BAR : SKIN_IMG_BROWSER_SELECT_BAR, SKIN_STATE_UP));
    }
    ListPanel::SetItems(list);
    // Artists are looked up again for the new list, so a changed tag shows after a reload.
    artists_.clear();
    RestartMarquee();
    Invalidate();
}

// Path and index are both kept because DrawRow wants both to match: a song that stands twice in a
// playlist is marked only in the row being played.
void BrowserPanel::SetNowPlayingMark(std::u16string_view path, int index) {
    markPath_ = std::u16string(path.substr(0, 259));
    markIndex_ = index;
    hasMark_ = true;
}

void BrowserPanel::ClearNowPlayingMark() {
    markPath_.clear();
    markIndex_ = -1;
    hasMark_ = false;
}

void BrowserPanel::Select(int index) {
    SetSelection(index);
    Invalidate();
}

void BrowserPanel::ToggleCheck(int index) {
    KeyedList* list = Items();
    if (!list || index < 0) return;
    {
        // The lock spans reading and writing the flags, so a change made by another holder of it
        // cannot fall in between and be lost.
        std::lock_guard lock(list->UserLock());
        KeyedEntry entry;
        if (!list->GetEntry(static_cast<std::size_t>(index), &entry)) return;
        uint32_t flags = entry.flags;
        if (mode_ == BROWSER_MODE_CHECK && (flags & (ROW_TICK_EMPTY | ROW_TICKED))) {
            // Flipping both bits swaps the two box states: 0x4 becomes 0x8 and 0x8 becomes 0x4.
            // Rows with neither bit have no box and are left alone by the test above.
            flags ^= ROW_TICK_EMPTY | ROW_TICKED;
        } else if (mode_ == BROWSER_MODE_EDITOR) {
            flags ^= ROW_MARKED;
        } else {
            return;
        }
        list->SetFlags(static_cast<std::size_t>(index), std::nullopt, flags);
    }
    Invalidate();
}

void BrowserPanel::SetActive(bool on) {
    active_ = on;
    if (!worker_) return;
    // With no marquee row there is nothing to scroll; DrawRow starts the worker itself once it
    // meets an overlong selected title while the panel is active.
    if (on && marquee_.Row() >= 0) {
        worker_->Run();
    } else if (!on) {
        worker_->Hold();
    }
}

bool BrowserPanel::IsMarqueeRunning() const {
    return worker_ && worker_->IsRunning();
}

// ---- reload ----

void BrowserPanel::Reload(bool restorePosition) {
    // reloading_ turns away a call that arrives while a reload is still under way.
    if (!library_ || reloading_ || closing_) return;
    reloading_ = true;
    KeyedList* items = library_->CurrentItems();
    // A missing list and one with no entries both count as empty; a single enabled row, or four
    // rows of whatever kind, keeps the level.
    auto leftEmpty = [](KeyedList* list) {
        if (!list) return true;
        if (list->Count() >= 4) return false;
        for (const KeyedEntry& e : list->Snapshot()) {
            if (!(e.flags & ROW_DISABLED)) return false;
        }
        return true;
    };
    while (library_->CurrentKind() != VIEW_PLAYLISTS && library_->CurrentDepth() > 0 &&
           leftEmpty(items)) {
        // When the library cannot go up, the loop ends and the empty level is shown as it is.
        if (!library_->GoUp(library_->Index(), library_->ViewIndex())) break;
        items = library_->CurrentItems();
    }
    SetItems(items, BROWSER_MODE_BROWSE);
    if (restorePosition) {
        // Both positions refer to the list just installed, so they can only be applied after
        // SetItems.
        SetSelection(library_->Index());
        SetFirstVisible(library_->ViewIndex());
    }
    PlaybackController* player = library_->Player();
    std::u16string path;
    if (player && library_->IsPlayingPath() && player->GetCurrentPath(&path)) {
        SetNowPlayingMark(path, player->GetCurrentIndex());
    } else {
        ClearNowPlayingMark();
    }
    Invalidate();
    reloading_ = false;
}

// ---- marquee ----

void BrowserPanel::RestartMarquee() {
    marquee_.Clear();
    if (worker_) worker_->Hold();
}

// Runs on the worker thread. It touches no list or font: the row's place comes from the atomics
// that DrawRow last stored, and the drawing is left to the redraw it asks for.
void BrowserPanel::MarqueeTick() {
    if (!marquee_.Step(System()->GetClock().TickCount())) return;
    const Rect row{0, marqueeTop_.load(), marqueeRight_.load(), marqueeBottom_.load()};
    System()->InvalidateRect(Window(), &row);
}

void BrowserPanel::DrawMarqueeText(Canvas& canvas, const Font& font, const Rect& textRect,
                                   Colour colour) {
    const Rect oldClip = canvas.GetClip();
    // The text starts left of its room as it scrolls (left 20 and offset 30 give x = -10), so it
    // is clipped to that room or it would run over the icon and the arrow. The old clip must be
    // put back for whatever is drawn next.
    canvas.SetClip(oldClip.Intersect(textRect));
    const std::u16string text = marquee_.Text();
    const int x = textRect.left - marquee_.Offset();
    canvas.DrawText(font, text,
                    Rect{x, textRect.top, x + font.Measure(text).width + 1, textRect.bottom},
                    kRowFormat, colour);
    canvas.SetClip(oldClip);
}

// ---- drawing ----

// Song lists: all songs, a level's or a playlist's songs, the song selection; not the
// songs of one artist, whose name the title bar already shows.
bool BrowserPanel::ShowsArtists() const {
    if (!library_) return false;
    if (mode_ == BROWSER_MODE_CHECK || mode_ == BROWSER_MODE_SEARCH) return true;
    const int32_t kind = library_->CurrentKind();
    if (mode_ != BROWSER_MODE_BROWSE || (kind != VIEW_SONG_LIST && kind != VIEW_PLAYLIST_SONGS)) {
        return false;
    }
    const ContentView* view = library_->CurrentView();
    if (!view) return true;
    const auto& filters = view->Query().filterColumns;
    // A level filtered by artist anywhere in its query holds one artist's songs, so the name would
    // only repeat.
    return std::find(filters.begin(), filters.end(), COLUMN_ARTIST) == filters.end();
}

// A failed lookup is stored as an empty name, so it is not repeated at each redraw. The returned
// reference stays good while other songs are added, but not past SetItems, which clears the map.
// library_ must be set; SecondText ensures that by asking ShowsArtists first.
const std::u16string& BrowserPanel::ArtistOf(const std::u16string& path) {
    auto found = artists_.find(path);
    if (found == artists_.end()) {
        SongInfo info;
        if (!library_->GetSongInfo(path, &info)) info.artist.clear();
        found = artists_.emplace(path, std::move(info.artist)).first;
    }
    return found->second;
}

std::u16string BrowserPanel::SecondText(const KeyedEntry& entry) {
    if (!entry.value) return {};
    // For an owner entry the value is the name to show, not a song path, so it must not reach
    // ArtistOf.
    if (entry.flags & kEntryOwner) {
        if (!entry.value->empty()) return *entry.value;
        return strings_ ? std::u16string(strings_->Text(static_cast<uint32_t>(kTextUnknownArtist)))
                        : std::u16string();
    }
    return ShowsArtists() ? ArtistOf(*entry.value) : std::u16string();
}

void BrowserPanel::DrawBackground(Canvas& canvas, const Rect& paint) {
    ListPanel::DrawBackground(canvas, paint);
    if (!BackgroundImage()) canvas.Fill(paint, 0);
}

// The text room starts as the whole row less indent and margin, and the arrow, icon and
// now-playing mark each narrow it before any text is measured. Keep that order, or the title and
// artist would be fitted to room that is already taken.
bool BrowserPanel::DrawRow(Canvas& canvas, int index, const Rect& row) {
    KeyedEntry entry;
    if (!Items() || !Items()->GetEntry(static_cast<std::size_t>(index), &entry)) return true;
    if (entry.flags & ROW_HEADING) {
        DrawHeading(canvas, entry.key, row);
        return true;
    }
    const bool selected = index == Selection() && ShowsSelection();
    const bool disabled = (entry.flags & ROW_DISABLED) != 0;
    const int height = row.Height();

    if (selected) {
        if (const Bitmap* bar = SelectionImage()) canvas.StretchBlit(*bar, bar->Bounds(), row);
    }

    int textLeft = row.left + TextIndent();
    int textRight = row.right - 8;
    // The further-level arrow at the right edge.
    if ((entry.flags & ROW_MORE) && skin_) {
        const int look = disabled ? SKIN_STATE_DISABLE : selected ? SKIN_STATE_DOWN : SKIN_STATE_UP;
        // A skin may lack the picture for the disabled or pressed state; the normal one then
        // stands in.
        const int state = skin_->GetImage(SKIN_IMG_MORE_ITEM, look) ? look : SKIN_STATE_UP;
        const Size arrow = SkinImageSize(*skin_, SKIN_IMG_MORE_ITEM, state);
        Point at;
        skin_->GetImagePosition(SKIN_IMG_MORE_ITEM, &at);
        // Without a position from the skin the arrow goes to the right edge: in a row ending at
        // 480, a 16 pixel arrow starts at 456 and the text stops at 448.
        const int x = at.x > 0 ? at.x : row.right - arrow.width - 8;
        DrawSkinImage(canvas, *skin_, SKIN_IMG_MORE_ITEM, state,
                      {x, row.top + (height - arrow.height) / 2});
        textRight = std::min(textRight, x - 8);
    }
    // The row icon: a tick box before the text; an icon placed right of the text indent
    // (the playlist mark) sits before the arrow and leaves the text where every row has it.
    int icon = -1;
    int iconState = SKIN_STATE_UP;
    if (entry.flags & ROW_TICK_EMPTY) {
        icon = SKIN_IMG_CHECK_BOX;
    } else if (entry.flags & ROW_TICKED) {
        icon = SKIN_IMG_CHECK_BOX;
        iconState = SKIN_STATE_DOWN;
    } else if (entry.flags & (ROW_PLAYLIST_DEVICE | ROW_PLAYLIST_CARD)) {
        icon = SKIN_IMG_WMP;
    }
    if (icon >= 0 && skin_) {
        Point at;
        skin_->GetImagePosition(icon, &at);
        const Size size = SkinImageSize(*skin_, icon, iconState);
        DrawSkinImage(canvas, *skin_, icon, iconState,
                      {at.x, row.top + (height - size.height) / 2});
        // With an indent of 40, a 32 pixel box at 8 moves the text to 52, while an icon at 420
        // keeps the text's start and ends it at 412.
        if (at.x <= TextIndent()) {
            textLeft = std::max(textLeft, row.left + at.x + size.width + 12);
        } else {
            textRight = std::min(textRight, at.x - 8);
        }
    }
    // The now-playing mark.
    if (mode_ == BROWSER_MODE_BROWSE && hasMark_ && index == markIndex_ && entry.value &&
        *entry.value == markPath_ && skin_) {
        Point at;
        skin_->GetImagePosition(SKIN_IMG_CURRENT_SONG, &at);
        const Size mark = SkinImageSize(*skin_, SKIN_IMG_CURRENT_SONG);
        DrawSkinImage(canvas, *skin_, SKIN_IMG_CURRENT_SONG, SKIN_STATE_UP,
                      {at.x, row.top + (height - mark.height) / 2});
        textRight = std::min(textRight, at.x - 8);
    }

    const Colour colour = disabled     ? disabledColour_
                          : selected   ? selectedColour_
                          : EditLook() ? editColour_
                                       : listColour_;
    const Font& font = fonts_.Get(listFont_);
    Rect textRect{textLeft, row.top, textRight, row.bottom};
    // The artist beside a song's title, so that songs of the same title differ (and
    // albums of the same name); the title keeps three fifths of the room when both do
    // not fit.
    const std::u16string artist = SecondText(entry);
    if (!artist.empty()) {
        const int gap = font.Height();
        const int width = textRect.Width();
        const int titleWidth = font.Measure(entry.key).width;
        // In a width of 400 with a gap of 20, a title of 300 beside an artist of 100 gets 280 and
        // the artist all its 100. Beside an artist of 200 the title would be left 180, so the
        // three fifths apply: it gets 240 and the artist is shortened to 140. A title shorter than
        // its share takes only its own width.
        const int titleRoom =
            std::max(std::min(titleWidth, width - gap - font.Measure(artist).width),
                     std::min(titleWidth, width * 3 / 5));
        const Rect artistRect{textRect.left + titleRoom + gap, row.top, textRect.right, row.bottom};
        if (artistRect.Width() > 0) {
            canvas.DrawText(font, FitWithEllipsis(font, artist, artistRect.Width()), artistRect,
                            kArtistFormat, Secondary(colour));
        }
        textRect.right = textRect.left + titleRoom;
    }
    if (font.Measure(entry.key).width <= textRect.Width()) {
        // The selected title fits now, so a marquee left from another row or a narrower layout is
        // stopped.
        if (selected && marquee_.Row() >= 0) RestartMarquee();
        canvas.DrawText(font, entry.key, textRect, kRowFormat, colour);
    } else if (selected) {
        const std::u16string text = entry.key + std::u16string(kBlanks);
        // Each marquee step leads back here through a redraw, so the marquee is restarted only
        // when the row or its text has changed; otherwise the offset would never get beyond its
        // start. The title is doubled so that the second copy follows the first into view, and one
        // copy with its blanks is the length of a round.
        if (marquee_.Row() != index || marquee_.Text() != text + text) {
            marquee_.Restart(index, text + text, font.Measure(text).width);
            if (worker_ && active_) worker_->Run();
        }
        // Stored at each drawing because scrolling the list moves the row, and the worker must
        // invalidate its present place.
        marqueeTop_ = row.top;
        marqueeBottom_ = row.bottom;
        marqueeRight_ = row.right;
        DrawMarqueeText(canvas, font, textRect, colour);
    } else {
        canvas.DrawText(font, FitWithEllipsis(font, entry.key, textRect.Width()), textRect,
                        kRowFormat, colour);
    }

    if (entry.flags & ROW_MARKED) {
        // Clear of the scroll indicator, which is drawn over the right edge.
        const int right = row.right - (Count() > RowsPerPage() ? kScrollBarWidth : 0);
        const Rect frame{row.left + margin_, row.top + margin_, right - margin_,
                         row.bottom - margin_};
        canvas.Frame(frame, 5, selected ? Rgb(255, 255, 255) : multiSelectColour_);
    }
    return true;
}

// The group's name low in its row, over a rule, so it reads as belonging to the rows below.
void BrowserPanel::DrawHeading(Canvas& canvas, const std::u16string& text, const Rect& row) {
    const Font& font = fonts_.Get(headingFont_);
    const int left = row.left + TextIndent();
    const int right = row.right - TextIndent();
    // In a row ending at 60 with a font height of 16 the base is 52: the text fills 36 to 52 and
    // the rule lies at 54.
    const int base = row.bottom - font.Height() / 2;
    const Rect textRect{left, base - font.Height(), right, base};
    canvas.DrawText(font, FitWithEllipsis(font, text::ToUpper(text), textRect.Width()), textRect,
                    kRowFormat, disabledColour_);
    canvas.Fill(Rect{left, base + 2, right, base + 3}, disabledColour_);
}

// A row cut by the bottom edge fades out, so that the list reads as going on below.
void BrowserPanel::DrawForeground(Canvas& canvas, const Rect& paint) {
    const int rows = RowsPerPage();
    const int top = rows * RowHeight();
    const int cut = ClientHeight() - top;
    // Drawn only when part of a row shows below the last whole one and the list really goes on
    // there.
    if (rows > 0 && cut > 0 && FirstVisible() + rows < Count()) {
        // The gradient is kept between redraws and built again only when the panel's width or the
        // cut height changes.
        if (fade_.Width() != ClientWidth() || fade_.Height() != cut) {
            fade_ = Bitmap(ClientWidth(), cut, 0);
            for (int y = 0; y < cut; ++y) {
                // Grows from 64 at the top; with a cut of 20 the last line has 64 + 176 * 19 / 20
                // = 231. It stays below 240, so it fits in a byte.
                const auto alpha = static_cast<uint8_t>(64 + 176 * y / cut);
                for (int x = 0; x < ClientWidth(); ++x) fade_.SetPixel(x, y, 0, alpha);
            }
        }
        canvas.AlphaBlit(fade_, fade_.Bounds(), {0, top});
    }
    // Called last so that what the base class draws in front lies over the fade.
    ListPanel::DrawForeground(canvas, paint);
}

}  // namespace melodeck
