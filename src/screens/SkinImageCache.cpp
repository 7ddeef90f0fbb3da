/*
 * Loads image files on first request and hands out plain pointers to bitmaps the map owns. A
 * failed load leaves no entry, so the next request tries the file again.
 */
#include "screens/SkinImageCache.h"

#include <cstdio>

#include "platform/canvas/ImageFile.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

bool HasBmpExtension(std::u16string_view path) {
    const auto dot = path.find_last_of(u'.');
    const auto slash = path.find_last_of(u'\\');
    // A dot before the last backslash belongs to a folder name: "skin.bmp\logo" has no extension.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) {
        return false;
    }
    return text::EqualsNoCase(path.substr(dot + 1), u"bmp");
}

}  // namespace

const Bitmap* SkinImageCache::Load(const std::u16string& devicePath) {
    // Paths are compared exactly, so two spellings differing in case load two bitmaps.
    if (const auto found = images_.find(devicePath); found != images_.end()) {
        return found->second.get();
    }
    if (!files_.Exists(devicePath)) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    const bool loaded = HasBmpExtension(devicePath)
                            ? LoadBitmapFile(files_, devicePath, bitmap.get())
                            : LoadImageFile(files_, devicePath, bitmap.get());
    if (!loaded || !bitmap->IsValid()) {
        diag::Report("SkinImageCache::Load: %s is not an image", text::ToUtf8(devicePath).c_str());
        return nullptr;
    }
    // Taken before the move empties the pointer; the bitmap itself stays at the same address.
    const Bitmap* handle = bitmap.get();
    images_.emplace(devicePath, std::move(bitmap));
    return handle;
}

}  // namespace melodeck
