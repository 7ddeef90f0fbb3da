#pragma once
// One parsed skin file: the four fixed element tables (images, rectangles, texts,
// colours), the skin folder and the cache of the images the file names.
//
// File format: the root's "text" holds the global font; each view element ("browser",
// "music_player", "browser_edit", "ringtone") holds "image", "rect", "color" and "text"
// groups whose children are named after the view's elements (SkinElements.h). A child
// named after the user-interface language ("L0409") of a text element replaces that
// element's attributes, each defaulting to the element's own value. Names compare
// ignoring case; file names are relative to the skin folder.
//
// Threads: the UI thread. Lookups are const and may run on another thread only while
// nothing parses the skin.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Geometry.h"
#include "screens/SkinElements.h"
#include "screens/SkinImageCache.h"
#include "screens/SkinStyle.h"

namespace melodeck {

class DeviceFileSystem;
class XmlElement;

class Skin {
  public:
    // `files` must outlive the skin.
    explicit Skin(const DeviceFileSystem& files, uint16_t languageId = 0x0409);
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Clears every table and reads the file at `devicePath`; the skin folder becomes the
    // path up to and including its last backslash. False when the file cannot be read
    // or parsed. A file without any view still loads.
    bool Parse(std::u16string_view devicePath);

    const std::u16string& Folder() const { return folder_; }
    uint16_t LanguageId() const { return languageId_; }

    // Lookups; an element or state outside its table gives nothing (null or false).
    const Bitmap* GetImage(int element, int state) const;
    bool GetImagePosition(int element, Point* position) const;
    bool GetImageTransparency(int element, bool* hasTransparency, Colour* colour) const;
    bool GetImageSize(int element, Size* size) const;  // of the state-0 image; 0,0 without
    const SkinImageElement* GetImageElement(int element) const;
    bool GetRect(int element, Rect* rect) const;
    bool GetTextStyle(int element, SkinTextStyle* style) const;
    bool GetColor(int element, Colour* colour) const;

    // The number of distinct image files loaded (shared files count once).
    std::size_t LoadedImageCount() const { return cache_.Count(); }

  private:
    struct TextDefaults {
        SkinFont font;
        uint32_t format = 0;
    };

    void Clear();
    void ReadFont(const XmlElement& element, TextDefaults* values, bool withFormat) const;
    // An image element's state names this file; all of them load at once.
    struct ImageFile {
        int element = 0;
        int state = 0;
        std::u16string devicePath;
    };

    void ReadImages(XmlElement& group, const SkinView& view, std::vector<ImageFile>* files);
    void ReadRects(XmlElement& group, const SkinView& view);
    void ReadColors(XmlElement& group, const SkinView& view);
    void ReadTexts(XmlElement& group, const SkinView& view, const TextDefaults& global);

    const DeviceFileSystem& files_;
    uint16_t languageId_;
    std::u16string languageElement_;
    std::u16string folder_;
    std::array<SkinImageElement, kSkinImageCount> images_{};
    std::array<Rect, kSkinRectCount> rects_{};
    std::array<SkinTextStyle, kSkinTextCount> texts_{};
    std::array<Colour, kSkinColorCount> colors_{};
    SkinImageCache cache_;
};

}  // namespace melodeck
