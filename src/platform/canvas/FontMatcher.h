#pragma once
// Face name + weight -> font file through fontconfig, cached: the best match for a face,
// and for a character that face lacks, the font that draws it. Internal to the canvas.
// Threads: any (the caches are guarded by their own lock).
#include <string>

namespace melodeck {

struct FontFile {
    std::string path;  // empty when fontconfig knows no such font
    int index = 0;
    bool bold = false;  // the matched face is bold already
};

FontFile MatchFontFile(const std::string& faceUtf8, int weight);

// The first font in fontconfig's order of preference for the face and weight that has a
// glyph for `c` (empty when none has). The order is fetched once per face and weight,
// the answer kept per character: fontconfig's queries are slow, a look-up here is not.
FontFile MatchFallbackFile(const std::string& faceUtf8, int weight, char32_t c);

}  // namespace melodeck
