/*
 * Matches a tag name against one table and stores the number that its value begins with. Each
 * table row names the field to fill and says whether the number is in R128 units, so
 * TakeReplayGainTag needs no branch per tag. Both IsReplayGainTag forms use the same lookup and so
 * accept the same names.
 */
#include "mediainfo/ReplayGainTag.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

// The R128 gains' reference lies 5 dB below ReplayGain's.
constexpr double kR128ToReplayGainDb = 5.0;

// The number at the start of `value` (ASCII only; a unit after it is ignored).
std::optional<double> LeadingNumber(std::u16string_view value) {
    std::string ascii;
    for (char16_t c : value) {
        if (c > 0x7F) break;
        ascii += static_cast<char>(c);
    }
    std::size_t at = ascii.find_first_not_of(" \t");
    if (at == std::string::npos) return std::nullopt;
    // from_chars takes a minus sign but no plus, so "+3.5 dB" needs its sign passed over first.
    if (ascii[at] == '+') ++at;
    double number = 0.0;
    const auto [end, error] =
        std::from_chars(ascii.data() + at, ascii.data() + ascii.size(), number);
    // Text without a number, or a number too large for a double, gives no value; "-6.48 dB" stops
    // at the blank and gives -6.48.
    if (error != std::errc() || end == ascii.data() + at) return std::nullopt;
    return number;
}

struct Tag {
    std::u16string_view name;
    std::optional<double> ReplayGainValues::*field;
    bool r128;
};
// The R128 rows fill the same gain fields as the REPLAYGAIN rows, so in a song with both, the one
// taken last stays.
constexpr Tag kTags[] = {
    {u"REPLAYGAIN_TRACK_GAIN", &ReplayGainValues::trackGain, false},
    {u"REPLAYGAIN_TRACK_PEAK", &ReplayGainValues::trackPeak, false},
    {u"REPLAYGAIN_ALBUM_GAIN", &ReplayGainValues::albumGain, false},
    {u"REPLAYGAIN_ALBUM_PEAK", &ReplayGainValues::albumPeak, false},
    {u"R128_TRACK_GAIN", &ReplayGainValues::trackGain, true},
    {u"R128_ALBUM_GAIN", &ReplayGainValues::albumGain, true},
};

const Tag* Find(std::u16string_view name) {
    for (const Tag& tag : kTags) {
        if (text::EqualsNoCase(name, tag.name)) return &tag;
    }
    return nullptr;
}

}  // namespace

bool IsReplayGainTag(std::u16string_view name) {
    return Find(name) != nullptr;
}

bool IsReplayGainTag(std::string_view utf8Name) {
    // The length test holds for ASCII names only, where bytes and UTF-16 units are equal in
    // number; other names are converted and looked up.
    const bool ascii = std::all_of(utf8Name.begin(), utf8Name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An ASCII name folds to one of its own length: of no tag's length, it is no tag.
    if (ascii && std::none_of(std::begin(kTags), std::end(kTags),
                              [&](const Tag& tag) { return tag.name.size() == utf8Name.size(); })) {
        return false;
    }
    return IsReplayGainTag(text::FromUtf8(utf8Name));
}

bool TakeReplayGainTag(std::u16string_view name, std::u16string_view value,
                       ReplayGainValues* gain) {
    const Tag* tag = Find(name);
    if (!tag) return false;
    if (std::optional<double> number = LeadingNumber(value)) {
        // An R128 value of -512 becomes -512 / 256 + 5 = 3 dB; the other values are stored as
        // read.
        gain->*tag->field = tag->r128 ? *number / 256.0 + kR128ToReplayGainDb : *number;
    }
    // Also true for a value without a number: the name was recognised, and the field keeps what it
    // held.
    return true;
}

}  // namespace melodeck
