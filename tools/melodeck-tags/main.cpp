// melodeck-tags FILE...: shows what the library would store for each song file: the
// media type, the result of ReadMediaInfo and the five fields.
//
// FILE is a device path ("\My Documents\x.mp3") or a host path; host paths are reached
// through a mount of their folder ("\Host1\x.mp3"), so the title taken from the file
// name is the one the library would see. The device layout options of the program
// (--device-root, --mount, --cards-dir, --config) apply.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace {

using namespace melodeck;

const char* TypeName(uint32_t type) {
    switch (type) {
        case MEDIA_MP3:
            return "MP3";
        case MEDIA_WMA:
            return "WMA";
        case MEDIA_AAC:
            return "AAC";
        case MEDIA_ASX:
            return "ASX playlist";
        default:
            return "none";
    }
}

struct Target {
    std::string shown;          // as given on the command line
    std::u16string devicePath;  // empty when it cannot be reached
};

void Print(const DeviceFileSystem& files, const Target& target) {
    std::printf("%s\n", target.shown.c_str());
    if (target.devicePath.empty()) {
        std::printf("  not a device path and not a host file\n");
        return;
    }
    const uint32_t type = GetMediaType(target.devicePath);
    std::printf("  device path: %s\n", text::ToUtf8(target.devicePath).c_str());
    std::printf("  type:        %s (0x%04X)\n", TypeName(type), type);
    if (!files.Exists(target.devicePath)) {
        std::printf("  result:      0 (no such file)\n");
        return;
    }
    SongInfo info;
    const int result = ReadMediaInfo(target.devicePath, &info, DeviceFileSource(files));
    std::printf("  result:      %d\n", result);
    const std::pair<const char*, const std::u16string*> fields[] = {
        {"title", &info.title}, {"album", &info.album},       {"artist", &info.artist},
        {"genre", &info.genre}, {"composer", &info.composer},
    };
    for (const auto& [name, value] : fields) {
        std::printf("  %-12s \"%s\"\n", (std::string(name) + ":").c_str(),
                    text::ToUtf8(*value).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    DeviceLayoutOptions options;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "melodeck-tags: %s\n", error.c_str());
        return 2;
    }
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(stderr,
                     "usage: melodeck-tags [--device-root DIR] [--mount DEV=HOST] FILE...\n"
                     "FILE is a device path (\\My Documents\\x.mp3) or a host path.\n");
        return argc < 2 ? 2 : 0;
    }

    std::vector<Target> targets;
    std::map<std::string, std::u16string> folders;  // host folder -> its device mount
    for (int i = 1; i < argc; ++i) {
        Target target{argv[i], {}};
        const std::string arg = argv[i];
        if (!arg.empty() && arg[0] == '\\') {
            target.devicePath = text::FromUtf8(arg);
        } else {
            std::error_code ec;
            const std::filesystem::path host = std::filesystem::absolute(arg, ec);
            const std::string folder = host.parent_path().string();
            if (!ec && std::filesystem::is_directory(folder, ec)) {
                auto [it, added] = folders.try_emplace(folder);
                if (added) {
                    it->second = u"\\Host" + text::FromUtf8(std::to_string(folders.size()));
                    options.mounts.push_back({it->second, folder});
                }
                target.devicePath = it->second + u"\\" + text::FromUtf8(host.filename().string());
            }
        }
        targets.push_back(std::move(target));
    }
    DeviceFileSystem files;
    if (!files.Configure(options, &error)) {
        std::fprintf(stderr, "melodeck-tags: %s\n", error.c_str());
    }
    for (const Target& target : targets) Print(files, target);
    return 0;
}
