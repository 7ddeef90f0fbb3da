#pragma once
// The screens' skin holder (the SkinHolder the skin choice loads and turns): owns every skin loaded
// so far (keyed by file path), the current one, and an event source with five listener slots.
// Turning the screen swaps the current skin; a file loaded before is reused without being parsed
// again.
//
// Events: code 1 (SKIN_EVENT_CHANGED) after SwitchSkin made a skin current; listeners
// lay themselves out again.
//
// Threads: the UI thread for everything (loading, switching, lookups). Handles
// returned by the lookups stay valid until the holder is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventSource.h"
#include "screens/Skin.h"
#include "settings/SkinHolder.h"

namespace melodeck {

// The holder's one notification, the code alone (read with ReadCode<SkinEvent>).
enum SkinEvent : uint32_t { SKIN_EVENT_CHANGED = 1 };

// Receives the frames of an animation (the title bar's busy animation).
class AnimationFrameSink {
  public:
    virtual ~AnimationFrameSink() = default;
    virtual void SetFrame(int index, const Bitmap* frame) = 0;
};

// The skin file for a screen: "mmr_skin.xml" when it is wider than high, otherwise
// "mm_skin.xml", in `programFolder` (with or without its trailing backslash).
std::u16string SkinPathFor(std::u16string_view programFolder, bool landscape);

class ScreenSkinHolder final : public SkinHolder, public EventSource {
  public:
    // `languageId` names the language elements ("L0409") the skins are read with.
    // `files` must outlive the holder.
    explicit ScreenSkinHolder(const DeviceFileSystem& files, uint16_t languageId = 0x0409);
    ~ScreenSkinHolder() override;
    ScreenSkinHolder(const ScreenSkinHolder&) = delete;
    ScreenSkinHolder& operator=(const ScreenSkinHolder&) = delete;

    // Only while no skin is current: parses the file (unless adopted) and makes it
    // current. 0 (and still no current skin) when it cannot be parsed or a skin is
    // already current.
    int LoadSkin(const std::u16string& path) override;
    // Makes the skin of exactly this path current, parsing it only the first time, and
    // notifies SKIN_EVENT_CHANGED. 0 on failure; the current skin stays.
    int SwitchSkin(const std::u16string& path) override;
    EventSource* Events() override { return this; }
    // Takes a skin of this path parsed elsewhere (ahead of the start, on another thread),
    // so that loading or switching to the path does not parse the file again. Ignored
    // when the skin is read in another language or the path is known already.
    void Adopt(std::u16string path, std::unique_ptr<Skin> skin);

    const Skin* Current() const { return current_; }
    const std::u16string& CurrentPath() const { return currentPath_; }
    std::size_t LoadedCount() const { return skins_.size(); }
    uint16_t LanguageId() const { return languageId_; }

    // The current skin's lookups; nothing (null, false) without a current skin.
    const Bitmap* GetImage(int element, int state) const;
    bool GetImagePosition(int element, Point* position) const;
    bool GetImageTransparency(int element, bool* hasTransparency, Colour* colour) const;
    bool GetImageSize(int element, Size* size) const;
    bool GetRect(int element, Rect* rect) const;
    bool GetTextStyle(int element, SkinTextStyle* style) const;
    bool GetColor(int element, Colour* colour) const;
    // Hands the three state images of an image element to `animation` as the frames
    // frameIndex, frameIndex + 1 and frameIndex + 2 (a missing image as null). False for
    // an element outside the table or without a current skin.
    bool LoadAnimationFrames(int element, int frameIndex, AnimationFrameSink* animation) const;

  private:
    struct Entry {
        std::u16string path;
        std::unique_ptr<Skin> skin;
    };

    std::unique_ptr<Skin> Parse(std::u16string_view path) const;
    // The skin of exactly this path, parsed now unless known; null when it cannot be.
    const Skin* Find(std::u16string_view path);

    const DeviceFileSystem& files_;
    uint16_t languageId_;
    std::vector<Entry> skins_;
    const Skin* current_ = nullptr;
    std::u16string currentPath_;
};

}  // namespace melodeck
