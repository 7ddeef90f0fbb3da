/*
 * Runs PlaylistFile and PlaylistManager against real files in a temporary folder that
 * DeviceFileSystem presents as a device with cards. PlaylistFile covers one playlist: it loads on
 * demand, and only own playlists can be changed and saved. PlaylistManager gathers own, device and
 * card playlists, hands out pointers to its PlaylistFile objects and saves again when it is
 * destroyed, so some tests close it in an inner block before they look at the disk. Changes on
 * disk reach it through AddOrRefresh, Moved and RemoveByPath, which the tests call after, or
 * without, touching the file itself.
 */
#include "playlists/PlaylistManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Must name the same folder as the host paths under "Application Data" used below. SetUp stops one
// level above it, so a test starts without the playlists folder unless it puts a file there.
const std::u16string kOwn = u"\\Application Data\\Velmor\\Melodeck\\playlists";

// Host files under root/ appear at the top of the device, and a folder under cards/ appears as a
// card: cards/SD/x.mp3 is \SD\x.mp3. A failed Configure is a fatal failure in SetUp, so the test
// body is then not run.
class PlaylistTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "root/Application Data/Velmor/Melodeck");
        std::filesystem::create_directories(dir_.path() / "cards");
        DeviceLayoutOptions options;
        options.deviceRoot = (dir_.path() / "root").string();
        options.cardsDirs = {(dir_.path() / "cards").string()};
        options.configFile = dir_.Write("none.conf", "").string();
        std::string error;
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
    }
    // Takes a host path with forward slashes, relative to the device root. Tests rely on the write
    // making missing folders on the way. Card files lie outside root/ and go through dir_.Write
    // directly.
    void Put(const std::string& relative, const std::string& bytes) {
        dir_.Write("root/" + relative, bytes);
    }
    std::string Get(const std::string& relative) { return dir_.Read("root/" + relative); }
    bool Has(const std::string& relative) {
        return std::filesystem::exists(dir_.path() / "root" / relative);
    }
    // Listing is also what makes the manager read playlists it has not read yet, so a call can
    // print messages and depends on what is on disk at that moment.
    std::vector<KeyedEntry> List(PlaylistManager& m) {
        KeyedList out;
        m.ListAll(&out);
        return out.Snapshot();
    }

    // Declared before files_, so it is destroyed after it and the folder outlives the file system
    // object that points into it.
    test::TempDir dir_;
    DeviceFileSystem files_;
};

TEST_F(PlaylistTest, OwnFileValidityAndSaving) {
    Put("mark.txt", "\xFF\xFE");
    // A file with nothing but the mark gives 0 before and after loading. The other values expected
    // from IsValid in these tests match the number of entries: 1 for one path, 2 once a second is
    // added.
    PlaylistFile mark(files_, u"\\mark.txt", PLAYLIST_OWN);
    EXPECT_EQ(mark.IsValid(), 0);
    mark.EnsureLoaded();
    EXPECT_EQ(mark.IsValid(), 0);

    Put("list", text::ToUtf16Le(u"\uFEFF\\a\\b.mp3\r\n"));
    {
        PlaylistFile never(files_, u"\\list", PLAYLIST_OWN);
        EXPECT_EQ(never.IsValid(), 1);
        EXPECT_TRUE(never.Save());  // never loaded: the file stays as it was
    }
    EXPECT_EQ(Get("list"), text::ToUtf16Le(u"\uFEFF\\a\\b.mp3\r\n"));

    PlaylistFile f(files_, u"\\list", PLAYLIST_OWN);
    // No EnsureLoaded comes first, yet the saved file must hold the old entry before the new one.
    // AddEntry therefore has to bring in the file's content itself, or Save would drop \a\b.mp3.
    f.AddEntry(u"\\c\\d.wma");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Get("list"), text::ToUtf16Le(u"\uFEFF\\a\\b.mp3\r\n\\c\\d.wma\r\n"));
    EXPECT_FALSE(Has(".list.saving"));
    EXPECT_EQ(f.IsValid(), 2);

    // A missing own file is created empty when loaded.
    PlaylistFile missing(files_, u"\\new one", PLAYLIST_OWN);
    EXPECT_TRUE(missing.EnsureLoaded());
    EXPECT_TRUE(Has("new one"));
}

