#pragma once
// The now-playing file: the queue kept across runs, in the own-playlist text format
// (UTF-16LE with the mark FF FE, one full path per line, each line ended by CR LF).
// Saving writes a temporary file next to it and replaces the old one atomically, so a
// crash never leaves a half-written queue. Reading skips every U+FEFF and CR, ends a
// line at LF, cuts a line after 1023 units (the rest forms the next line), keeps a line
// only when it has a "\" followed later by a ".", and keeps at most 511 units of it.
//
// Threads: any thread; no shared state.
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class NowPlayingFile {
  public:
    // The file inside the data folder ("%scurrentplaylist").
    static std::u16string PathIn(std::u16string_view dataFolder);

    static bool Save(std::u16string_view path, const std::vector<std::u16string>& entries);
    // False when the file cannot be read; *entries holds what was read.
    static bool Load(std::u16string_view path, std::vector<std::u16string>* entries);
    // The line rules on bytes already read (tests and fuzzing).
    static std::vector<std::u16string> Parse(std::string_view bytes);
};

}  // namespace melodeck
