/*
 * Turns the program folder and an orientation into the path given to the holder; LoadForScreen
 * must run first, since it stores the folder that later switches reuse.
 */
#include "settings/SkinChoice.h"

#include "settings/XmlSkinHolder.h"

namespace melodeck {

SkinChoice::SkinChoice(const DeviceFileSystem& files, std::unique_ptr<SkinHolder> holder)
    : holder_(holder ? std::move(holder) : std::make_unique<XmlSkinHolder>(files)) {}

SkinChoice::~SkinChoice() = default;

std::u16string SkinChoice::SkinPath(bool landscape) const {
    std::u16string path = programFolder_;
    // Emptiness is tested first because back() on an empty string is undefined; an empty folder
    // yields "\mm_skin.xml" for portrait.
    if (path.empty() || path.back() != u'\\') path += u'\\';
    return path + (landscape ? kLandscapeSkin : kPortraitSkin);
}

int SkinChoice::LoadForScreen(std::u16string programFolder) {
    programFolder_ = std::move(programFolder);
    const ScreenSize screen = screenSize_ ? screenSize_() : ScreenSize{};
    landscape_ = screen.width > screen.height;
    return holder_->LoadSkin(SkinPath(landscape_));
}

int SkinChoice::SelectSkinForOrientation(bool landscape) {
    // This 0 means nothing needed switching, so callers cannot read it as a failure.
    if (landscape == landscape_) return 0;
    landscape_ = landscape;
    return holder_->SwitchSkin(SkinPath(landscape));
}

}  // namespace melodeck
