#pragma once
// Face name + weight -> font file through fontconfig's best match, cached. Internal to
// the canvas. Threads: any (the cache is guarded by its own lock).
#include <string>

namespace melodeck {

struct FontFile {
    std::string path;  // empty when fontconfig knows no scalable font at all
    int index = 0;
    bool bold = false;  // the matched face is bold already
};

FontFile MatchFontFile(const std::string& faceUtf8, int weight);

}  // namespace melodeck
