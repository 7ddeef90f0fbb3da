#pragma once
// melodeck-trim SOURCE DEST START END [--toc]: cuts the piece from START to END (whole
// seconds) of an MP3 file into DEST without re-encoding it, as the ringtone maker does.
// SOURCE and DEST are host paths, or device paths when they start with "\"; the device
// layout options (--device-root, --mount, --cards-dir, --config) come first. --toc
// takes the trim dialog's mode (which asks for the Xing table of contents); the piece is
// the same, within a frame of START and END either way. On success it says on `out` how
// long the piece is, and warns on `err` when END was past the end of the song (the piece
// then ends with the song).
//
// Threads: the main thread.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

class TrimCommand {
  public:
    // Exit codes of Run.
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;

    // `args` are the arguments after the program name, without the device layout
    // options, which `layout` holds; Run configures the device file system from it.
    int Run(DeviceLayoutOptions layout, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err);

  private:
    bool ParseArguments(const std::vector<std::string>& args, std::ostream& err);
    void MapPaths(DeviceLayoutOptions& layout, std::ostream& err);
    // Says so and returns true when DEST is SOURCE.
    bool DestinationIsSource(std::ostream& err) const;

    std::string source_;
    std::string destination_;
    int32_t start_ = 0;
    int32_t end_ = 0;
    bool useToc_ = false;
    std::u16string deviceSource_;
    std::u16string deviceDestination_;
    DeviceFileSystem files_;  // the tool's device layout, configured by MapPaths
};

}  // namespace melodeck
