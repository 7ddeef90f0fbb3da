/*
 * Caches one parsed document per path and points current_ into that cache; LoadSkin sets the first
 * skin, SwitchSkin replaces it, and a failed parse leaves the current one in place.
 */
#include "settings/XmlSkinHolder.h"

#include "settings/XmlParser.h"

namespace melodeck {

std::unique_ptr<XmlElement> XmlSkinHolder::Parse(const std::u16string& path) {
    ++parses_;
    std::unique_ptr<XmlElement> root;
    ParseXmlFile(files_, path, &root);
    return root;
}

int XmlSkinHolder::LoadSkin(const std::u16string& skinFilePath) {
    if (current_) return 0;
    std::unique_ptr<XmlElement> root = Parse(skinFilePath);
    if (!root) return 0;
    current_ = root.get();
    currentPath_ = skinFilePath;
    loaded_[skinFilePath] = std::move(root);
    return 1;
}

int XmlSkinHolder::SwitchSkin(const std::u16string& skinFilePath) {
    if (auto it = loaded_.find(skinFilePath); it != loaded_.end()) {
        current_ = it->second.get();
        currentPath_ = skinFilePath;
        return 1;
    }
    std::unique_ptr<XmlElement> root = Parse(skinFilePath);
    if (!root) return 0;
    // Moving the unique_ptr into the map below does not move the element, so this pointer stays
    // valid.
    current_ = root.get();
    currentPath_ = skinFilePath;
    loaded_[skinFilePath] = std::move(root);
    return 1;
}

}  // namespace melodeck
