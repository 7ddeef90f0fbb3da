/*
 * Finds a face for a character through MatchFallbackFile and remembers the answer. Two stores work
 * together: `chosen_` maps characters to faces, `opened_` owns the faces, so characters found in
 * the same file share one.
 */
#include "platform/canvas/FallbackFaces.h"

#include <SDL_ttf.h>

#include <utility>

#include "platform/canvas/Font.h"
#include "platform/canvas/FontMatcher.h"
#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

FallbackFaces::FallbackFaces(std::string faceUtf8, int weight, int pointSize, bool monochrome)
    : faceUtf8_(std::move(faceUtf8)),
      weight_(weight),
      pointSize_(pointSize),
      monochrome_(monochrome) {}

FallbackFaces::~FallbackFaces() {
    for (const Opened& opened : opened_) {
        if (opened.face != nullptr) TTF_CloseFont(opened.face);
    }
}

TTF_Font* FallbackFaces::FaceFor(char32_t c) {
    if (auto it = chosen_.find(c); it != chosen_.end()) return it->second;
    FontFile file = MatchFallbackFile(faceUtf8_, weight_, c);
    TTF_Font* face = file.path.empty() ? nullptr : Open(file.path, file.index, file.bold);
    // A null answer is stored too, so a character without a face is not searched for again.
    chosen_.emplace(c, face);
    return face;
}

TTF_Font* FallbackFaces::Open(const std::string& path, int index, bool bold) {
    for (const Opened& opened : opened_) {
        if (opened.path == path && opened.index == index) return opened.face;
    }
    TTF_Font* face = TTF_OpenFontIndex(path.c_str(), pointSize_, index);
    if (face == nullptr) {
        diag::Report("FallbackFaces: %s: %s", path.c_str(), TTF_GetError());
    } else {
        // Bold is synthesised only when a bold weight is wanted and the matched file is not bold
        // itself.
        if (weight_ >= kBoldWeight && !bold) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        if (monochrome_) TTF_SetFontHinting(face, TTF_HINTING_MONO);
    }
    // Failures are recorded as well, which keeps a bad file from being opened and reported for
    // every character.
    opened_.push_back({path, index, face});
    return face;
}

}  // namespace melodeck
