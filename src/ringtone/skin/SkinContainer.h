#pragma once
// The trim dialog's controls, read from the trimmer skin ("\Windows\Clipwright.xml"):
// each child of the root is a control ("background", "static", "slider", "selection";
// other names are skipped) with an "id" and a portrait ("defP") and landscape ("defL")
// layout. Controls draw in document order; input goes from the last control to the
// first until one handles it.
//
// Orientation: 1 portrait (the screen is taller than wide), 0 square, -1 landscape; 1
// at creation, which is also the layout every control starts with. A square screen uses
// the landscape layout.
//
// Threads: the dialog's thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ringtone/skin/CBmpBase.h"

namespace melodeck {

inline constexpr char16_t kTrimSkinPath[] = u"\\Windows\\Clipwright.xml";

class DeviceFileSystem;

class SkinContainer {
  public:
    // `files` must outlive the container.
    explicit SkinContainer(const DeviceFileSystem& files) : files_(files) {}
    ~SkinContainer();
    SkinContainer(const SkinContainer&) = delete;
    SkinContainer& operator=(const SkinContainer&) = delete;

    // Reads the skin and creates its controls for `host` (may be null); `languageId`
    // picks the font overrides ("LCID0409"). False when the file cannot be read or
    // parsed (nothing is kept then).
    bool LoadTrimSkin(TrimControlHost* host, uint16_t languageId,
                      std::u16string_view path = kTrimSkinPath);

    // The first control with this id; null when none.
    CBmpBase* Find(int id) const;
    template <typename T>
    T* FindAs(int id) const {
        return dynamic_cast<T*>(Find(id));
    }
    std::size_t Count() const { return controls_.size(); }
    const std::vector<std::unique_ptr<CBmpBase>>& Controls() const { return controls_; }

    void Draw(Canvas& canvas, const Rect& update);
    bool OnKeyDown(uint32_t key, intptr_t keyData);
    bool OnKeyUp(uint32_t key, intptr_t keyData);
    bool OnPointerDown(int x, int y);
    bool OnPointerMove(int x, int y);
    bool OnPointerUp(int x, int y);

    // Chooses the orientation for a screen of this size; when it changed, every control
    // switches its layout and the host window is invalidated.
    void Relayout(int screenWidth, int screenHeight);
    int Orientation() const { return orientation_; }

    // Releases every control's images and fonts and deletes the controls.
    void Clear();

  private:
    const DeviceFileSystem& files_;
    TrimControlHost* host_ = nullptr;
    std::vector<std::unique_ptr<CBmpBase>> controls_;
    int orientation_ = TRIM_PORTRAIT;
};

}  // namespace melodeck
