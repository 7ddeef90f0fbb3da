// melodeck-tags FILE...: shows what the library would store for each song file: the
// media type, the result of ReadMediaInfo and the five fields.
//
// FILE is a device path ("\My Documents\x.mp3") or a host path; host paths are reached
// through a mount of their folder ("\Host1\x.mp3"), so the title taken from the file
// name is the one the library would see. The device layout options of the program
// (--device-root, --mount, --cards-dir, --config) apply.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/DeviceName.h"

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
        case MEDIA_FLAC:
            return "FLAC";
        case MEDIA_OGG:
            return "Ogg Vorbis";
        case MEDIA_OPUS:
            return "Opus";
        case MEDIA_MP4:
            return "MPEG-4 audio";
        case MEDIA_ASX:
            return "ASX playlist";
        case MEDIA_M3U:
        case MEDIA_M3U8:
            return "M3U playlist";
        case MEDIA_PLS:
            return "PLS playlist";
        case MEDIA_XSPF:
            return "XSPF playlist";
        default:
            return "none";
    }
}

struct Target {
    std::string shown;          // as given on the command line
    std::u16string devicePath;  // empty when it cannot be reached
    // A host file: the mount of its folder and its name there, so that the files of one
    // folder are opened from the folder, not each by its whole path.
    std::u16string folder;
    std::u16string name;
};

constexpr const char* kUsage =
    "usage: melodeck-tags [--device-root DIR] [--mount DEV=HOST] [--cards-dir DIR] FILE...\n"
    "  shows the media type, the tag-reading result and the five stored fields of each\n"
    "  FILE, a device path (\\My Documents\\x.mp3) or a host path\n";

std::string Shown(std::u16string_view value) {
    return text::ToUtf8(text::EscapeControls(value));
}

// False (with a line on stderr) when the file is missing or cannot be read. `file` is
// the target opened for reading, or not open when it could not be.
bool Print(const DeviceFileSystem& fs, const Target& target, DeviceFile file) {
    std::printf("%s\n", target.shown.c_str());
    if (target.devicePath.empty()) {
        std::printf("  not a device path and not a host file\n");
        std::fprintf(stderr, "melodeck-tags: %s: no such file\n", target.shown.c_str());
        return false;
    }
    const uint32_t type = GetMediaType(target.devicePath);
    std::printf("  device path: %s\n", Shown(target.devicePath).c_str());
    std::printf("  type:        %s (0x%04X)\n", TypeName(type), type);
    // Why the file cannot be read is asked only when it could not be opened.
    if (!file) {
        const char* problem = !fs.Exists(target.devicePath)    ? "no such file"
                              : fs.IsFolder(target.devicePath) ? "a folder, not a file"
                                                               : "cannot be read";
        std::printf("  result:      0 (%s)\n", problem);
        std::fprintf(stderr, "melodeck-tags: %s: %s\n", target.shown.c_str(), problem);
        return false;
    }
    SongInfo info;
    const DeviceFileSource source(fs);
    const int result =
        ReadMediaInfo(target.devicePath, &info, source, DeviceFileSource::Stream(std::move(file)));
    // A file whose content is another song type than its extension says is read as that.
    if (info.type != type)
        std::printf("  content:     %s (0x%04X)\n", TypeName(info.type), info.type);
    std::printf("  result:      %d\n", result);
    const std::pair<const char*, const std::u16string*> fields[] = {
        {"title", &info.title}, {"album", &info.album},       {"artist", &info.artist},
        {"genre", &info.genre}, {"composer", &info.composer},
    };
    for (const auto& [name, value] : fields) {
        std::printf("  %-12s \"%s\"\n", (std::string(name) + ":").c_str(), Shown(*value).c_str());
    }
    std::printf("  %-12s \"%s\"\n", "albumartist:", Shown(info.albumArtist).c_str());
    const std::pair<const char*, uint16_t> numbers[] = {
        {"track:", info.track}, {"disc:", info.disc}, {"year:", info.year}};
    for (const auto& [name, number] : numbers) std::printf("  %-12s %u\n", name, number);
    return true;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "melodeck-tags: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    DeviceLayoutOptions options;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) return UsageError(error);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        }
        if (arg.size() > 1 && arg[0] == '-') return UsageError("unknown option " + arg);
        files.push_back(arg);
    }
    if (files.empty()) return UsageError("no FILE given");

    std::vector<Target> targets;
    std::unordered_map<std::string, std::u16string> folders;  // host folder -> its mount
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    for (const std::string& arg : files) {
        Target target{arg, {}, {}, {}};
        if (!arg.empty() && arg[0] == '\\') {
            target.devicePath = text::FromUtf8(arg);
        } else if (!arg.empty() && (arg[0] == '/' || !ec)) {
            // Split as text: thousands of names cost no path objects.
            const std::string host = arg[0] == '/' ? arg : cwd + "/" + arg;
            const std::size_t slash = host.rfind('/');
            const std::string folder = slash == 0 ? "/" : host.substr(0, slash);
            // Each folder is looked at once, however many of its files are named.
            auto found = folders.find(folder);
            std::error_code notFolder;
            if (found == folders.end() && std::filesystem::is_directory(folder, notFolder)) {
                found = folders
                            .emplace(folder,
                                     u"\\Host" + text::FromUtf8(std::to_string(folders.size() + 1)))
                            .first;
                options.mounts.push_back({found->second, folder});
            }
            if (found != folders.end()) {
                target.folder = found->second;
                target.name = devicename::FromHost(host.substr(slash + 1));
                target.devicePath = target.folder + u"\\" + target.name;
            }
        }
        targets.push_back(std::move(target));
    }
    DeviceFileSystem fs;
    if (!fs.Configure(options, &error) && !error.empty()) {
        std::fprintf(stderr, "melodeck-tags: note: %s\n", error.c_str());
    }
    bool allRead = true;
    // One folder open at a time (a long list of folders must not run out of handles);
    // files named together are usually of one folder.
    DeviceFolder folder;
    std::u16string folderPath;
    for (const Target& target : targets) {
        if (!target.folder.empty() && target.folder != folderPath) {
            folder = fs.OpenFolder(target.folder);
            folderPath = target.folder;
        }
        DeviceFile file;
        if (!target.folder.empty() && folder.IsOpen()) {
            file = folder.OpenFile(target.name);
        } else if (!target.devicePath.empty()) {
            file = fs.Open(target.devicePath, OpenMode::Read);
        }
        allRead = Print(fs, target, std::move(file)) && allRead;
    }
    return allRead ? 0 : 1;
}
