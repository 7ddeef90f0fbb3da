// The ways a device layout is given: command-line options and the config file.
#include <fstream>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceConfigFile.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so lines that end in CRLF read like
// others. For an all-blank string the first search gives npos, which erases everything; the second
// then gives npos + 1 = 0, and the result is empty.
std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
}

}  // namespace

bool ReadDeviceConfigFile(const std::string& path, DeviceLayoutOptions* options,
                          std::vector<std::string>* problems) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, so a value cannot hold one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (Trim(line).empty()) continue;
        const auto eq = line.find('=');
        const std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
        const std::string val = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
        // The first '=' ended the key; this one parts device from host. "mount = \Music = /srv/m"
        // leaves "\Music = /srv/m" in val, with split at 7.
        const auto split = val.find('=');
        if (key == "device-root") {
            options->deviceRoot = val;
        } else if (key == "cards-dir") {
            options->cardsDirs.push_back(val);
        } else if (key == "mount" && split != std::string::npos && split > 0) {
            options->mounts.push_back(
                {text::FromUtf8(Trim(val.substr(0, split))), Trim(val.substr(split + 1))});
        } else {
            // A bad line is reported and reading goes on. The result is false only when the file
            // cannot be opened.
            problems->push_back(path + ":" + std::to_string(number) + ": not understood: " + line);
        }
    }
    return true;
}

// Takes its own options out of argv and closes the gaps: {prog, --config, c, x} becomes {prog, x}
// with argc 2. After an error argc keeps its old value, though argv may already be partly shifted.
bool DeviceFileSystem::ParseOptions(int& argc, char** argv, DeviceLayoutOptions* options,
                                    std::string* error) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on when the value is the next argument, so that the loop does not read it again
        // as an option.
        auto value = [&](std::string* v) {
            auto eq = arg.find('=');
            if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
                *v = arg.substr(eq + 1);
                return true;
            }
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        std::string name = arg.substr(0, arg.find('='));
        std::string v;
        if (name == "--device-root" || name == "--cards-dir" || name == "--config") {
            if (!value(&v)) {
                *error = name + " needs a folder";
                return false;
            }
            if (name == "--device-root") options->deviceRoot = v;
            if (name == "--cards-dir") options->cardsDirs.push_back(v);
            if (name == "--config") options->configFile = v;
        } else if (name == "--mount") {
            // --mount DEV=HOST: with "--mount=DEV=HOST" the first "=" belongs to the option.
            if (arg.rfind("--mount=", 0) == 0) {
                v = arg.substr(8);
            } else if (i + 1 < argc) {
                // With no argument left v stays empty, and the check for '=' refuses it.
                v = argv[++i];
            }
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
                *error = "--mount needs DEVICE=HOST, e.g. --mount '\\Music=/home/me/Music'";
                return false;
            }
            options->mounts.push_back({text::FromUtf8(v.substr(0, eq)), v.substr(eq + 1)});
        } else {
            // out never passes i, so no unread argument is overwritten.
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

}  // namespace melodeck
