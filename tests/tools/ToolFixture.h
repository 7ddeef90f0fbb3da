#pragma once
// Runs the command-line tools in a folder of the test's own: XDG folders, TMPDIR and
// the device under it, sound to fakesink.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace melodeck::test {

class ToolFixture : public ::testing::Test {
  protected:
    ToolFixture() {
        for (const char* folder : {"config", "data", "tmp", "runtime"}) {
            std::filesystem::create_directories(dir.path() / folder);
        }
        std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
    }
    static std::string Tool(const std::string& name) { return std::string(TOOLS_DIR) + "/" + name; }
    ChildProcess::Options Options(ChildProcess::Input input = ChildProcess::Input::DevNull) const {
        ChildProcess::Options o;
        // Windows, sockets and queues of their own: a Melodeck running elsewhere on
        // the machine is not found.
        o.env = {"XDG_DATA_HOME=" + Path("data"), "TMPDIR=" + Path("tmp"),
                 "XDG_RUNTIME_DIR=" + Path("runtime"),
                 "MELODECK_QUEUE_TAG=" + dir.path().filename().string(),
                 "MELODECK_AUDIO_SINK=fakesink"};
        o.input = input;
        return o;
    }
    std::string Path(const std::string& relative) const { return (dir.path() / relative).string(); }
    // The scratch folders of melodeck-play left in TMPDIR.
    std::vector<std::string> PlayFolders() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "tmp")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("melodeck-play-", 0) == 0) found.push_back(e.path().string());
        }
        return found;
    }

    TempDir dir;
};

}  // namespace melodeck::test
