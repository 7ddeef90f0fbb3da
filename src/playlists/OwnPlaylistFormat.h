#pragma once
// The program's own playlist text format (also the now-playing file): the byte-order
// mark FF FE, then each full path in UTF-16LE followed by CR LF. No header, no count.
//
// Reading takes the file in the encoding it has, so that a playlist another program
// wrote keeps its entries: UTF-16LE, UTF-16BE or UTF-8 by their byte-order marks;
// without a mark UTF-16 (LE or BE by where the first zero byte stands), else UTF-8,
// else the ANSI code page. Writing is always UTF-16LE with its mark.
//
// Reading skips every U+FEFF and every CR wherever it stands; LF ends a line; a line
// is cut after 1023 units (the rest forms the next line); a line is an entry only when
// it holds a "\" and, after the last "\", a "."; an entry keeps at most 511 units.
//
// Threads: pure functions.
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

inline constexpr std::size_t kPlaylistLineMax = 1023;
inline constexpr std::size_t kPlaylistEntryMax = 511;

std::vector<std::u16string> ParseOwnPlaylist(std::string_view bytes);
// Entries holding CR or LF are left out: they would come back as other lines.
std::string SerializeOwnPlaylist(const std::vector<std::u16string>& entries);

}  // namespace melodeck