// Songs whose host names are not plain text are kept by their device paths, which
// find the same files when the playlist is read again in a later run.
TEST_F(PlaylistTest, OwnPlaylistsKeepSongsWhoseNamesAreNotPlainText) {
    // The lone byte E9 is not valid UTF-8, and the backslash in the second name is part of a host
    // file name, not a separator. Such bytes appear in device paths as F700 plus the byte: E9 as
    // U+F7E9, 5C as U+F75C.
    Put("My Documents/caf\xE9.mp3", "x");
    Put("My Documents/AC\\DC - Back.mp3", "x");
    const std::vector<std::u16string> songs = {u"\\My Documents\\caf\uF7E9.mp3",
                                               u"\\My Documents\\AC\uF75CDC - Back.mp3"};
    {
        PlaylistFile f(files_, u"\\list", PLAYLIST_OWN);
        ASSERT_TRUE(f.EnsureLoaded());
        for (const auto& song : songs) f.AddEntry(song);
        ASSERT_TRUE(f.Save());
    }
    // A second object has to get the paths from the saved bytes, not from memory. Exists then
    // shows that U+F7E9 and U+F75C still lead back to the host files.
    PlaylistFile again(files_, u"\\list", PLAYLIST_OWN);
    ASSERT_TRUE(again.EnsureLoaded());
    EXPECT_EQ(again.Paths(), songs);
    for (const auto& song : again.Paths()) EXPECT_TRUE(files_.Exists(song));
}

TEST_F(PlaylistTest, AsxKeepsExistingSongsOnly) {
    Put("My Documents/My Music/a.mp3", "x");
    Put("My Documents/Playlists/list.asx",
        "<Ref href=\"..\\My Music\\a.mp3\"/>\n<Ref href=\"..\\My Music\\gone.mp3\"/>\n"
        "<Ref href=\"..\\My Music\\notes.txt\"/>\n");
    PlaylistFile f(files_, u"\\My Documents\\Playlists\\list.asx", PLAYLIST_DEVICE);
    EXPECT_EQ(f.IsValid(), 1);
    EXPECT_EQ(f.Paths(), (std::vector<std::u16string>{u"\\My Documents\\My Music\\a.mp3"}));
    EXPECT_FALSE(f.Save());  // ASX files are never written
}

// Any file in the own folder is a playlist and keeps its full name, notes.txt included. In the
// Playlists folders only known playlist types count, and their names are shown without the
// extension.
TEST_F(PlaylistTest, CollectionsNamesAndFlags) {
    Put("Application Data/Velmor/Melodeck/playlists/Road trip",
        text::ToUtf16Le(u"\uFEFF\\M\\a.mp3\r\n"));
    Put("Application Data/Velmor/Melodeck/playlists/notes.txt", "");
    Put("Music/a.mp3", "x");
    Put("Playlists/Mix.asx", "<Ref href=\"..\\Music\\a.mp3\"/>\n");
    Put("Playlists/Empty.asx", "<Ref href=\"..\\Music\\none.mp3\"/>\n");
    Put("Playlists/readme.txt", "");
    dir_.Write("cards/SD/Playlists/Card.asx", "<Ref href=\"..\\x.mp3\"/>\n");
    dir_.Write("cards/SD/x.mp3", "x");
    PlaylistManager m(files_, kOwn);
    EXPECT_EQ(m.OwnCount(), 2);
    EXPECT_TRUE(m.Exists(u"Road trip"));
    EXPECT_TRUE(m.Exists(u"notes.txt"));
    EXPECT_FALSE(m.Exists(u"road trip"));
    // Two own files plus Mix.asx and Empty.asx make 4; Card.asx lies on disk already but is
    // counted only once SetCards names its card.
    EXPECT_EQ(m.Count(), 4);
    m.SetCards({u"SD"});
    EXPECT_EQ(m.Count(), 5);

    std::vector<std::pair<std::u16string, uint32_t>> shown;
    // Empty is counted but not shown, since its only song is missing, while the own notes.txt is
    // shown although it has no entries. The order ignores case: by plain character codes "Road
    // trip" would come before "notes.txt". Own playlists give 17 here, device ones 33 and card
    // ones 65; the empty own one has 2 added.
    for (const auto& e : List(m)) shown.emplace_back(e.key, e.flags);
    EXPECT_EQ(shown, (std::vector<std::pair<std::u16string, uint32_t>>{
                         {u"Card", 65}, {u"Mix", 33}, {u"notes.txt", 19}, {u"Road trip", 17}}));
    ASSERT_NE(m.FindByPath(u"\\Playlists\\Mix.asx"), nullptr);
    ASSERT_NE(m.FindByPath(u"\\SD\\Playlists\\Card.asx"), nullptr);
    EXPECT_EQ(m.FindByPath(u"\\Playlists\\Nope.asx"), nullptr);
}

