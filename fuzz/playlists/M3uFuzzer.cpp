// The M3U reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ForeignPlaylistCheck.h"
#include "playlists/M3uReader.h"

// Parses the input as M3U text and traps when a location breaks the shared rules, a line break
// inside it included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    melodeck::fuzz::CheckLocations(melodeck::ParseM3u(bytes), true);
    return 0;
}
