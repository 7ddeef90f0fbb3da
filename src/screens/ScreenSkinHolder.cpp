/*
 * Keeps parsed skins in a list keyed by path and points current_ at one of them. Loading and
 * switching both go through Find, which parses a path it does not hold yet and otherwise hands
 * back the stored skin; Adopt adds a skin parsed elsewhere to the same list. The lookups forward
 * to the current skin and answer null or false until a load or switch has succeeded.
 */
#include "screens/ScreenSkinHolder.h"

namespace melodeck {

std::u16string SkinPathFor(std::u16string_view programFolder, bool landscape) {
    std::u16string path(programFolder);
    if (path.empty() || path.back() != u'\\') path += u'\\';
    path += landscape ? u"mmr_skin.xml" : u"mm_skin.xml";
    return path;
}

ScreenSkinHolder::ScreenSkinHolder(const DeviceFileSystem& files, uint16_t languageId)
    : EventSource(5), files_(files), languageId_(languageId) {}

ScreenSkinHolder::~ScreenSkinHolder() = default;

std::unique_ptr<Skin> ScreenSkinHolder::Parse(std::u16string_view path) const {
    auto skin = std::make_unique<Skin>(files_, languageId_);
    if (!skin->Parse(path)) return nullptr;
    return skin;
}

const Skin* ScreenSkinHolder::Find(std::u16string_view path) {
    for (const Entry& entry : skins_) {
        if (entry.path == path) return entry.skin.get();
    }
    auto skin = Parse(path);
    // A failed parse is not stored, so the next request for the path reads the file again.
    if (!skin) return nullptr;
    // Growing the list moves the entries but not the skins they point to, so current_ and pointers
    // handed out earlier stay good.
    skins_.push_back(Entry{std::u16string(path), std::move(skin)});
    return skins_.back().skin.get();
}

void ScreenSkinHolder::Adopt(std::u16string path, std::unique_ptr<Skin> skin) {
    if (!skin || skin->LanguageId() != languageId_) return;
    for (const Entry& entry : skins_) {
        // The first skin of a path stays, because current_ may already point at it.
        if (entry.path == path) return;
    }
    skins_.push_back(Entry{std::move(path), std::move(skin)});
}

int ScreenSkinHolder::LoadSkin(const std::u16string& path) {
    if (current_) return 0;
    current_ = Find(path);
    if (!current_) return 0;
    currentPath_ = path;
    return 1;
}

int ScreenSkinHolder::SwitchSkin(const std::u16string& path) {
    const Skin* next = Find(path);
    if (!next) return 0;
    current_ = next;
    currentPath_ = std::u16string(path);
    // Sent last, so listeners that query the holder already see the new skin and path. Switching
    // to the path already current notifies too.
    Notify(SKIN_EVENT_CHANGED);
    return 1;
}

const Bitmap* ScreenSkinHolder::GetImage(int element, int state) const {
    return current_ ? current_->GetImage(element, state) : nullptr;
}

bool ScreenSkinHolder::GetImagePosition(int element, Point* position) const {
    return current_ && current_->GetImagePosition(element, position);
}

bool ScreenSkinHolder::GetImageTransparency(int element, bool* hasTransparency,
                                            Colour* colour) const {
    return current_ && current_->GetImageTransparency(element, hasTransparency, colour);
}

bool ScreenSkinHolder::GetImageSize(int element, Size* size) const {
    return current_ && current_->GetImageSize(element, size);
}

bool ScreenSkinHolder::GetRect(int element, Rect* rect) const {
    return current_ && current_->GetRect(element, rect);
}

bool ScreenSkinHolder::GetTextStyle(int element, SkinTextStyle* style) const {
    return current_ && current_->GetTextStyle(element, style);
}

bool ScreenSkinHolder::GetColor(int element, Colour* colour) const {
    return current_ && current_->GetColor(element, colour);
}

bool ScreenSkinHolder::LoadAnimationFrames(int element, int frameIndex,
                                           AnimationFrameSink* animation) const {
    // Without the range check, an element outside the table would overwrite three frames with
    // null.
    if (!current_ || !animation || element < 0 || element >= kSkinImageCount) return false;
    for (int state = 0; state < kSkinImageStates; ++state) {
        animation->SetFrame(frameIndex + state, current_->GetImage(element, state));
    }
    return true;
}

}  // namespace melodeck