// Other programs' playlists in the playlist folders are device and card playlists like
// ASX files: shown when they yield an existing song, read only, followed when they appear.
TEST_F(PlaylistTest, ForeignPlaylistsAreListedLikeAsx) {
    Put("Music/a.mp3", "x");
    Put("Music/notes.txt", "x");
    const std::string music = (dir_.path() / "root/Music").string();
    // Of the six lines only the first yields an entry: its host path lies under the device root
    // and maps to \Music\a.mp3. gone.mp3 does not exist, and notes.txt exists but is no song. The
    // web address names no file, which leaves C:\x.mp3 and /nowhere/x.mp3 as the 2 in the message.
    Put("Playlists/Trip.m3u8",
        "#EXTM3U\n" + music + "/a.mp3\n../Music/gone.mp3\n" + music +
            "/notes.txt\nhttp://example.org/s.mp3\nC:\\x.mp3\n/nowhere/x.mp3\n");
    Put("Playlists/Radio.pls", "[playlist]\nFile1=http://example.org/stream\n");
    Put("Playlists/Empty.m3u", "#EXTM3U\n../Music/gone.mp3\n");
    dir_.Write("cards/SD/Playlists/Card.xspf",
               "<playlist><trackList><track><location>../a.mp3</location></track></trackList>"
               "</playlist>");
    dir_.Write("cards/SD/a.mp3", "x");
    PlaylistManager m(files_, kOwn);
    m.SetCards({u"SD"});
    // Trip, Radio, Empty and Card are counted by file type alone; Radio and Empty drop out only in
    // the listing, where neither yields an existing song.
    EXPECT_EQ(m.Count(), 4);
    std::vector<std::pair<std::u16string, uint32_t>> shown;
    ::testing::internal::CaptureStderr();
    // Reading happens during this call, so the message about Trip appears here. The exact
    // comparison also requires that the other playlists print nothing.
    for (const auto& e : List(m)) shown.emplace_back(e.key, e.flags);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "melodeck: the playlist \\Playlists\\Trip.m3u8 names 2 files outside the "
              "device's folders; they are left out\n");
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::u16string, uint32_t>>{{u"Card", 65}, {u"Trip", 33}}));
    PlaylistFile* trip = m.FindByPath(u"\\Playlists\\Trip.m3u8");
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->Paths(), (std::vector<std::u16string>{u"\\Music\\a.mp3"}));
    EXPECT_TRUE(trip->IsReadOnly());
    EXPECT_FALSE(trip->Save());
    EXPECT_EQ(m.FindByPath(u"\\SD\\Playlists\\Card.xspf")->Paths(),
              (std::vector<std::u16string>{u"\\SD\\a.mp3"}));

    Put("Playlists/Later.pls", "[playlist]\nFile1=../Music/a.mp3\n");
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_DEVICE, u"\\Playlists\\Later.pls"), 1);
    EXPECT_EQ(m.FindByPath(u"\\Playlists\\Later.pls")->IsValid(), 1);
}

