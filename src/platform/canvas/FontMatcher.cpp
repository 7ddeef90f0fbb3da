/*
 * Asks fontconfig for the best file for a face and weight and keeps the answer for the life of the
 * process. The lock is held from lookup to store, so concurrent callers wait and each pair is
 * searched for once. A search that finds nothing is cached as well, so it is reported only the
 * first time.
 */
#include "platform/canvas/FontMatcher.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

FontFile MatchFontFile(const std::string& faceUtf8, int weight) {
    static std::mutex mutex;
    // Guarded by mutex: (face, weight) -> match.
    static std::map<std::pair<std::string, int>, FontFile> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(faceUtf8, weight);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    FontFile result;
    // fontconfig's configuration lives until the process ends; FcFini gives it back
    // then, after every font is gone.
    static bool initialised = [] {
        bool ok = FcInit() != 0;
        if (ok) std::atexit(FcFini);
        return ok;
    }();
    if (!initialised) {
        diag::Report("MatchFontFile: fontconfig cannot start");
        return result;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
    // fontconfig has its own weight scale, so the OpenType value is converted: 400 becomes 80 and
    // 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must precede FcFontMatch, which expects a pattern already completed with
    // the configured aliases and defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &outcome);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            // The string belongs to the match pattern, so it is copied before that pattern is
            // destroyed.
            result.path = reinterpret_cast<const char*>(file);
        }
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
        int matchedWeight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight) == FcResultMatch) {
            // Demibold corresponds to OpenType 600, the same threshold at which Font::Create wants
            // bold.
            result.bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (result.path.empty()) {
        diag::Report("MatchFontFile: no font for \"%s\"", faceUtf8.c_str());
    }
    cache.emplace(key, result);
    return result;
}

}  // namespace melodeck
