#pragma once
// The fixed tables of the skin description: how many image, rectangle, text and colour
// elements a skin has, their names, and which top-level view of the file fills which
// range of each table. The screens name elements by these numbers.
//
// Threads: constant data; any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace melodeck {

inline constexpr int kSkinImageCount = 30;
inline constexpr int kSkinRectCount = 3;
inline constexpr int kSkinTextCount = 12;
inline constexpr int kSkinColorCount = 5;
inline constexpr int kSkinImageStates = 3;  // 0 "up", 1 "down", 2 "disable"

// Image elements.
enum SkinImage : int {
    SKIN_IMG_BROWSER_BACKGROUND = 0,
    SKIN_IMG_MORE_ITEM = 1,
    SKIN_IMG_BROWSER_SELECT_BAR = 2,
    SKIN_IMG_BROWSER_TITLE_BAR = 3,
    SKIN_IMG_CURRENT_SONG = 4,
    SKIN_IMG_UNUSED_5 = 5,
    SKIN_IMG_DB_UPDATE = 6,
    SKIN_IMG_WMP = 7,
    SKIN_IMG_PLAYER_BACKGROUND = 8,
    SKIN_IMG_PLAY = 9,
    SKIN_IMG_PAUSE = 10,
    SKIN_IMG_PREVIOUS = 11,
    SKIN_IMG_NEXT = 12,
    SKIN_IMG_MUTE = 13,
    SKIN_IMG_VOLUME_PLUS = 14,
    SKIN_IMG_VOLUME_MINUS = 15,
    SKIN_IMG_LOOP = 16,
    SKIN_IMG_SHUFFLE = 17,
    SKIN_IMG_SLIDER = 18,
    SKIN_IMG_SLIDER_BG = 19,
    SKIN_IMG_SONG_INFO_ARTIST = 20,
    SKIN_IMG_SONG_INFO_ALBUM = 21,
    SKIN_IMG_SONG_INFO_GENRE = 22,
    SKIN_IMG_EQUALIZER = 23,
    SKIN_IMG_EDIT_BACKGROUND = 24,
    SKIN_IMG_CHECK_BOX = 25,
    SKIN_IMG_EDIT_SELECT_BAR = 26,
    SKIN_IMG_EDIT_TITLE_BAR = 27,
    SKIN_IMG_RINGTONE_BACKGROUND = 28,
    SKIN_IMG_RINGTONE_SELECT_BAR = 29,
};

enum SkinImageState : int { SKIN_STATE_UP = 0, SKIN_STATE_DOWN = 1, SKIN_STATE_DISABLE = 2 };

// "cover": where the player shows the song's cover (none: it shows none).
enum SkinRect : int { SKIN_RECT_SLIDER = 0, SKIN_RECT_EQUALIZER = 1, SKIN_RECT_COVER = 2 };

enum SkinText : int {
    SKIN_TEXT_LIST = 0,
    SKIN_TEXT_TITLE = 1,
    SKIN_TEXT_VOLUME = 2,
    SKIN_TEXT_DURATION = 3,
    SKIN_TEXT_LYRIC = 4,
    SKIN_TEXT_INFO_TITLE = 5,
    SKIN_TEXT_INFO_ARTIST = 6,
    SKIN_TEXT_INFO_ALBUM = 7,
    SKIN_TEXT_INFO_GENRE = 8,
    SKIN_TEXT_RINGTONE_TITLE = 9,
    SKIN_TEXT_RINGTONE_DURATION = 10,
    SKIN_TEXT_RINGTONE_LIST = 11,
};

enum SkinColor : int {
    SKIN_COLOR_DISABLE_FONT = 0,
    SKIN_COLOR_SELECT_FONT = 1,
    SKIN_COLOR_EDIT_FONT = 2,
    SKIN_COLOR_MULTI_SELECT = 3,
    SKIN_COLOR_RINGTONE_SELECT = 4,
};

// A half-open range [first, end) of element numbers.
struct SkinRange {
    int first = 0;
    int end = 0;
};

// One top-level view of the skin file and the element ranges it fills.
struct SkinView {
    std::u16string_view name;
    SkinRange images;
    SkinRange rects;
    SkinRange texts;
    SkinRange colors;
};

inline constexpr int kSkinViewCount = 4;
// In parsing order: "browser", "music_player", "browser_edit", "ringtone".
const SkinView& GetSkinView(int index);

// Element names; empty for an element no file can fill (image 5) and for numbers
// outside the table.
std::u16string_view SkinImageName(int element);
std::u16string_view SkinRectName(int element);
std::u16string_view SkinTextName(int element);
std::u16string_view SkinColorName(int element);

// The name of the language element for a user-interface language id: "L" and four
// lower-case hexadecimal digits ("L0409").
std::u16string SkinLanguageElementName(uint16_t languageId);

}  // namespace melodeck
