#pragma once
// The images a skin has loaded, by full device path, so that elements naming the same
// file share one bitmap. Bitmaps live as long as the cache; handles stay valid.
//
// Threads: the UI thread (one thread at a time). LoadAll decodes on helper threads of
// its own that end before it returns.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Bitmap.h"

namespace melodeck {

class DeviceFileSystem;

class SkinImageCache {
  public:
    // `files` must outlive the cache.
    explicit SkinImageCache(const DeviceFileSystem& files) : files_(files) {}
    SkinImageCache(const SkinImageCache&) = delete;
    SkinImageCache& operator=(const SkinImageCache&) = delete;

    // The image at `devicePath`: the cached one when this exact path was loaded before;
    // otherwise, when the file exists, loaded (".bmp" in any case as a bitmap, anything
    // else through the general image loader) and cached. Null for a missing file or one
    // that is not an image; failures are not cached.
    const Bitmap* Load(const std::u16string& devicePath);
    // Load of each path, in order; the files not cached yet are decoded side by side (a
    // skin's start waits for its images).
    std::vector<const Bitmap*> LoadAll(const std::vector<std::u16string>& devicePaths);

    std::size_t Count() const { return images_.size(); }
    void Clear() { images_.clear(); }

  private:
    const DeviceFileSystem& files_;
    std::map<std::u16string, std::unique_ptr<Bitmap>> images_;
};

}  // namespace melodeck
