#include "playlists/PlsReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "playlists/AsxReader.h"

namespace melodeck {
namespace {

// The number of a "File<n>" key (n: decimal digits, at most the largest uint32);
// false for any other key.
bool FileNumber(std::string_view key, uint32_t* number) {
    if (key.size() <= 4 || !EqualsAsciiNoCase(key.substr(0, 4), "file")) return false;
    uint64_t n = 0;
    for (char c : key.substr(4)) {
        if (c < '0' || c > '9') return false;
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(c - '0'),
                               std::numeric_limits<uint32_t>::max());
    }
    *number = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

PlaylistLocations ParsePls(std::string_view bytes) {
    PlaylistLocations out;
    out.utf8Mark = DropUtf8Mark(&bytes);
    std::vector<std::pair<uint32_t, std::string_view>> files;
    for (std::string_view line : SplitLines(bytes)) {
        const std::size_t equals = line.find('=');
        uint32_t number = 0;
        if (equals == std::string_view::npos ||
            !FileNumber(TrimBlanks(line.substr(0, equals)), &number)) {
            continue;
        }
        const std::string_view location = TrimBlanks(line.substr(equals + 1));
        if (location.empty()) continue;
        // The limit counts in file order, as the file is read.
        if (files.size() == kAsxMaxReferences) {
            out.cut = true;
            break;
        }
        files.emplace_back(number, location);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& file : files) out.Add(file.second);
    return out;
}

}  // namespace melodeck
