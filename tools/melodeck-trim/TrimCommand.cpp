#include "TrimCommand.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/CClipwright.h"

namespace melodeck {

namespace {

constexpr const char* kUsageText =
    "usage: melodeck-trim [device options] SOURCE DEST START END [--toc]\n"
    "  cuts START..END (whole seconds) of the MP3 file SOURCE into DEST without\n"
    "  re-encoding; --toc positions by the source's Xing table of contents\n";

bool ParseSeconds(const std::string& s, int32_t* value) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), *value);
    return error == std::errc() && end == s.data() + s.size();
}

bool IsDevicePath(const std::string& path) {
    return !path.empty() && path[0] == '\\';
}

}  // namespace

bool TrimCommand::ParseArguments(const std::vector<std::string>& args, std::ostream& err) {
    std::vector<std::string> positional;
    for (const auto& arg : args) {
        if (arg == "--toc") {
            useToc_ = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "melodeck-trim: unknown option " << arg << "\n" << kUsageText;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 4) {
        err << kUsageText;
        return false;
    }
    source_ = positional[0];
    destination_ = positional[1];
    if (!ParseSeconds(positional[2], &start_) || !ParseSeconds(positional[3], &end_)) {
        err << "melodeck-trim: START and END are whole seconds (0, 1, 2, ...)\n";
        return false;
    }
    if (start_ >= end_) {
        err << "melodeck-trim: START must be before END\n";
        return false;
    }
    return true;
}

// Host paths reach the engine through two extra mounts: the source's folder and the
// destination's folder.
bool TrimCommand::MapPaths(DeviceLayoutOptions& layout, std::ostream& err) {
    namespace fs = std::filesystem;
    deviceSource_ = text::FromUtf8(source_);
    deviceDestination_ = text::FromUtf8(destination_);
    if (!IsDevicePath(source_)) {
        const fs::path host = fs::absolute(source_);
        layout.mounts.push_back({u"\\melodeck-trim\\source", host.parent_path().string()});
        deviceSource_ = u"\\melodeck-trim\\source\\" + text::FromUtf8(host.filename().string());
    }
    if (!IsDevicePath(destination_)) {
        const fs::path host = fs::absolute(destination_);
        layout.mounts.push_back({u"\\melodeck-trim\\dest", host.parent_path().string()});
        deviceDestination_ = u"\\melodeck-trim\\dest\\" + text::FromUtf8(host.filename().string());
    }
    std::string error;
    if (!files_.Configure(layout, &error)) {
        // A missing config file is no reason to stop; a missing folder shows up below.
        if (!error.empty()) err << "melodeck-trim: note: " << error << "\n";
    }
    // By the file both resolve to: the engine refuses it too, this says why.
    if (files_.SameFile(deviceSource_, deviceDestination_)) {
        err << "melodeck-trim: DEST must not be SOURCE\n";
        return false;
    }
    return true;
}

int TrimCommand::Run(DeviceLayoutOptions layout, const std::vector<std::string>& args,
                     std::ostream& err) {
    if (!ParseArguments(args, err)) return kUsage;
    if (!MapPaths(layout, err)) return kFailed;
    CClipwright engine(files_);
    if (!engine.Open(deviceSource_)) {
        err << "melodeck-trim: " << source_
            << ": not an MP3 file (no run of MPEG audio frames fills it), or it cannot be read\n";
        return kFailed;
    }
    if (useToc_) engine.SetUseToc(1);
    if (!engine.Trim(deviceDestination_, start_, end_)) {
        const auto frames = engine.FrameOffsets().size() - 1;
        const double seconds = frames / static_cast<double>(engine.FirstFrame()->framesPerSecond);
        err << "melodeck-trim: cannot write " << start_ << " to " << end_ << " s of " << source_
            << " (" << frames << " frames, about " << static_cast<int>(seconds) << " s) into "
            << destination_ << "\n";
        return kFailed;
    }
    engine.Close();
    return kOk;
}

}  // namespace melodeck
