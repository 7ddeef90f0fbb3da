// Feeds the same bytes to the three parsers of library files. The cache file and the
// own playlist format must survive a round trip: what Serialize writes, Parse reads
// back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "containers/StringList.h"
#include "library/CacheFile.h"
#include "playlists/AsxReader.h"
#include "playlists/OwnPlaylistFormat.h"

using namespace melodeck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    StringList a(TextStorage::Pooled), b, c(TextStorage::Pooled), d;
    if (CacheFile::Parse(bytes, {&a, &b, &c, &d}) == CacheFile::ReadResult::Read) {
        const std::string again = CacheFile::Serialize({&a, &b, &c, &d});
        StringList e, f, g(TextStorage::Pooled), h;
        if (CacheFile::Parse(again, {&e, &f, &g, &h}) != CacheFile::ReadResult::Read) {
            __builtin_trap();
        }
        if (!e.Equals(a) || !f.Equals(b) || !g.Equals(c) || !h.Equals(d)) __builtin_trap();
    }

    // An entry cut to its 511 units may lose the "." that made its line an entry; real
    // paths are far shorter, so only shorter entries must come back unchanged.
    auto entries = ParseOwnPlaylist(bytes);
    std::erase_if(entries, [](const std::u16string& x) { return x.size() >= kPlaylistEntryMax; });
    if (ParseOwnPlaylist(SerializeOwnPlaylist(entries)) != entries) __builtin_trap();

    std::vector<std::u16string> references;
    ParseAsx(bytes, u"\\My Documents\\Playlists\\x.asx", &references);
    ParseAsx(bytes, u"x.asx", &references);
    return 0;
}
