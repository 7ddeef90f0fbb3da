// Feeds arbitrary bytes to the trimming engine as a source file: CanOpen, Open, and a
// Trim whose times and positioning mode come from the input's last bytes, so that the
// corpus steers the selection as well as the frames.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/trim/CClipwright.h"

namespace {

// The fuzzer's entry point is a C callback without a context, so the device it cuts on
// lives for the whole process.
melodeck::DeviceFileSystem& Files() {
    static melodeck::DeviceFileSystem files;
    return files;
}

const std::string& Root() {
    static const std::string root = [] {
        // Memory-backed when possible: every input is written as a file.
        char shm[] = "/dev/shm/melodeck-trim-fuzz-XXXXXX";
        char tmp[] = "/tmp/melodeck-trim-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        static std::string dir;
        dir = made ? made : "/tmp/melodeck-trim-fuzz";
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(dir, error);
        });
        melodeck::DeviceLayoutOptions options;
        options.deviceRoot = dir + "/dev";
        options.cardsDirs = {dir + "/cards"};
        options.configFile = dir + "/none.conf";
        std::string error;
        Files().Configure(options, &error);
        return options.deviceRoot;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = Root();
    std::ofstream(root + "/in.mp3", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const uint8_t a = size > 0 ? data[size - 1] : 0;
    const uint8_t b = size > 1 ? data[size - 2] : 0;
    const int32_t start = a % 64;
    const int32_t end = start + (b % 64) - 8;  // sometimes before or at the start

    melodeck::CClipwright* engine = melodeck::CreateClipwright(Files());
    engine->CanOpen(u"\\in.mp3");
    if (engine->Open(u"\\in.mp3")) {
        engine->SetUseToc(a & 1);
        engine->Trim(u"\\out.mp3", start, end);
        engine->SetUseToc(!(a & 1));
        engine->Trim(u"\\out.mp3", 0, end > 0 ? end : 1);
    }
    melodeck::DestroyClipwright(engine);
    return 0;
}