TEST_F(PlaylistTest, CreateRenameDeleteOwnPlaylists) {
    PlaylistManager m(files_, kOwn);
    PlaylistFile* gym = m.FindOrCreate(PLAYLIST_OWN, u"Gym");
    ASSERT_NE(gym, nullptr);
    EXPECT_EQ(gym->GetPath(), kOwn + u"\\Gym");
    // FindOrCreate makes the playlist in memory only; the file appears with the first Save.
    EXPECT_FALSE(Has("Application Data/Velmor/Melodeck/playlists/Gym"));
    gym->AddEntry(u"\\Music\\a.mp3");
    ASSERT_TRUE(gym->Save());
    EXPECT_TRUE(Has("Application Data/Velmor/Melodeck/playlists/Gym"));

    EXPECT_EQ(m.Rename(PLAYLIST_OWN, u"Gym", u"Gym"), 0);
    // The same name is refused, but a change of case alone is a real rename, because own names are
    // compared with case.
    EXPECT_EQ(m.Rename(PLAYLIST_OWN, u"Gym", u"gym"), 1);
    EXPECT_FALSE(m.Exists(u"Gym"));
    ASSERT_TRUE(m.Exists(u"gym"));
    // FindOrCreate would quietly make a new, empty playlist if "gym" were gone, so the value 1 is
    // what proves that the song came along.
    EXPECT_EQ(m.FindOrCreate(PLAYLIST_OWN, u"gym")->IsValid(), 1);
    EXPECT_TRUE(m.Delete(PLAYLIST_OWN, u"gym"));
    EXPECT_FALSE(m.Exists(u"gym"));
    EXPECT_FALSE(Has("Application Data/Velmor/Melodeck/playlists/gym"));
    EXPECT_FALSE(m.Delete(PLAYLIST_OWN, u"gym"));

    // Names that would leave the own folder, or are too long for their file, are refused.
    const std::size_t longest = 259 - kOwn.size() - 1;
    for (const std::u16string& bad :
         {std::u16string(u".."), std::u16string(u"..\\..\\x"), std::u16string(u"a/b"),
          std::u16string(), std::u16string(longest + 1, u'x'), std::u16string(200, u'\u00e4')}) {
        EXPECT_EQ(m.FindOrCreate(PLAYLIST_OWN, bad), nullptr);
    }
    // A name of exactly the allowed length has to work all the way: create, write the file and
    // delete it.
    ASSERT_NE(m.FindOrCreate(PLAYLIST_OWN, std::u16string(longest, u'x')), nullptr);
    ASSERT_TRUE(m.FindOrCreate(PLAYLIST_OWN, std::u16string(longest, u'x'))->Save());
    ASSERT_TRUE(m.Delete(PLAYLIST_OWN, std::u16string(longest, u'x')));
    ASSERT_NE(m.FindOrCreate(PLAYLIST_OWN, u"Keep"), nullptr);
    EXPECT_EQ(m.Rename(PLAYLIST_OWN, u"Keep", u"..\\Keep"), 0);
    // A rename onto an existing file keeps the old playlist and its file.
    Put("Application Data/Velmor/Melodeck/playlists/Taken", "");
    ASSERT_TRUE(m.FindOrCreate(PLAYLIST_OWN, u"Keep")->Save());
    // "Taken" was put on disk after the manager was built, so its own list may not know the name;
    // the refusal has to hold for the file as well.
    EXPECT_EQ(m.Rename(PLAYLIST_OWN, u"Keep", u"Taken"), 0);
    EXPECT_TRUE(m.Exists(u"Keep"));
    EXPECT_TRUE(Has("Application Data/Velmor/Melodeck/playlists/Keep"));
    // A song added to a playlist whose file cannot be written: the rename would lose
    // it, so the playlist keeps its name and the song.
    const auto keep = dir_.path() / "root/Application Data/Velmor/Melodeck/playlists/Keep";
    m.FindOrCreate(PLAYLIST_OWN, u"Keep")->AddEntry(u"\\Music\\b.mp3");
    std::filesystem::permissions(keep, std::filesystem::perms::owner_read);
    EXPECT_EQ(m.Rename(PLAYLIST_OWN, u"Keep", u"Kept"), 0);
    std::filesystem::permissions(keep, std::filesystem::perms(0644));
    EXPECT_FALSE(m.Exists(u"Kept"));
    // The added song was never written, so this 1 comes from the playlist still held in memory
    // after the refused rename.
    EXPECT_EQ(m.FindOrCreate(PLAYLIST_OWN, u"Keep")->IsValid(), 1);
    EXPECT_EQ(m.FindOrCreate(99, u"x"), nullptr);
}

