#pragma once
// Which skin file is in use: the skin holder, and the orientation its current skin is
// for. At start-up the screen's shape picks "mm_skin.xml" (portrait, also a square
// screen) or "mmr_skin.xml" (wider than high) in the program folder; when the screen
// turns, the holder switches to the other file.
//
// The program builds it with the holder; the settings load the first skin as a step of
// LoadSettings; the main window turns it. Threads: the UI thread. No locks.
#include <functional>
#include <memory>
#include <string>

#include "settings/SkinHolder.h"

namespace melodeck {

class DeviceFileSystem;

struct ScreenSize {
    int width = 240;
    int height = 320;
};
// Asked when the skin is chosen; until the window system provides one, the screen is
// the portrait default of ScreenSize.
using ScreenSizeProvider = std::function<ScreenSize()>;

inline constexpr char16_t kPortraitSkin[] = u"mm_skin.xml";
inline constexpr char16_t kLandscapeSkin[] = u"mmr_skin.xml";

class SkinChoice {
  public:
    // Null holder: XmlSkinHolder (the parsed document only). `files` must outlive the
    // choice.
    explicit SkinChoice(const DeviceFileSystem& files,
                        std::unique_ptr<SkinHolder> holder = nullptr);
    ~SkinChoice();
    SkinChoice(const SkinChoice&) = delete;
    SkinChoice& operator=(const SkinChoice&) = delete;

    void SetScreenSizeProvider(ScreenSizeProvider provider) { screenSize_ = std::move(provider); }

    // Start-up: the skin of the screen's orientation in `programFolder` (with or without
    // its trailing backslash). Nonzero when the holder loaded it.
    int LoadForScreen(std::u16string programFolder);
    // 0 when `landscape` is the orientation in use; otherwise the result of switching
    // the holder to the other file.
    int SelectSkinForOrientation(bool landscape);

    bool IsLandscape() const { return landscape_; }
    SkinHolder* Skin() const { return holder_.get(); }

  private:
    std::u16string SkinPath(bool landscape) const;

    std::unique_ptr<SkinHolder> holder_;
    ScreenSizeProvider screenSize_;
    std::u16string programFolder_;
    bool landscape_ = false;
};

}  // namespace melodeck
