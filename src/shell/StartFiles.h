#pragma once
// What the start reads from the program folder before the main window can show
// anything, read on a thread of its own while the window system connects to the
// desktop: the language module, then the skin of the start's turn in its language.
//
// Threads: made and taken from on the UI thread; the reading thread ends in the first
// Take (or the destructor), which waits for it.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace melodeck {

class DeviceFileSystem;
class LanguageModule;
class Skin;

class StartFiles {
  public:
    // Starts reading. `files` must be configured and outlive the reading.
    StartFiles(const DeviceFileSystem& files, bool landscape);
    ~StartFiles();
    StartFiles(const StartFiles&) = delete;
    StartFiles& operator=(const StartFiles&) = delete;

    // The language module chosen from the environment; null when none loads (the main
    // window loads it again then and says why).
    std::unique_ptr<LanguageModule> TakeLanguage();
    // The skin of `path` read in `languageId`; null when it was read for another path or
    // language, or could not be read.
    std::unique_ptr<Skin> TakeSkin(const std::u16string& path, uint16_t languageId);

  private:
    void Wait();

    std::unique_ptr<LanguageModule> language_;
    std::u16string skinPath_;
    std::unique_ptr<Skin> skin_;
    std::thread reader_;  // last: it fills the members above
};

}  // namespace melodeck
