/*
 * Turns the command line into one cut of an MP3 file. Run drives it in a fixed order:
 * ParseArguments fills the members, MapPaths turns both paths into device paths and configures
 * files_, and only then can the engine, which reads and writes through files_, open the source and
 * trim. The messages quote the paths as the user typed them, while the engine sees only the device
 * forms. Each failure ends the run with its own text on `err` and a nonzero code.
 */
#include "TrimCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <tuple>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"
#include "ringtone/trim/CClipwright.h"

namespace melodeck {

namespace {

constexpr const char* kUsageText =
    "usage: melodeck-trim [device options] SOURCE DEST START END [--toc]\n"
    "  cuts START..END (whole seconds) of the MP3 file SOURCE into DEST without\n"
    "  re-encoding, starting and ending within a frame of them; --toc takes the trim\n"
    "  dialog's mode (by the Xing table of contents), which gives the same piece\n";

// from_chars alone would take "-5" and would stop quietly at the "s" of "12s". The first-digit
// test rules out the sign, and the comparison with the end of the text rules out the rest. A
// number too large for int32_t, such as 3000000000, comes back as an error, so it is refused and
// not wrapped.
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
        } else if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
            // Only a dash followed by a non-digit gets here. "-5" is kept as a positional, so that
            // ParseSeconds refuses it with a message naming START or END.
            err << "melodeck-trim: unknown option " << arg << "\n" << kUsageText;
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 4) {
        err << "melodeck-trim: SOURCE DEST START END expected, " << positional.size()
            << (positional.size() == 1 ? " argument" : " arguments") << " given\n"
            << kUsageText;
        return false;
    }
    source_ = positional[0];
    destination_ = positional[1];
    // Each tuple holds pointers, so a parsed number lands directly in start_ or end_. The first
    // bad one ends the loop.
    for (auto [name, text, value] :
         {std::tuple{"START", &positional[2], &start_}, std::tuple{"END", &positional[3], &end_}}) {
        if (!ParseSeconds(*text, value)) {
            err << "melodeck-trim: " << name << " is whole seconds (0, 1, 2, ...), not " << *text
                << "\n";
            return false;
        }
    }
    // Equal values are refused too, as 30 to 30 would be an empty piece. Neither can be negative
    // after ParseSeconds, so END is at least 1 from here on.
    if (start_ >= end_) {
        err << "melodeck-trim: START " << start_ << " must be before END " << end_ << "\n";
        return false;
    }
    return true;
}

// Host paths reach the engine through two extra mounts: the source's folder and the
// destination's folder.
void TrimCommand::MapPaths(DeviceLayoutOptions& layout, std::ostream& err) {
    namespace fs = std::filesystem;
    deviceSource_ = text::FromUtf8(source_);
    deviceDestination_ = text::FromUtf8(destination_);
    if (!IsDevicePath(source_)) {
        // Made absolute first because a bare "song.mp3" has an empty parent path, which would
        // leave the mount without a folder.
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
    // Must follow both push_back calls, since the mounts reach files_ only through `layout`.
    if (!files_.Configure(layout, &error)) {
        // A missing config file is no reason to stop; a missing folder shows up below.
        if (!error.empty()) err << "melodeck-trim: note: " << error << "\n";
    }
}

// By the file both resolve to. The engine refuses such a cut; this says why. Asked only
// once a cut has failed: a cut that succeeds was not one.
bool TrimCommand::DestinationIsSource(std::ostream& err) const {
    // Comparing the two strings would not do: one host file given twice becomes a path under
    // "source" and another under "dest".
    if (!files_.SameFile(deviceSource_, deviceDestination_)) return false;
    err << "melodeck-trim: DEST must not be SOURCE\n";
    return true;
}

int TrimCommand::Run(DeviceLayoutOptions layout, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
    // Looked for before parsing, so help works with any other arguments; ParseArguments would
    // refuse both spellings as unknown options.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << kUsageText;
            return kOk;
        }
    }
    if (!ParseArguments(args, err)) return kUsage;
    MapPaths(layout, err);
    // A cut killed while it wrote left its temporary piece beside the destination.
    const std::size_t slash = deviceDestination_.rfind(u'\\');
    // The slash is kept in what is passed on: "\melodeck-trim\dest\cut.mp3" gives
    // "\melodeck-trim\dest\".
    if (slash != std::u16string::npos) {
        FileReplacement::RemoveLeftOver(
            files_, std::u16string_view(deviceDestination_).substr(0, slash + 1));
    }
    CClipwright engine(files_);
    if (!engine.Open(deviceSource_)) {
        if (DestinationIsSource(err)) return kFailed;
        err << "melodeck-trim: " << source_
            << ": not an MP3 file (no run of MPEG audio frames fills it), or it cannot be read\n";
        return kFailed;
    }
    if (useToc_) engine.SetUseToc(1);
    if (!engine.Trim(deviceDestination_, start_, end_)) {
        if (DestinationIsSource(err)) return kFailed;
        // The offsets hold one entry more than there are frames. With 10000 frames of 1152 samples
        // at 44100 Hz, the length below is 261.2 s, shown as 261.
        const auto frames = engine.FrameOffsets().size() - 1;
        const Mp3FrameInfo& first = *engine.FirstFrame();
        const double songSeconds =
            frames * static_cast<double>(first.samplesPerFrame) / first.sampleRate;
        err << "melodeck-trim: cannot write " << start_ << " to " << end_ << " s of " << source_
            << " (" << frames << " frames, about " << static_cast<int>(songSeconds) << " s) into "
            << destination_ << "\n";
        return kFailed;
    }
    // The engine clamps an end past the last frame to the end of the song.
    const double pieceEnd = engine.SongSecondsUpTo(end_);
    engine.Close();
    // Only a warning: the piece is written and the exit code stays kOk. For a song of 200.4 s, 30
    // to 240 warns here and is then reported as 170.4 s long.
    if (end_ > pieceEnd) {
        err << "melodeck-trim: warning: END " << end_ << " s is past the end of " << source_ << " ("
            << std::fixed << std::setprecision(1) << pieceEnd
            << " s); the piece ends with the song\n";
    }
    out << "melodeck-trim: wrote " << destination_ << ": " << std::fixed << std::setprecision(1)
        << pieceEnd - start_ << " s (" << start_ << " to " << pieceEnd << " s of " << source_
        << ")\n";
    return kOk;
}

}  // namespace melodeck
