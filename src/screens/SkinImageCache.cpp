/*
 * Decodes skin images and keeps them by path, one at a time through Load or as a batch through
 * LoadAll. Both use the same Decode function, which touches no cache state and so can run on
 * several threads. The map itself is read and changed only on the calling thread: LoadAll gathers
 * the uncached paths, has them decoded into separate slots, joins its helpers and only then fills
 * the map.
 */
#include "screens/SkinImageCache.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/canvas/ImageFile.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

bool HasBmpExtension(std::u16string_view path) {
    const auto dot = path.find_last_of(u'.');
    const auto slash = path.find_last_of(u'\\');
    // A dot before the last backslash belongs to a folder name: "\skin.v2\logo" has no extension.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) {
        return false;
    }
    return text::EqualsNoCase(path.substr(dot + 1), u"bmp");
}

// The image at a path, or null when the file is missing or no image. Any thread.
std::unique_ptr<Bitmap> Decode(const DeviceFileSystem& files, const std::u16string& devicePath) {
    if (!files.Exists(devicePath)) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    const bool loaded = HasBmpExtension(devicePath)
                            ? LoadBitmapFile(files, devicePath, bitmap.get())
                            : LoadImageFile(files, devicePath, bitmap.get());
    if (!loaded || !bitmap->IsValid()) return nullptr;
    return bitmap;
}

// Decoding a small image costs about as much as starting a thread.
constexpr std::size_t kImagesPerHelper = 4;
// The calling thread decodes too, so at most eight images are in work at once.
constexpr unsigned kMaxHelpers = 7;

}  // namespace

const Bitmap* SkinImageCache::Load(const std::u16string& devicePath) {
    if (const auto found = images_.find(devicePath); found != images_.end()) {
        return found->second.get();
    }
    std::unique_ptr<Bitmap> bitmap = Decode(files_, devicePath);
    if (!bitmap) {
        // A missing file gives null silently; only a file that exists but cannot be decoded is
        // reported.
        if (files_.Exists(devicePath)) {
            diag::Report("SkinImageCache::Load: %s is not an image",
                         text::ToUtf8(devicePath).c_str());
        }
        return nullptr;
    }
    // Taken before the move, which leaves `bitmap` null. The map owns the object through a
    // pointer, so later insertions do not move it.
    const Bitmap* handle = bitmap.get();
    images_.emplace(devicePath, std::move(bitmap));
    return handle;
}

std::vector<const Bitmap*> SkinImageCache::LoadAll(const std::vector<std::u16string>& devicePaths) {
    std::vector<const std::u16string*> missing;
    for (const std::u16string& path : devicePaths) {
        // Compares the texts, not the pointers, so a path listed twice is decoded once. The
        // pointers refer into `devicePaths`, which stays unchanged during the call.
        const bool listed = std::any_of(missing.begin(), missing.end(),
                                        [&](const std::u16string* m) { return *m == path; });
        if (!listed && images_.find(path) == images_.end()) missing.push_back(&path);
    }
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock.
    std::vector<std::unique_ptr<Bitmap>> decoded(missing.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands every index to exactly one thread; a thread ends when it
        // draws an index past the end.
        for (std::size_t i = next++; i < missing.size(); i = next++) {
            decoded[i] = Decode(files_, *missing[i]);
        }
    };
    // Three missing images give 0 helpers and ten give 10 / 4 = 2, if the processor count allows.
    // hardware_concurrency may return 0 when unknown; the calling thread then does all the work.
    const auto helpers = std::min<std::size_t>(
        {missing.size() / kImagesPerHelper, kMaxHelpers, std::thread::hardware_concurrency()});
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must end before the slots are
    // read or the function returns.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (decoded[i]) images_.emplace(*missing[i], std::move(decoded[i]));
    }
    // What failed goes through Load again, which says why.
    std::vector<const Bitmap*> loaded;
    loaded.reserve(devicePaths.size());
    // Decoded images are found in the cache here. A failed one adds null, so the result keeps the
    // order and length of `devicePaths`.
    for (const std::u16string& path : devicePaths) loaded.push_back(Load(path));
    return loaded;
}

}  // namespace melodeck