// A playlist another program wrote in another encoding keeps its entries: an unchanged
// one stays as it is, a changed one (an added song, or the editor's save of what it
// showed) is written in the own form with what was read.
TEST_F(PlaylistTest, OwnFilesAreRewrittenOnlyWhenChangedAndWritable) {
    const std::string folder = "Application Data/Velmor/Melodeck/playlists/";
    const std::string own = text::ToUtf16Le(u"\uFEFF\\a\\b.mp3\r\n");
    const std::string added = own + text::ToUtf16Le(u"\\c\\d.mp3\r\n");
    const std::string utf8 = "\\a\\b.mp3\r\n";
    // Eight units of two bytes each, hence the length 16, needed because of the zero bytes. The
    // "3" stands in a literal of its own, since "\03" would be read as one octal escape. There is
    // no line end, yet a rewrite in the own form adds CR LF.
    const std::string bigEndian = "\xFE\xFF" + std::string(
                                                   "\0\\\0a\0\\\0b\0.\0m\0p\0"
                                                   "3",
                                                   16);
    // kResave sets the entries just read without altering them. That still counts as a change, so
    // the file is rewritten in the own form.
    enum Change { kNone, kAdd, kResave };
    const struct {
        const char* name;
        std::string bytes;
        unsigned mode;
        Change change;
        std::string after;  // empty: the file as it was
    } cases[] = {
        {"read only", own, 0444, kNone, ""},
        {"read only, changed", own, 0444, kAdd, ""},
        {"UTF-8", utf8, 0644, kNone, ""},
        {"UTF-8, a song added", utf8, 0644, kAdd, added},
        {"UTF-8 with its mark, saved as read", "\xEF\xBB\xBF" + utf8, 0644, kResave, own},
        {"big-endian mark", bigEndian, 0644, kNone, ""},
        {"big-endian mark, a song added", bigEndian, 0644, kAdd, added},
        {"big-endian mark, saved as read", bigEndian, 0644, kResave, own},
        {"private, changed", own, 0600, kAdd, added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(folder + "list", c.bytes);
        const auto host = dir_.path() / "root" / folder / "list";
        // Set before the manager exists, so that loading and saving both meet the file with this
        // mode. The same mode is expected afterwards, so a rewrite must not turn 0600 into 0644.
        std::filesystem::permissions(host, std::filesystem::perms(c.mode));
        testing::internal::CaptureStderr();
        {
            PlaylistManager m(files_, kOwn);
            PlaylistFile* list = m.FindOrCreate(PLAYLIST_OWN, u"list");
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->EnsureLoaded());
            if (c.change == kAdd) list->AddEntry(u"\\c\\d.mp3");
            if (c.change == kResave) {
                KeyedList shown;
                ASSERT_TRUE(list->GetEntries(&shown));
                list->SetEntries(shown);
            }
            // Saving an unchanged playlist succeeds even on a read-only file, as there is nothing
            // to write. False is expected only for "read only, changed", the one case with a
            // change and no expected new content.
            EXPECT_EQ(list->Save(), !c.after.empty() || c.change == kNone);
            (void)list->Save();  // told above
        }                        // and saved once more at shut-down
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Get(folder + "list"), c.after.empty() ? c.bytes : c.after);
        EXPECT_EQ(std::filesystem::status(host).permissions(), std::filesystem::perms(c.mode));
        const bool told = said.find("read only") != std::string::npos;
        EXPECT_EQ(told, c.mode == 0444 && c.change != kNone) << said;
        if (told) {
            // Three saves fail in that case: this one, the repeated one and the one at shut-down.
            // Equal first and last positions mean that the text occurs once.
            EXPECT_EQ(said.find("read only"), said.rfind("read only")) << "said once";
        }
        // Makes the file writable again so that the next case can put its own bytes there.
        std::filesystem::permissions(host, std::filesystem::perms(0644));
    }
}

