// The ringtone screen: what it offers, saving a song or a cut piece into the ringtone
// folder through its copy worker, trimming twice, a name that is taken, and the
// failures (a missing file, a folder that cannot take the file, a cancelled copy):
// a message, no partial file, the song never touched.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TrimDialogFixture.h"
#include "platform/text/Text.h"
#include "platform/vfs/FileReplacement.h"
#include "platform/window/Messages.h"
#include "platform/window/ProgressPopup.h"
#include "ringtone/screen/RingtoneScreen.h"
#include "ringtone/screen/RingtoneSound.h"
#include "ringtone/screen/RingtoneStore.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck::test {
namespace {

constexpr char16_t kRings[] = u"\\Windows\\Rings";
// Filler, not MP3 data: saving copies the bytes without decoding them, and the tests compare the
// copies with this string.
const std::string kSongBytes(300000, 'S');

// Answers every message box with OK from another thread while it lives (for boxes that
// open at a moment the test cannot queue keys for: after the copy worker's report).
class AutoAnswer {
  public:
    // The thread looks for a Dialog window every 5 ms and posts OK to it, so the box itself closes
    // where its messages are pumped. The window system is held by reference and must outlive this
    // object.
    explicit AutoAnswer(WindowSystem& system)
        : thread_([this, &system] {
              while (!stop_) {
                  if (WindowHandle box = system.FindWindow(u"Dialog")) {
                      system.PostMessage(box, WM_COMMAND, IDOK, 0);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    // The join ensures that the thread has stopped using the window system when the object is
    // gone. Destroying a std::thread that is still joinable would end the program.
    ~AutoAnswer() {
        stop_ = true;
        thread_.join();
    }

  private:
    // Declared before thread_ so that it is initialised before the new thread starts to read it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Runs the screen on the fixture's files and registry with its real copy worker, while scripted
// answers stand in for the trim dialog.
class RingtoneScreenTest : public TrimDialogTestBase {
  protected:
    void SetUp() override {
        // The base has to come first: it configures files_, from which the skin is loaded and into
        // which the song is written.
        TrimDialogTestBase::SetUp();
        ASSERT_TRUE(skin_.LoadSkin(SkinPathFor(Files().ProgramFolder(), false)));
        Write(kSong, kSongBytes);
    }
    void Write(std::u16string_view path, const std::string& bytes) {
        ASSERT_TRUE(FileReplacement::WriteWhole(Files(), path, bytes));
    }
    std::string Read(std::u16string_view path) {
        DeviceFile file = Files().Open(path, OpenMode::Read);
        // A negative size is taken as 0; converted to size_t it would ask for an enormous string.
        std::string bytes(static_cast<std::size_t>(std::max<int64_t>(0, file.Size())), '\0');
        if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
        return bytes;
    }
    RingtoneScreenServices ScreenServices() {
        RingtoneScreenServices services;
        services.trim = Services();
        services.skin = &skin_;
        services.dataFolder = u"\\Application Data\\Velmor\\Melodeck\\";
        services.volume = 60;
        // Replaces the trim dialog. Each call uses up one entry of trimAnswers_; an empty entry,
        // or none left, counts as a cancel. Any other entry is written as the piece, and its byte
        // count is returned as the length in seconds, so "first piece" lasts 11 s.
        services.showTrim = [this](WindowHandle, std::u16string_view source,
                                   std::u16string_view destination, int, int* length) {
            // The source is read during the call, because the screen may move or replace that file
            // once the call returns.
            trimSources_.push_back(std::u16string(source) + u"=" + text::FromUtf8(Read(source)));
            if (trimAnswers_.empty()) return false;
            const std::string piece = trimAnswers_.front();
            trimAnswers_.erase(trimAnswers_.begin());
            if (piece.empty()) return false;  // cancelled
            Write(destination, piece);
            *length = static_cast<int>(piece.size());
            return true;
        };
        return services;
    }
    void Open(std::u16string_view song = kSong, int duration = 30) {
        screen_ = std::make_unique<RingtoneScreen>(ScreenServices(), song, duration);
        ASSERT_TRUE(screen_->Create(0));
        Settle();
    }
    // Keys queued before a step that opens a modal box answer it.
    void Queue(std::initializer_list<uint32_t> keys) {
        for (uint32_t key : keys) {
            system_.InjectKey(key, true);
            system_.InjectKey(key, false);
        }
    }
    // Posted, not run at once, so keys queued after this call are still in place before the
    // command opens its box.
    void Command(uint32_t id) { system_.PostMessage(screen_->Window(), WM_COMMAND, id, 0); }
    // Waits for the copy worker's report (real time).
    bool WaitForCopy() {
        // The worker runs in real time, which the manual clock cannot hasten. Messages are pumped
        // every 5 ms, for at most 1000 rounds, until the screen has taken in the report.
        for (int t = 0; t < 5000; t += 5) {
            system_.PumpMessages();
            if (screen_->Saved() || !screen_->Popup() ||
                !system_.IsWindowVisible(screen_->Popup()->Window())) {
                if (screen_->Saved()) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return screen_->Saved();
    }
    std::vector<std::u16string> RingsFolder() {
        std::vector<DirEntry> entries;
        Files().Enumerate(kRings, &entries);
        std::vector<std::u16string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        return names;
    }
    // Gives an empty string when no ring tone has been set, which is what the tests that must not
    // set one compare with.
    std::u16string RingtoneValue() {
        std::u16string value;
        registry_.QueryString(RegRoot::CurrentUser, kRingtoneSoundKey, kSoundValue, &value);
        return value;
    }

    // Declared before screen_, so it is destroyed after the screen that holds a pointer to it.
    ScreenSkinHolder skin_{files_};
    std::unique_ptr<RingtoneScreen> screen_;
    std::vector<std::string> trimAnswers_;  // a piece's bytes, or "" for a cancel
    // One entry per trim call, in the form path=contents.
    std::vector<std::u16string> trimSources_;
};

TEST_F(RingtoneScreenTest, OffersTrimForMp3SongsOfFourSecondsOrMore) {
    // Other songs keep the key, which tells that only MP3 songs are cut.
    struct Case {
        const char16_t* song;
        // Four seconds is the least that can be trimmed: 4 passes and 3 does not. An MP3 below the
        // limit loses the key too, while a 3-second M4A keeps it, since there the key explains the
        // format.
        int duration;
        // 6001 s is 100 x 60 + 1 and appears as 100:01; this screen stays with minutes and seconds
        // where the trim dialog changes to hours at 6000 s.
        const char16_t* length;
        bool trim;
        bool key;
    } cases[] = {
        {kSong, 30, u"00:30", true, true},
        {kSong, 4, u"00:04", true, true},
        {kSong, 3, u"00:03", false, false},
        {u"\\My Documents\\Intro.wma", 30, u"00:30", false, true},
        {u"\\My Documents\\Intro.flac", 30, u"00:30", false, true},
        {u"\\My Documents\\Intro.m4a", 3, u"00:03", false, true},
        {kSong, 6001, u"100:01", true, true},
    };
    for (const Case& c : cases) {
        Open(c.song, c.duration);
        EXPECT_EQ(screen_->NameText(), u"Intro");
        EXPECT_EQ(screen_->LengthText(), c.length);
        EXPECT_EQ(screen_->IsTrimEnabled(), c.trim) << c.duration;
        EXPECT_EQ(screen_->IsTrimKeyEnabled(), c.key) << c.duration;
        screen_.reset();
    }
}

TEST_F(RingtoneScreenTest, ANonMp3SongIsNotTrimmedButSavedWhole) {
    for (const char16_t* name : {u"Intro.flac", u"Intro.m4a"}) {
        const std::u16string song = std::u16string(u"\\My Documents\\") + name;
        const std::u16string target = std::u16string(u"\\Windows\\Rings\\") + name;
        Write(song, kSongBytes);
        Open(song);
        // An answer is ready on purpose: if the trim were opened after all, it would produce a
        // piece and the checks on trimSources_ and HasPiece would fail.
        trimAnswers_ = {"a piece"};
        // The count runs on through both rounds of the loop, so the note's sound is measured
        // against its value here.
        const int beeps = beeps_;
        Command(IDC_RT_TRIM);
        Queue({VK_RETURN});  // the note that only MP3 songs are cut
        Settle();
        EXPECT_EQ(beeps_, beeps + 1);  // the note came up (with its sound)
        EXPECT_TRUE(trimSources_.empty());
        EXPECT_FALSE(screen_->HasPiece());
        EXPECT_EQ(screen_->NameText(), u"Intro");
        Queue({'1', VK_RETURN});
        Settle();
        ASSERT_TRUE(WaitForCopy());
        EXPECT_EQ(Read(target), kSongBytes);
        EXPECT_EQ(Read(song), kSongBytes);
        EXPECT_EQ(RingtoneValue(), target);
        screen_.reset();
    }
}

TEST_F(RingtoneScreenTest, ASongTheEngineDoesNotKnowGetsItsLengthInTheBackground) {
    duration_ = 30;
    // -1 means that the length is not known. The 30 seconds come from the scripted control, whose
    // work is pumped by the Settle in Open.
    Open(kSong, -1);
    EXPECT_EQ(screen_->LengthText(), u"00:30");
    EXPECT_TRUE(screen_->IsTrimEnabled());
}

TEST_F(RingtoneScreenTest, SavingTheSongCopiesItAndSetsTheRingtone) {
    Open();
    Queue({'1', VK_RETURN});  // option 1, then OK to the question
    Settle();
    ASSERT_TRUE(WaitForCopy());
    EXPECT_EQ(Read(u"\\Windows\\Rings\\Intro.mp3"), kSongBytes);
    EXPECT_EQ(Read(kSong), kSongBytes);
    EXPECT_EQ(RingtoneValue(), u"\\Windows\\Rings\\Intro.mp3");
    EXPECT_EQ(screen_->Popup()->Percent(), 100);
    Command(0x1001);  // the popup's OK closes the screen
    Settle();
    EXPECT_TRUE(screen_->Done());
}

TEST_F(RingtoneScreenTest, StoringACutPieceMovesItWithoutSettingTheRingtone) {
    Open();
    trimAnswers_ = {"first piece"};
    Command(151);
    Settle();
    ASSERT_TRUE(screen_->HasPiece());
    EXPECT_EQ(screen_->NameText(), u"RT_Intro");
    // The scripted piece has 11 bytes, which showTrim reports as 11 seconds.
    EXPECT_EQ(screen_->LengthText(), u"00:11");
    // Option 2 stores the file without making it the ring tone, so the registry value stays empty
    // below.
    Queue({'2', VK_RETURN});
    Settle();
    ASSERT_TRUE(WaitForCopy());
    EXPECT_EQ(Read(u"\\Windows\\Rings\\RT_Intro.mp3"), "first piece");
    // A piece is moved, unlike a song, which is copied and stays where it was.
    EXPECT_FALSE(Files().Exists(screen_->PiecePath()));
    EXPECT_EQ(RingtoneValue(), u"");
    EXPECT_EQ(Read(kSong), kSongBytes);
}

TEST_F(RingtoneScreenTest, ASecondTrimCutsFromThePieceAndItsCancelRestoresIt) {
    Open();
    // One answer for each of the three trims: a cut, a cancel and a shorter cut.
    trimAnswers_ = {"first piece", "", "sec"};
    Command(151);
    Settle();
    Command(151);  // cancelled: the first piece is back
    Settle();
    EXPECT_EQ(Read(screen_->PiecePath()), "first piece");
    // The first piece was set aside as tmp.mp3, because the new one is written to the same path. A
    // cancel has to move it back and leave no tmp.mp3.
    EXPECT_FALSE(Files().Exists(u"\\Application Data\\Velmor\\Melodeck\\tmp.mp3"));
    Command(151);
    Settle();
    EXPECT_EQ(Read(screen_->PiecePath()), "sec");
    EXPECT_FALSE(Files().Exists(u"\\Application Data\\Velmor\\Melodeck\\tmp.mp3"));
    ASSERT_EQ(trimSources_.size(), 3u);
    EXPECT_EQ(trimSources_[0], std::u16string(kSong) + u"=" + text::FromUtf8(kSongBytes));
    // The cancelled trim and the one after it both read the first piece, so cuts build on the last
    // piece and not on the song.
    EXPECT_EQ(trimSources_[1], u"\\Application Data\\Velmor\\Melodeck\\tmp.mp3=first piece");
    EXPECT_EQ(trimSources_[2], u"\\Application Data\\Velmor\\Melodeck\\tmp.mp3=first piece");
    EXPECT_EQ(screen_->LengthText(), u"00:03");
    // "sec" counts as 3 seconds, one below the limit.
    EXPECT_FALSE(screen_->IsTrimEnabled());  // a piece under 4 seconds
    // A piece that was never saved goes with the screen.
    const std::u16string piece = screen_->PiecePath();
    screen_.reset();
    EXPECT_FALSE(Files().Exists(piece));
}

TEST_F(RingtoneScreenTest, ATakenNameAsksForAnotherAndRefusesPaths) {
    Files().CreateFolder(u"\\Windows");
    Files().CreateFolder(kRings);
    // Takes the song's own name in the folder, which is what brings up the rename dialog.
    Write(u"\\Windows\\Rings\\Intro.mp3", "older ringtone");
    Open();
    // OK to the question; in the rename dialog a name with a folder in it is refused
    // (a beep), then "Mine" is taken.
    Command(IDOK);
    Queue({VK_RETURN});
    for (char16_t c : std::u16string(u"..\\x")) system_.InjectChar(c);
    Queue({VK_RETURN});
    // Removes the four characters typed above, two dots, a backslash and an x, as the refused name
    // is still in the field.
    for (int i = 0; i < 4; ++i) Queue({VK_BACK});
    for (char16_t c : std::u16string(u"Mine")) system_.InjectChar(c);
    Queue({VK_RETURN});
    Settle();
    ASSERT_TRUE(WaitForCopy());
    EXPECT_EQ(Read(u"\\Windows\\Rings\\Mine.mp3"), kSongBytes);
    EXPECT_EQ(Read(u"\\Windows\\Rings\\Intro.mp3"), "older ringtone");
    EXPECT_GE(beeps_, 1);
    // This is where the refused name would have led: one folder up from Rings.
    EXPECT_FALSE(Files().Exists(u"\\Windows\\x.mp3"));
}

TEST_F(RingtoneScreenTest, AMissingSongSaysSoAndCloses) {
    Open();
    // Deleted after the screen has opened, so the loss is found only when saving starts.
    Files().DeleteFile(kSong);
    Command(IDOK);
    Queue({VK_RETURN});  // the message
    Settle();
    // With its song gone the screen has nothing left to save and closes, unlike after a failed
    // write.
    EXPECT_TRUE(screen_->Done());
    EXPECT_TRUE(RingsFolder().empty());
}

TEST_F(RingtoneScreenTest, AFolderThatCannotTakeTheFileSaysSoAndLeavesNothing) {
    // "\Windows\Rings" is a file here, so nothing can be written into it.
    Files().CreateFolder(u"\\Windows");
    // The folder is emptied and removed first, so that a file can take its name.
    Files().DeleteFile(u"\\Windows\\Rings\\.keep");
    Files().RemoveFolder(kRings);
    Write(kRings, "not a folder");
    Open();
    {
        // The error box appears only after the worker has failed, at a moment that cannot be
        // foreseen, so keys queued in advance would not do.
        AutoAnswer answer(system_);
        Command(IDOK);
        // beeps_ starts at 0 in each test and rises by one per box. The limit of 400 rounds keeps
        // a missing box from hanging the test.
        for (int t = 0; t < 2000 && beeps_ < 2; t += 5) {  // the question, then the error
            system_.PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Settle();
    EXPECT_FALSE(screen_->Saved());
    EXPECT_FALSE(screen_->Done());  // the user may choose again
    EXPECT_EQ(Read(kRings), "not a folder");
    std::vector<DirEntry> entries;
    Files().Enumerate(u"\\Windows", &entries);
    // A failed write must not leave its temporary file beside the target either.
    for (const DirEntry& e : entries) EXPECT_FALSE(FileReplacement::IsTemporaryName(e.name));
    EXPECT_EQ(Read(kSong), kSongBytes);
    EXPECT_EQ(RingtoneValue(), u"");
}

TEST_F(RingtoneScreenTest, ACopyCancelledHalfwayLeavesNoFile) {
    // Two megabytes are enough for progress to be reported more than once, so the copy really
    // stops on the way and not before it starts.
    Write(kSong, std::string(2 * 1024 * 1024, 'L'));
    const RingtoneStore store{&Files(), &registry_};
    int calls = 0;
    auto cancelHalfway = [&](uint64_t done, uint64_t total) {
        ++calls;
        // Returning false cancels. That happens at the first report of 1 MiB or more, half of the
        // 2 MiB.
        return done < total / 2;
    };
    // Called directly, without screen or worker, so the callback can count and cancel. The empty
    // name keeps the song's own, Intro.mp3.
    EXPECT_FALSE(CopyToRingtones(store, kSong, u"", cancelHalfway, false, false));
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(RingsFolder().empty() ||
                std::none_of(RingsFolder().begin(), RingsFolder().end(), [](const auto& n) {
                    return n == u"Intro.mp3" || FileReplacement::IsTemporaryName(n);
                }));
    EXPECT_EQ(RingtoneValue(), u"");
    EXPECT_EQ(Files().FileSize(kSong), 2 * 1024 * 1024);
}

TEST_F(RingtoneScreenTest, TheRingtoneFolderIsCreatedWhenMissing) {
    std::vector<DirEntry> entries;
    Files().Enumerate(kRings, &entries);
    // The files go first, so that the folder is empty when it is removed.
    for (const DirEntry& e : entries) Files().DeleteFile(std::u16string(kRings) + u"\\" + e.name);
    Files().RemoveFolder(kRings);
    // Checked before the call, because with the folder still there the test would prove nothing
    // about creating it.
    ASSERT_FALSE(Files().IsFolder(kRings));
    const RingtoneStore store{&Files(), &registry_};
    // The name given here replaces the song's own, and storing in this way leaves the ring tone
    // value unset.
    EXPECT_TRUE(StoreInRingtones(store, kSong, u"Renamed.mp3", nullptr, false));
    EXPECT_EQ(Read(u"\\Windows\\Rings\\Renamed.mp3"), kSongBytes);
    EXPECT_EQ(RingtoneValue(), u"");
}

}  // namespace
}  // namespace melodeck::test
