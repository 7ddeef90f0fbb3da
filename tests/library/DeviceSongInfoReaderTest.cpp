#include "library/DeviceSongInfoReader.h"

#include <filesystem>

#include "LibraryFixture.h"

namespace melodeck::test {
namespace {

// A 128-byte ID3v1 tag after some bytes of audio.
std::string SongWithTag(const std::string& title, const std::string& artist) {
    auto field = [](std::string s, std::size_t n) {
        s.resize(n, '\0');
        return s;
    };
    return std::string(400, '\xFB') + "TAG" + field(title, 30) + field(artist, 30) +
           field("Album", 30) + field("", 34) + std::string(1, '\x0D');
}

class DeviceSongInfoReaderTest : public LibraryFixture {};

// Read through the open folder a walk found the file in, a file gives what reading it
// by its path gives, deep in the tree and near the root, tagged or not, and a file that
// is not there or is a folder gives what its path gives.
TEST_F(DeviceSongInfoReaderTest, ReadingInTheOpenFolderGivesWhatThePathGives) {
    Song("Music/top.mp3", SongWithTag("Top", "Ann"));
    Song("Music/Artist/Album/tagged.mp3", SongWithTag("Deep", "Bo"));
    Song("Music/Artist/Album/bare.mp3", std::string(300, '\xFB'));
    std::filesystem::create_directories(root_ / "Music/Artist/Album/folder.mp3");
    DeviceSongInfoReader reader(files_);
    DeviceFolder music = files_.OpenFolder(u"\\Music");
    DeviceFolder album = music.OpenFolder(u"Artist").OpenFolder(u"Album");
    const std::pair<const DeviceFolder*, std::u16string> cases[] = {
        {&music, u"\\Music\\top.mp3"},
        {&music, u"\\Music\\gone.mp3"},
        {&album, u"\\Music\\Artist\\Album\\tagged.mp3"},
        {&album, u"\\Music\\Artist\\Album\\bare.mp3"},
        {&album, u"\\Music\\Artist\\Album\\folder.mp3"},
        {&album, u"\\Music\\Artist\\Album\\gone.mp3"},
    };
    for (const auto& [folder, path] : cases) {
        SongInfo byPath, inFolder;
        byPath.title = inFolder.title = u"untouched";
        const int expected = reader.Read(path, &byPath);
        EXPECT_EQ(reader.ReadIn(*folder, path, &inFolder), expected) << text::ToUtf8(path);
        EXPECT_EQ(inFolder.title, byPath.title) << text::ToUtf8(path);
        EXPECT_EQ(inFolder.artist, byPath.artist) << text::ToUtf8(path);
        EXPECT_EQ(inFolder.album, byPath.album) << text::ToUtf8(path);
        EXPECT_EQ(inFolder.genre, byPath.genre) << text::ToUtf8(path);
    }
    SongInfo deep;
    ASSERT_EQ(reader.ReadIn(album, u"\\Music\\Artist\\Album\\tagged.mp3", &deep), 1);
    EXPECT_EQ(deep.title, u"Deep");
    EXPECT_EQ(deep.artist, u"Bo");
}

}  // namespace
}  // namespace melodeck::test
