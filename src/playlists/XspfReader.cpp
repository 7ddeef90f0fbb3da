/*
 * Pulls song locations out of XSPF text in one forward pass, without building a tree. ParseXspf
 * moves from one "<" to the next, using TagEnd and LocalName to cut out and name each tag, while a
 * few flags remember whether it is inside the track list, a track or a location. Text met inside a
 * location gathers in a buffer, decoded by AppendText unless it is CDATA, and goes to the result
 * at the closing tag. Markup that breaks off ends the pass, and the locations gathered so far are
 * returned.
 */
#include "playlists/XspfReader.h"

#include <cstdint>
#include <string>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Goes through UTF-16 because ToUtf8 takes that. Above U+FFFF a surrogate pair is needed: 0x1F600
// less 0x10000 is 0xF600, giving 0xD83D and 0xDE00. The caller must have ruled out surrogates and
// values past U+10FFFF, as CharacterReference does.
void AppendUtf8(uint32_t c, std::string* out) {
    std::u16string units;
    if (c < 0x10000) {
        units += static_cast<char16_t>(c);
    } else {
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    *out += text::ToUtf8(units);
}

// "#65", "#x41" -> 65; false for anything that is not a character (0, a surrogate,
// past U+10FFFF).
bool CharacterReference(std::string_view name, uint32_t* c) {
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits fit 32 bits in either base (at most 0xFFFFFFFF), so the sum below cannot wrap
    // round into a valid character.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t n = 0;
    for (char d : digits) {
        const int v = HexDigitValue(d);
        if (v < 0 || (!hex && v > 9)) return false;
        n = n * (hex ? 16 : 10) + static_cast<uint32_t>(v);
    }
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return false;
    *c = n;
    return true;
}

// Text with its entities decoded; an entity that is none of these stays as written.
void AppendText(std::string_view text, std::string* out) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t amp = text.find('&', at);
        // Without a further "&" the count is huge and substr clamps it to the rest of the text.
        out->append(text.substr(at, amp - at));
        if (amp == std::string_view::npos) return;
        const std::size_t semicolon = text.find(';', amp);
        // With no ";" left the name is empty, which matches no entity, so the "&" is kept as text.
        const std::string_view name = semicolon == std::string_view::npos
                                          ? std::string_view()
                                          : text.substr(amp + 1, semicolon - amp - 1);
        bool decoded = false;
        uint32_t c = 0;
        for (const auto& [entity, value] : kNamed) {
            if (name == entity) {
                *out += value;
                decoded = true;
            }
        }
        if (!decoded && CharacterReference(name, &c)) {
            AppendUtf8(c, out);
            decoded = true;
        }
        if (decoded) {
            // Decoding resumes behind the ";", so the result is not decoded again: "&amp;lt;"
            // gives "&lt;", not "<".
            at = semicolon + 1;
        } else {
            *out += '&';
            // Only the "&" is consumed; an entity that starts later is still found, as in "a & b
            // &lt; c".
            at = amp + 1;
        }
    }
}

// The position of the ">" that ends the tag opened before `at`, passing over quoted
// attribute values; npos when the tag does not end.
std::size_t TagEnd(std::string_view bytes, std::size_t at) {
    // A ">" inside quotes does not end the tag, and only the same quote character closes a value,
    // so title="it's > 1" is passed over whole.
    for (char quote = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

// The local name of a tag's content ("/xspf:track a='1'" -> "track").
std::string_view LocalName(std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
    // Cutting at "/" as well makes "track/" yield "track".
    tag = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    const std::size_t colon = tag.rfind(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

}  // namespace

PlaylistLocations ParseXspf(std::string_view bytes) {
    PlaylistLocations out;
    out.utf8Mark = DropUtf8Mark(&bytes);
    bool inTrackList = false, inTrack = false, inLocation = false;
    bool located = false;  // the track has its location
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t open = bytes.find('<', at);
        // Runs for each stretch between tags, so a location interrupted by a comment or CDATA is
        // joined from its pieces.
        if (inLocation) AppendText(bytes.substr(at, open - at), &text);
        if (open == std::string_view::npos) break;
        const std::string_view rest = bytes.substr(open);
        // Sections that are not tags: passed over to their end (a CDATA's text kept).
        static constexpr std::pair<std::string_view, std::string_view> kSkipped[] = {
            {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
        bool skipped = false;
        // The first match wins, so "<!" has to come last: it is also the start of a comment and of
        // a CDATA section.
        for (const auto& [begin, end] : kSkipped) {
            if (!rest.starts_with(begin)) continue;
            // The search starts behind the opening mark, so that "<!-->" does not close itself
            // with its own dashes.
            const std::size_t close = bytes.find(end, open + begin.size());
            const std::size_t stop = close == std::string_view::npos ? bytes.size() : close;
            if (inLocation && begin == "<![CDATA[")
                text.append(bytes.substr(open + begin.size(), stop - open - begin.size()));
            // A section without an end takes up the rest of the input, which finishes the loop.
            at = close == std::string_view::npos ? bytes.size() : close + end.size();
            skipped = true;
            break;
        }
        if (skipped) continue;
        const std::size_t close = TagEnd(bytes, open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view tag = bytes.substr(open + 1, close - open - 1);
        at = close + 1;
        const std::string_view name = LocalName(tag);
        const bool ending = !tag.empty() && tag[0] == '/';
        const bool empty = !tag.empty() && tag.back() == '/';
        if (ending) {
            if (inLocation && EqualsAsciiNoCase(name, "location")) {
                inLocation = false;
                const std::string_view location = TrimBlanks(text);
                // A blank location leaves the track unlocated, so a later location of the same
                // track can still supply the entry.
                if (!location.empty()) {
                    // A refused location ends the whole parse, not just this track.
                    if (!out.Add(location)) break;
                    located = true;
                }
            } else if (EqualsAsciiNoCase(name, "track")) {
                inTrack = false;
            } else if (EqualsAsciiNoCase(name, "trackList")) {
                // Clears the track as well, so a missing "</track>" cannot let a location after
                // the list count as an entry.
                inTrackList = inTrack = false;
            }
        } else if (!empty) {
            // Elements closed in themselves, such as "<location/>", are kept out of here because
            // no end tag would follow to clear their flag.
            if (EqualsAsciiNoCase(name, "trackList")) {
                inTrackList = true;
            } else if (inTrackList && EqualsAsciiNoCase(name, "track")) {
                inTrack = true;
                located = false;
            } else if (inTrack && !located && EqualsAsciiNoCase(name, "location")) {
                inLocation = true;
                text.clear();
            }
        }
    }
    return out;
}

}  // namespace melodeck
