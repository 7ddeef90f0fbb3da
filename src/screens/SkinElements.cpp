/*
 * Gives the element numbers used by the screens their names in a skin file, and gives each
 * top-level view the number ranges it fills. A reader takes a view from GetSkinView, walks its
 * half-open ranges and asks the name functions for the name behind each number. Everything rests
 * on constant tables, so there is no state and no required order of calls.
 */
#include "screens/SkinElements.h"

#include <array>
#include <cstdio>

namespace melodeck {
namespace {

// The braces hold images, rects, texts and colors in that order. Each range begins where the
// previous view's ended, so every table is covered without gap or overlap: images run 0-8, 8-24,
// 24-28, 28-30. A new element therefore shifts all later ranges.
constexpr std::array<SkinView, kSkinViewCount> kViews{{
    {u"browser", {0, 8}, {0, 0}, {0, 2}, {0, 2}},
    {u"music_player", {8, 24}, {0, 3}, {2, 9}, {0, 0}},
    {u"browser_edit", {24, 28}, {0, 0}, {0, 0}, {2, 4}},
    {u"ringtone", {28, 30}, {0, 0}, {9, 12}, {4, 5}},
}};

// The position is the SkinImage number, so order matters. Names repeat ("background" is 0, 8, 24
// and 28) and identify an element only within its view's range. The empty slot 5 keeps later
// numbers in place.
constexpr std::array<std::u16string_view, kSkinImageCount> kImageNames{
    u"background",
    u"more_item",
    u"select_bar",
    u"title_bar",
    u"current_song",
    u"",
    u"db_update",
    u"wmp",
    u"background",
    u"play",
    u"pause",
    u"previous",
    u"next",
    u"mute",
    u"volumn_plus",
    u"volumn_minus",
    u"loop",
    u"shuffle",
    u"slider",
    u"slider_bg",
    u"song_info_artist",
    u"song_info_album",
    u"song_info_genre",
    u"equalizer",
    u"background",
    u"check_box",
    u"select_bar",
    u"title_bar",
    u"background",
    u"select_bar",
};

constexpr std::array<std::u16string_view, kSkinRectCount> kRectNames{u"slider", u"equalizer",
                                                                     u"cover"};

constexpr std::array<std::u16string_view, kSkinTextCount> kTextNames{
    u"melodeck_list",
    u"melodeck_title",
    u"volumn",
    u"duration",
    u"lyric",
    u"information_title",
    u"information_artist",
    u"information_album",
    u"information_genre",
    u"ringtone_title",
    u"ringtone_duration_time",
    u"ringtone_list",
};

constexpr std::array<std::u16string_view, kSkinColorCount> kColorNames{
    u"disable_font", u"select_font", u"edit_font", u"multi_select", u"ringtone_select"};

template <std::size_t N>
std::u16string_view NameAt(const std::array<std::u16string_view, N>& names, int element) {
    if (element < 0 || static_cast<std::size_t>(element) >= N) return {};
    return names[static_cast<std::size_t>(element)];
}

}  // namespace

const SkinView& GetSkinView(int index) {
    // An index outside the table falls back to view 0, so the reference is valid, but a loop must
    // stop at kSkinViewCount itself.
    if (index < 0 || index >= kSkinViewCount) index = 0;
    return kViews[static_cast<std::size_t>(index)];
}

std::u16string_view SkinImageName(int element) {
    return NameAt(kImageNames, element);
}
std::u16string_view SkinRectName(int element) {
    return NameAt(kRectNames, element);
}
std::u16string_view SkinTextName(int element) {
    return NameAt(kTextNames, element);
}
std::u16string_view SkinColorName(int element) {
    return NameAt(kColorNames, element);
}

std::u16string SkinLanguageElementName(uint16_t languageId) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "L%04x", static_cast<unsigned>(languageId));
    // Five characters are "L" and four digits, the most a 16-bit id needs; 0x0409 gives "L0409",
    // without the terminating zero.
    return std::u16string(buffer, buffer + 5);
}

}  // namespace melodeck
