// melodeck-trim as a user runs it: host and device paths, mounts, files that must stay.
#include "TrimCommand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "TempDir.h"
#include "TrimStreamBuilder.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

// AAC in ADTS frames: the headers are no MPEG audio headers (layer 0), but the payload
// holds two words that are, as real AAC does now and then.
std::string AdtsStream() {
    std::string out;
    const std::string payload(193, '\x21');
    // The 7 header bytes count towards the length, 200 here. Its upper bits fill the fifth byte
    // (200 >> 3 = 25) and its low three bits the top of the sixth. Lengths from 2048 on would also
    // need bits in the fourth byte, which is constant, so the payload has to stay small.
    const std::size_t length = 7 + payload.size();
    for (int i = 0; i < 60; ++i) {
        out += std::string("\xFF\xF1\x50\x80", 4);
        out += static_cast<char>((length >> 3) & 0xFF);
        out += static_cast<char>(((length & 7) << 5) | 0x1F);
        out += '\xFC';
        // Frame 30 carries two whole MPEG frames of 417 bytes, back to back, so a header word
        // there is followed by a second one just where the first says its frame ends.
        out += i == 30 ? test::TrimFrames({}, 2) : payload;
    }
    return out;
}

class TrimCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        song_ = test::TrimFrames({}, 400);  // 10.4 s
        dir_.Write("dev/My Documents/song.mp3", song_);
        layout_.deviceRoot = Host("dev");
        layout_.cardsDirs = {Host("cards")};
        layout_.configFile = Host("none.conf");
    }
    std::string Host(const std::string& relative) const {
        return (dir_.path() / relative).string();
    }
    // Runs the command in this process with its own copy of the layout. Both texts are replaced on
    // each call, so a check on messages_ sees the last run only.
    int Run(std::vector<std::string> args, DeviceLayoutOptions layout) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = TrimCommand().Run(std::move(layout), args, out, err);
        output_ = out.str();
        messages_ = err.str();
        return code;
    }
    // Every file below `relative`, for "nothing else was written".
    std::vector<std::string> Files(const std::string& relative) const {
        std::vector<std::string> out;
        // The walk also returns folders and gives entries in no fixed order, hence the sort. Only
        // the last part of each path is kept, so equal names in different folders look alike.
        for (const auto& e : fs::recursive_directory_iterator(dir_.path() / relative))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempDir dir_;
    std::string song_;
    DeviceLayoutOptions layout_;
    std::string output_;
    std::string messages_;
};

