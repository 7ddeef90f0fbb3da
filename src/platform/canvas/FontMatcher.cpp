#include "platform/canvas/FontMatcher.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {
namespace {

// fontconfig's configuration lives until the process ends; FcFini gives it back then,
// after every font and every cache below is gone (they are made after this runs).
bool EnsureFontconfig() {
    static bool initialised = [] {
        bool ok = FcInit() != 0;
        if (ok) std::atexit(FcFini);
        return ok;
    }();
    if (!initialised) diag::Report("MatchFontFile: fontconfig cannot start");
    return initialised;
}

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// What fontconfig is asked for a face: family and weight, scalable, with the
// configuration's substitutions.
Pattern Request(const std::string& faceUtf8, int weight) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

FontFile FileOf(FcPattern* font) {
    FontFile result;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        result.path = reinterpret_cast<const char*>(file);
    }
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch) {
        result.bold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    return result;
}

bool IsTrue(FcPattern* font, const char* property, bool otherwise) {
    FcBool value = otherwise ? FcTrue : FcFalse;
    FcPatternGetBool(font, property, 0, &value);
    return value != FcFalse;
}

// The fonts for one face and weight in fontconfig's order, each with the characters it
// covers; bitmap-only and colour fonts are left out (the canvas draws coverage only).
struct FallbackOrder {
    struct Candidate {
        FontFile file;
        CharSet charset;
    };
    std::vector<Candidate> fonts;
    std::unordered_map<char32_t, int> chosen;  // character -> index in fonts, -1: none

    static FallbackOrder Fetch(const std::string& faceUtf8, int weight) {
        FallbackOrder order;
        Pattern pattern = Request(faceUtf8, weight);
        FcResult outcome = FcResultNoMatch;
        // Trimmed: a font that adds nothing to the fonts before it is never chosen.
        FcFontSet* sorted = FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &outcome);
        if (sorted == nullptr) return order;
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* charset = nullptr;
            if (!IsTrue(font, FC_SCALABLE, false) || IsTrue(font, FC_COLOR, false)) continue;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
            FontFile file = FileOf(font);
            if (file.path.empty()) continue;
            order.fonts.push_back({std::move(file), CharSet(FcCharSetCopy(charset))});
        }
        FcFontSetDestroy(sorted);
        return order;
    }

    int Find(char32_t c) {
        auto [it, added] = chosen.try_emplace(c, -1);
        if (!added) return it->second;
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            if (FcCharSetHasChar(fonts[i].charset.get(), static_cast<FcChar32>(c))) {
                it->second = static_cast<int>(i);
                break;
            }
        }
        return it->second;
    }
};

}  // namespace

FontFile MatchFontFile(const std::string& faceUtf8, int weight) {
    static std::mutex mutex;
    // Guarded by mutex: (face, weight) -> match.
    static std::map<std::pair<std::string, int>, FontFile> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(faceUtf8, weight);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    if (!EnsureFontconfig()) return {};
    FontFile result;
    Pattern pattern = Request(faceUtf8, weight);
    FcResult outcome = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &outcome));
    if (match != nullptr) result = FileOf(match.get());
    if (result.path.empty()) {
        diag::Report("MatchFontFile: no font for \"%s\"", faceUtf8.c_str());
    }
    cache.emplace(key, result);
    return result;
}

FontFile MatchFallbackFile(const std::string& faceUtf8, int weight, char32_t c) {
    if (!EnsureFontconfig()) return {};
    static std::mutex mutex;
    // Guarded by mutex: (face, weight) -> its fonts in order and the choices made.
    static std::map<std::pair<std::string, int>, FallbackOrder> orders;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(faceUtf8, weight);
    auto it = orders.find(key);
    if (it == orders.end()) it = orders.emplace(key, FallbackOrder::Fetch(faceUtf8, weight)).first;
    int index = it->second.Find(c);
    return index < 0 ? FontFile{} : it->second.fonts[static_cast<std::size_t>(index)].file;
}

}  // namespace melodeck
