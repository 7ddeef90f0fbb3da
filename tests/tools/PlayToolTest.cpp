// melodeck-play ends the way a terminal program should: after the last song, at the end
// of its input (also when the input is closed at start), and on SIGINT, SIGTERM and
// SIGHUP with the terminal restored and its scratch folder gone; a folder left by a
// killed player is removed by the next one.
#include <signal.h>
#include <stdlib.h>
#include <termios.h>

#include <filesystem>

#include "AudioFixtures.h"
#include "ToolFixture.h"

namespace melodeck::test {
namespace {

using namespace std::chrono_literals;
using Input = ChildProcess::Input;

class PlayToolTest : public ToolFixture {
  protected:
    // A tone of `seconds`; skips the test where the encoder is missing.
    std::string Song(const char* name, double seconds) {
        const std::string path = Path(name);
        if (!WriteTone(path, AudioFormat::Mp3, seconds)) return {};
        return path;
    }
};

TEST_F(PlayToolTest, EndsAfterTheOnlySong) {
    const std::string song = Song("one.mp3", 1);
    if (song.empty()) GTEST_SKIP() << "no MP3 encoder";
    // The input stays open: only the end of the queue can end it.
    ChildProcess play(Tool("melodeck-play"), {song}, Path("config"), Options(Input::OpenPipe));
    ASSERT_TRUE(play.WaitFor(20s)) << play.Stdout();
    EXPECT_EQ(play.Wait(), 0) << play.Stderr();
    EXPECT_NE(play.Stdout().find("end of queue"), std::string::npos) << play.Stdout();
    EXPECT_TRUE(PlayFolders().empty());
}

// A Latin-1 host name plays, and its title reads as the name does.
TEST_F(PlayToolTest, PlaysAFileWhoseNameIsNotPlainText) {
    const std::string plain = Song("plain.mp3", 1);
    if (plain.empty()) GTEST_SKIP() << "no MP3 encoder";
    const std::string song = Path("caf\xE9.mp3");
    std::filesystem::rename(plain, song);
    ChildProcess play(Tool("melodeck-play"), {song}, Path("config"), Options(Input::OpenPipe));
    ASSERT_TRUE(play.WaitFor(20s)) << play.Stdout();
    EXPECT_EQ(play.Wait(), 0) << play.Stderr();
    EXPECT_NE(play.Stdout().find("now: 0 caf\xC3\xA9\n"), std::string::npos) << play.Stdout();
    EXPECT_NE(play.Stdout().find("end of queue"), std::string::npos) << play.Stdout();
}

TEST_F(PlayToolTest, ClosedInputIsTheEndOfInput) {
    const std::string song = Song("long.mp3", 30);
    if (song.empty()) GTEST_SKIP() << "no MP3 encoder";
    // A device of its own: no scratch folder is made whose lock file could take
    // descriptor 0 in the place of GStreamer's sockets.
    std::filesystem::create_directories(Path("device"));
    ChildProcess play(Tool("melodeck-play"),
                      {"--device-root", Path("device"), "--cards-dir", Path("cards"), song},
                      Path("config"), Options(Input::Closed));
    ASSERT_TRUE(play.WaitFor(15s)) << play.Stdout();
    EXPECT_EQ(play.Wait(), 0) << play.Stderr();
}

TEST_F(PlayToolTest, FolderOfAKilledPlayerIsRemovedByTheNext) {
    const std::string song = Song("long.mp3", 30);
    if (song.empty()) GTEST_SKIP() << "no MP3 encoder";
    std::vector<std::string> left;
    {
        ChildProcess killed(Tool("melodeck-play"), {song}, Path("config"),
                            Options(Input::OpenPipe));
        ASSERT_TRUE(killed.WaitForOutput("playing", 20s)) << killed.Stdout() << killed.Stderr();
        ::kill(killed.pid(), SIGKILL);
        killed.Wait();
        left = PlayFolders();
        ASSERT_EQ(left.size(), 1u);
    }
    ChildProcess next(Tool("melodeck-play"), {song}, Path("config"), Options(Input::DevNull));
    ASSERT_TRUE(next.WaitFor(15s));
    EXPECT_EQ(next.Wait(), 0) << next.Stderr();
    EXPECT_FALSE(std::filesystem::exists(left[0]));
    EXPECT_TRUE(PlayFolders().empty());
}

TEST_F(PlayToolTest, SignalsRestoreTheTerminal) {
    const std::string song = Song("long.mp3", 30);
    if (song.empty()) GTEST_SKIP() << "no MP3 encoder";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        termios before{};
        ASSERT_EQ(::tcgetattr(terminal, &before), 0);
        ASSERT_TRUE(before.c_lflag & ICANON);
        ASSERT_TRUE(before.c_lflag & ECHO);

        ChildProcess::Options options = Options(Input::Descriptor);
        options.inputFd = terminal;
        ChildProcess play(Tool("melodeck-play"), {song}, Path("config"), options);
        ASSERT_TRUE(play.WaitForOutput("playing", 20s)) << play.Stdout() << play.Stderr();
        termios raw{};
        ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
        EXPECT_FALSE(raw.c_lflag & ICANON);  // keys without Enter while it plays
        ::kill(play.pid(), signal);
        ASSERT_TRUE(play.WaitFor(15s));
        EXPECT_EQ(play.Wait(), 128 + signal) << play.Stderr();
        termios after{};
        ASSERT_EQ(::tcgetattr(terminal, &after), 0);
        EXPECT_TRUE(after.c_lflag & ICANON);
        EXPECT_TRUE(after.c_lflag & ECHO);
        EXPECT_TRUE(PlayFolders().empty());
        ::close(terminal);
        ::close(master);
    }
}

}  // namespace
}  // namespace melodeck::test