TEST_F(TrimCommandTest, RefusesADestinationThatIsTheSourceByAnyName) {
    const std::string host = Host("dev/My Documents/song.mp3");
    const struct {
        const char* name;
        std::string source, destination;
        std::vector<DeviceMount> mounts;
    } cases[] = {
        {"host paths", host, Host("dev/My Documents/../My Documents/song.mp3"), {}},
        {"device path with ..",
         "\\My Documents\\song.mp3",
         "\\Windows\\..\\My Documents\\song.mp3",
         {}},
        {"device and host path", "\\My Documents\\song.mp3", host, {}},
        {"mount alias",
         "\\My Documents\\song.mp3",
         "\\Alias\\song.mp3",
         {{u"\\Alias", Host("dev/My Documents")}}},
        {"hard link", host, Host("dev/linked.mp3"), {}},
        {"symbolic link", "\\My Documents\\song.mp3", "\\link.mp3", {}},
    };
    // A hard link is the same file under a second name with no path to resolve, so comparing
    // cleaned paths would miss it; the symbolic link does resolve to the song.
    ASSERT_EQ(::link(host.c_str(), Host("dev/linked.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(host.c_str(), Host("dev/link.mp3").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the alias mount of one does not reach the others.
        DeviceLayoutOptions layout = layout_;
        layout.mounts = c.mounts;
        EXPECT_EQ(Run({c.source, c.destination, "1", "3"}, layout), TrimCommand::kFailed);
        EXPECT_NE(messages_.find("DEST must not be SOURCE"), std::string::npos) << messages_;
        EXPECT_EQ(dir_.Read("dev/My Documents/song.mp3"), song_);
        EXPECT_EQ(Files("dev/My Documents"), (std::vector<std::string>{"song.mp3"}));
    }
    // Said so for a source that is no MP3 file as well.
    const std::string aac = AdtsStream();
    dir_.Write("dev/Windows/tune.mp3", aac);
    // The same-file refusal has to win over the complaint about the format, which this source
    // would otherwise earn.
    EXPECT_EQ(Run({"\\Windows\\tune.mp3", Host("dev/Windows/tune.mp3"), "0", "1"}, layout_),
              TrimCommand::kFailed);
    EXPECT_NE(messages_.find("DEST must not be SOURCE"), std::string::npos) << messages_;
    EXPECT_EQ(messages_.find("not an MP3 file"), std::string::npos) << messages_;
    EXPECT_EQ(dir_.Read("dev/Windows/tune.mp3"), aac);
}

TEST_F(TrimCommandTest, AFailedCutRemovesOnlyWhatItWrote) {
    dir_.Write("dev/Windows/Rings/kept.mp3", "the user's file");
    // Nobody reads from this FIFO, so a plain blocking open for writing would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(Host("dev/Windows/Rings/pipe.mp3").c_str(), 0600), 0);
    dir_.Write("dev/My Documents/tune.aac.mp3", AdtsStream());
    const struct {
        const char* name;
        std::string source, destination, start, end;
    } cases[] = {
        {"onto a FIFO", "\\My Documents\\song.mp3", "\\Windows\\Rings\\pipe.mp3", "1", "3"},
        {"AAC source", "\\My Documents\\tune.aac.mp3", "\\Windows\\Rings\\kept.mp3", "0", "1"},
        {"AAC source, new piece", "\\My Documents\\tune.aac.mp3", "\\Windows\\Rings\\new.mp3", "0",
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run({c.source, c.destination, c.start, c.end}, layout_), TrimCommand::kFailed);
        // Checked after each case, also those aimed elsewhere: the user's file and the FIFO must
        // outlive a failure, and the list must show neither new.mp3 nor a temporary name.
        EXPECT_EQ(dir_.Read("dev/Windows/Rings/kept.mp3"), "the user's file");
        EXPECT_TRUE(fs::is_fifo(Host("dev/Windows/Rings/pipe.mp3")));
        EXPECT_EQ(Files("dev/Windows/Rings"), (std::vector<std::string>{"kept.mp3", "pipe.mp3"}));
    }
    // Holds the messages of the last case only, the AAC source with a new destination.
    EXPECT_NE(messages_.find("not an MP3 file"), std::string::npos) << messages_;
}

TEST_F(TrimCommandTest, APieceReplacesTheDestinationWholeAndKeepsItsMode) {
    const std::string kept = dir_.Write("dev/Windows/Rings/kept.mp3", "old").string();
    // 0600 differs from the mode a newly created file usually gets, so a replacement that does not
    // carry the old mode over is noticed.
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    ASSERT_EQ(Run({"\\My Documents\\song.mp3", "\\Windows\\Rings\\kept.mp3", "1", "3"}, layout_),
              TrimCommand::kOk)
        << messages_;
    const uint32_t frame = test::TrimFrameLength({});
    // Whole frames only, 417 bytes each. Two seconds are 2 x 44100 / 1152, about 76.6 frames, so
    // the lower bound of 70 leaves room for how the cut is rounded.
    EXPECT_EQ(dir_.Read("dev/Windows/Rings/kept.mp3").size() % frame, 0u);
    EXPECT_GT(dir_.Read("dev/Windows/Rings/kept.mp3").size(), 70u * frame);
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Files("dev/Windows/Rings"), (std::vector<std::string>{"kept.mp3"}));
    EXPECT_EQ(dir_.Read("dev/My Documents/song.mp3"), song_);
}

// What a cut killed mid-write left beside its destination goes at the next cut there;
// a temporary file of a process still running stays.
TEST_F(TrimCommandTest, RemovesWhatAKilledCutLeftBesideTheDestination) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test. Once waited for, its process id stands for an ended process, while
    // getpid() below names a live one.
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string leftOver = ".piece.mp3." + std::to_string(ended) + "-0.saving";
    const std::string running = ".piece.mp3." + std::to_string(::getpid()) + "-0.saving";
    dir_.Write("out/" + leftOver, "half a piece");
    dir_.Write("out/" + running, "being written");
    ASSERT_EQ(Run({"\\My Documents\\song.mp3", Host("out/piece.mp3"), "1", "3"}, layout_),
              TrimCommand::kOk)
        << messages_;
    // The running process's file sorts first because its name starts with a dot.
    EXPECT_EQ(Files("out"), (std::vector<std::string>{running, "piece.mp3"}));
}

TEST_F(TrimCommandTest, SaysHowLongThePieceIsAndWhenTheEndWasCut) {
    ASSERT_EQ(Run({"\\My Documents\\song.mp3", "\\Windows\\Rings\\a.mp3", "1", "3"}, layout_),
              TrimCommand::kOk);
    EXPECT_NE(output_.find("wrote \\Windows\\Rings\\a.mp3: 2.0 s"), std::string::npos) << output_;
    EXPECT_EQ(messages_.find("warning"), std::string::npos) << messages_;
    // The song is 10.4 s: a piece from 8 to 60 s ends with it.
    ASSERT_EQ(Run({"\\My Documents\\song.mp3", "\\Windows\\Rings\\b.mp3", "8", "60"}, layout_),
              TrimCommand::kOk);
    // 10.4 - 8 gives the 2.4 s reported. The run still succeeds; the shortened end is only a
    // warning, which goes to the error stream.
    EXPECT_NE(output_.find(": 2.4 s (8 to 10.4 s"), std::string::npos) << output_;
    EXPECT_NE(messages_.find("warning: END 60 s is past the end"), std::string::npos) << messages_;
}

}  // namespace
}  // namespace melodeck