// Opening a FIFO for reading normally waits until a writer comes, so code that treated these as
// plain files could hang the test instead of failing it.
TEST_F(PlaylistTest, FifosNamedLikePlaylistsAreLeftAlone) {
    const auto own = dir_.path() / "root/Application Data/Velmor/Melodeck/playlists";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(dir_.path() / "root/Playlists");
    ASSERT_EQ(::mkfifo((own / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_.path() / "root/Playlists/x.asx").c_str(), 0600), 0);
    {
        PlaylistManager m(files_, kOwn);
        EXPECT_EQ(m.Count(), 0);
        EXPECT_TRUE(List(m).empty());
        PlaylistFile* pipe = m.FindOrCreate(PLAYLIST_OWN, u"pipe");  // by name, as a user may
        ASSERT_NE(pipe, nullptr);
        EXPECT_TRUE(pipe->Paths().empty());
        pipe->AddEntry(u"\\a\\b.mp3");
        testing::internal::CaptureStderr();
        // Save must refuse: writing could block, and putting a new file in place would destroy the
        // pipe that is checked at the end.
        EXPECT_FALSE(pipe->Save());
        // The result does not matter here; the call only has to return without waiting on the
        // pipe.
        m.FindByPath(u"\\Playlists\\x.asx");
    }  // and at shut-down
    // Ends the capture, which gtest allows only once at a time. It comes after the block so that
    // output from the shut-down is taken in too.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_fifo(own / "pipe"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir_.path() / "root/Playlists/x.asx"));
}

TEST_F(PlaylistTest, AsxFilesAreReadWhenFirstAskedFor) {
    Put("Music/a.mp3", "x");
    Put("Playlists/Mix.asx", "");
    PlaylistManager m(files_, kOwn);
    EXPECT_EQ(m.Count(), 1);
    // The file was empty when the manager was built and counted it. Had either step read the
    // content, Mix would have no song and would be missing from the list below.
    Put("Playlists/Mix.asx", "<Ref href=\"..\\Music\\a.mp3\"/>\n");
    const auto shown = List(m);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, u"Mix");
}

TEST_F(PlaylistTest, ScannerReports) {
    Put("Music/a.mp3", "x");
    PlaylistManager m(files_, kOwn);
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_DEVICE, u"\\My Documents\\Mix.asx"), 0);
    Put("Playlists/Mix.asx", "<Ref href=\"..\\Music\\a.mp3\"/>\n");
    // The folder is matched without regard to case, so \PLAYLISTS stands for \Playlists. A second
    // report of the same path refreshes the known playlist and must not add another.
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_DEVICE, u"\\PLAYLISTS\\Mix.asx"), 1);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_DEVICE, u"\\PLAYLISTS\\Mix.asx"), 1);  // refreshed
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_CARD, u"\\SD\\Playlists\\c.asx"), 0);  // no such card
    // The file is not renamed on disk, so the manager follows the report alone: the playlist is
    // still counted under its new path but has nothing to show.
    EXPECT_EQ(m.Moved(PLAYLIST_DEVICE, u"\\PLAYLISTS\\Mix.asx", u"\\Playlists\\Mix2.asx"), 1);
    ASSERT_EQ(List(m).size(), 0u);  // Mix2.asx does not exist: not valid, not shown
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.RemoveByPath(PLAYLIST_DEVICE, u"\\Playlists\\Mix2.asx"), 1);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.RemoveByPath(PLAYLIST_DEVICE, u"\\Other\\Mix2.asx"), 0);
}

