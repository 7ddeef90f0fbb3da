#pragma once
// The skin holder until the screens bring the real one: it keeps the parsed XML
// document of each skin file, so loading succeeds exactly when the file was read and
// parsed, and a missing or malformed skin file still fails the settings load.
//
// Threads: the UI thread.
#include <map>
#include <memory>
#include <string>

#include "settings/SkinHolder.h"
#include "settings/XmlElement.h"

namespace melodeck {

class DeviceFileSystem;

class XmlSkinHolder final : public SkinHolder {
  public:
    // `files` must outlive the holder.
    explicit XmlSkinHolder(const DeviceFileSystem& files) : files_(files) {}

    int LoadSkin(const std::u16string& skinFilePath) override;
    int SwitchSkin(const std::u16string& skinFilePath) override;

    // The document of the current skin; null when none is loaded.
    const XmlElement* Current() const { return current_; }
    const std::u16string& CurrentPath() const { return currentPath_; }
    int ParseCount() const { return parses_; }

  private:
    std::unique_ptr<XmlElement> Parse(const std::u16string& path);

    const DeviceFileSystem& files_;
    std::map<std::u16string, std::unique_ptr<XmlElement>> loaded_;  // by exact path
    const XmlElement* current_ = nullptr;
    std::u16string currentPath_;
    int parses_ = 0;
};

}  // namespace melodeck
