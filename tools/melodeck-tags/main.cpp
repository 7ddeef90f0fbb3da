// melodeck-tags FILE...: shows what the library would store for each song file: the
// media type, the result of ReadMediaInfo and the five fields.
//
// FILE is a device path ("\My Documents\x.mp3") or a host path; host paths are reached
// through a mount of their folder ("\Host1\x.mp3"), so the title taken from the file
// name is the one the library would see. The device layout options of the program
// (--device-root, --mount, --cards-dir, --config) apply.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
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
    std::string_view shown;     // as given on the command line (argv outlives it)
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

// The lines of one file are put together and written at once, in a buffer kept from
// file to file: thousands of files are named on one command line, and a formatted write
// per line costs more than the read.
class Report {
  public:
    explicit Report(std::string* out) : out_(*out) { out_.clear(); }
    void Line(std::string_view text) {
        out_ += text;
        out_ += '\n';
    }
    void Field(std::string_view name, std::string_view text) {
        Name(name);
        out_ += text;
        out_ += '\n';
    }
    // A text of the file or of its tags: control characters escaped (a tag must not
    // move the terminal's cursor), in UTF-8.
    void Field(std::string_view name, std::u16string_view text, bool quoted) {
        Name(name);
        if (quoted) out_ += '"';
        const bool plain = std::all_of(text.begin(), text.end(), [](char16_t c) {
            return c >= 0x20 && (c < 0x7F || c > 0x9F);
        });
        text::AppendUtf8(plain ? text : text::EscapeControls(text), &out_);
        if (quoted) out_ += '"';
        out_ += '\n';
    }
    // Writes what was put together (before a message on stderr, so that a terminal shows
    // the two in order).
    void Write() {
        std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.clear();
    }
    ~Report() { Write(); }

  private:
    // "  name:       ", padded as the other lines' names are.
    void Name(std::string_view name) {
        out_ += "  ";
        out_ += name;
        out_ += ':';
        out_.append(name.size() + 1 < kNameWidth ? kNameWidth - name.size() - 1 : 1, ' ');
    }

    static constexpr std::size_t kNameWidth = 13;
    std::string& out_;
};

std::string TypeText(uint32_t type) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", type);
    return std::string(TypeName(type)) + " (0x" + hex + ")";
}

// False (with a line on stderr) when the file is missing or cannot be read. `file` is
// the target opened for reading, or not open when it could not be. `out` is the
// buffer of the report.
bool Print(const DeviceFileSystem& fs, const Target& target, DeviceFile file, std::string* out) {
    Report report(out);
    report.Line(target.shown);
    if (target.devicePath.empty()) {
        report.Line("  not a device path and not a host file");
        report.Write();
        std::fprintf(stderr, "melodeck-tags: %.*s: no such file\n",
                     static_cast<int>(target.shown.size()), target.shown.data());
        return false;
    }
    const uint32_t type = GetMediaType(target.devicePath);
    report.Field("device path", target.devicePath, false);
    report.Field("type", TypeText(type));
    // Why the file cannot be read is asked only when it could not be opened.
    if (!file) {
        const char* problem = !fs.Exists(target.devicePath)    ? "no such file"
                              : fs.IsFolder(target.devicePath) ? "a folder, not a file"
                                                               : "cannot be read";
        report.Field("result", std::string("0 (") + problem + ")");
        report.Write();
        std::fprintf(stderr, "melodeck-tags: %.*s: %s\n", static_cast<int>(target.shown.size()),
                     target.shown.data(), problem);
        return false;
    }
    SongInfo info;
    const DeviceFileSource source(fs);
    const int result =
        ReadMediaInfo(target.devicePath, &info, source, DeviceFileSource::Stream(std::move(file)));
    // A file whose content is another song type than its extension says is read as that.
    if (info.type != type) report.Field("content", TypeText(info.type));
    report.Field("result", std::to_string(result));
    const std::pair<const char*, const std::u16string*> fields[] = {
        {"title", &info.title}, {"album", &info.album},       {"artist", &info.artist},
        {"genre", &info.genre}, {"composer", &info.composer}, {"albumartist", &info.albumArtist},
    };
    for (const auto& [name, value] : fields) report.Field(name, *value, true);
    const std::pair<const char*, uint16_t> numbers[] = {
        {"track", info.track}, {"disc", info.disc}, {"year", info.year}};
    for (const auto& [name, number] : numbers) report.Field(name, std::to_string(number));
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
    // The names stay in argv and the targets are made in place: for thousands of files,
    // copies of them and a growing list touch more new memory than the reading does.
    std::vector<std::string_view> files;
    files.reserve(static_cast<std::size_t>(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return UsageError("unknown option " + std::string(arg));
        files.push_back(arg);
    }
    if (files.empty()) return UsageError("no FILE given");

    std::vector<Target> targets;
    targets.reserve(files.size());
    std::unordered_map<std::string, std::u16string> folders;  // host folder -> its mount
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    for (const std::string_view arg : files) {
        Target target{arg, {}, {}, {}};
        if (!arg.empty() && arg[0] == '\\') {
            target.devicePath = text::FromUtf8(arg);
        } else if (!arg.empty() && (arg[0] == '/' || !ec)) {
            // Split as text: thousands of names cost no path objects.
            std::string host = arg[0] == '/' ? std::string() : cwd + "/";
            host += arg;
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
    // A few lines a file, for thousands of files: written in large pieces.
    static char output[64 * 1024];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    DeviceFileSystem fs;
    if (!fs.Configure(options, &error) && !error.empty()) {
        std::fprintf(stderr, "melodeck-tags: note: %s\n", error.c_str());
    }
    bool allRead = true;
    std::string report;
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
        allRead = Print(fs, target, std::move(file), &report) && allRead;
    }
    return allRead ? 0 : 1;
}