// Device and card playlists follow their files: a removal takes the one file that
// went, a move takes the file out of the folder it left and into the one it entered.
TEST_F(PlaylistTest, RemovalsAndMovesFollowTheOneFileThatChanged) {
    // Every playlist holds "..\s.mp3", a song beside its folder.
    const std::string asx = "<Ref href=\"..\\s.mp3\"/>\n";
    // The song goes two levels up from the playlist file: cards/SD/Playlists/Mix.asx gets
    // cards/SD/s.mp3. The targets of the later moves have such a song as well, so a moved playlist
    // stays valid.
    const auto put = [&](const std::string& relative) {
        dir_.Write(relative, asx);
        dir_.Write((std::filesystem::path(relative).parent_path().parent_path() / "s.mp3").string(),
                   "x");
    };
    // "root/My Documents/x" and "cards/SD/x" are "\My Documents\x" and "\SD\x".
    const auto devicePath = [](std::string host) {
        // Cuts at the first slash, which drops "root" or "cards" but keeps the slash:
        // cards/CF/Playlists/Mix.asx becomes \CF\Playlists\Mix.asx.
        host = host.substr(host.find('/'));
        std::replace(host.begin(), host.end(), '/', '\\');
        return text::U(host);
    };
    // Compares paths, not names, because two playlists here are both called Mix. Sorting makes the
    // result independent of the listing order.
    const auto shown = [&](PlaylistManager& m) {
        std::vector<std::string> out;
        for (const auto& e : List(m)) out.push_back(text::ToUtf8(e.value.value_or(u"")));
        std::sort(out.begin(), out.end());
        return out;
    };
    put("cards/SD/Playlists/Mix.asx");
    put("cards/CF/Playlists/Mix.asx");
    put("root/Playlists/Top.asx");
    put("root/My Documents/In.asx");
    PlaylistManager m(files_, kOwn);
    m.SetCards({u"SD", u"CF"});
    ASSERT_EQ(shown(m),
              (std::vector<std::string>{"\\CF\\Playlists\\Mix.asx", "\\Playlists\\Top.asx",
                                        "\\SD\\Playlists\\Mix.asx"}));

    std::filesystem::remove(dir_.path() / "cards/SD/Playlists/Mix.asx");
    // The card CF has a playlist of the same name, which must stay: the removal has to go by the
    // whole path.
    EXPECT_EQ(m.RemoveByPath(PLAYLIST_CARD, u"\\SD\\Playlists\\Mix.asx"), 1);
    put("cards/SD/Music/Other.asx");  // outside the folder a card's playlists are read from
    EXPECT_EQ(m.AddOrRefresh(PLAYLIST_CARD, u"\\SD\\Music\\Other.asx"), 0);
    EXPECT_EQ(shown(m),
              (std::vector<std::string>{"\\CF\\Playlists\\Mix.asx", "\\Playlists\\Top.asx"}));

    // The kind is that of the place the file leaves. The moves cover a rename within one folder, a
    // move into a playlist folder from outside, and one from the device to a card.
    const struct {
        int kind;
        const char* from;
        const char* to;
    } moves[] = {
        {PLAYLIST_CARD, "cards/CF/Playlists/Mix.asx", "cards/CF/Playlists/Mix2.asx"},
        {PLAYLIST_DEVICE, "root/My Documents/In.asx", "root/Playlists/In.asx"},
        {PLAYLIST_DEVICE, "root/Playlists/Top.asx", "cards/CF/Playlists/Top.asx"},
    };
    for (const auto& mv : moves) {
        std::filesystem::rename(dir_.path() / mv.from, dir_.path() / mv.to);
        EXPECT_EQ(m.Moved(mv.kind, devicePath(mv.from), devicePath(mv.to)), 1) << mv.to;
    }
    EXPECT_EQ(shown(m),
              (std::vector<std::string>{"\\CF\\Playlists\\Mix2.asx", "\\CF\\Playlists\\Top.asx",
                                        "\\Playlists\\In.asx"}));
    for (const auto& e : List(m)) {
        // The flags must follow the new place: Top.asx was reported with the device kind but now
        // lies on CF, so it has to show 65.
        EXPECT_EQ(e.flags, e.value->rfind(u"\\CF\\", 0) == 0 ? 65u : 33u) << text::ToUtf8(e.key);
    }
}

}  // namespace
}  // namespace melodeck
