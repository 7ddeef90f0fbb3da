/*
 * Loads the language module and then the skin on a thread begun by the constructor. Both Take
 * methods join that thread before they touch the members it fills, so no lock is needed, and each
 * result is handed over once.
 */
#include "shell/StartFiles.h"

#include "platform/resources/LanguageChoice.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/Skin.h"

namespace melodeck {

StartFiles::StartFiles(const DeviceFileSystem& files, bool landscape)
    : skinPath_(SkinPathFor(files.ProgramFolder(), landscape)), reader_([this, &files] {
          std::string error;
          language_ = LoadLanguageModule(files, files.ProgramFolder(), &error);
          // The skin is read in the module's language, so without a module there is no skin
          // either.
          if (!language_) return;
          auto skin = std::make_unique<Skin>(files, language_->language());
          if (skin->Parse(skinPath_)) skin_ = std::move(skin);
      }) {}

StartFiles::~StartFiles() {
    Wait();
}

void StartFiles::Wait() {
    if (reader_.joinable()) reader_.join();
}

std::unique_ptr<LanguageModule> StartFiles::TakeLanguage() {
    Wait();
    return std::move(language_);
}

std::unique_ptr<Skin> StartFiles::TakeSkin(const std::u16string& path, uint16_t languageId) {
    Wait();
    if (!skin_ || path != skinPath_ || skin_->LanguageId() != languageId) return nullptr;
    return std::move(skin_);
}

}  // namespace melodeck
