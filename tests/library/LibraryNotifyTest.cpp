// End to end: inotify events, routed on the test thread as the main window does, keep
// the library in step.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "LibraryFixture.h"
#include "library/FileChangeRouter.h"
#include "library/LibraryDatabase.h"
#include "platform/notify/FileChangeNotifier.h"

namespace melodeck::test {
namespace {

// Hands events to the test thread, like the post of the file-change message.
class PostingSink : public FileChangeSink {
  public:
    // Only stores the change under the lock; the database is not touched on the notifying thread.
    void OnFileChange(const FileChange& change) override {
        std::lock_guard lock(mutex);
        posted.push_back(change);
    }
    std::vector<FileChange> Take() {
        std::lock_guard lock(mutex);
        // Empties the list in the same step and lets go of the lock on return, so new events can
        // be stored while the taken ones are routed.
        return std::exchange(posted, {});
    }
    std::mutex mutex;
    std::vector<FileChange> posted;
};

class LibraryNotifyTest : public LibraryFixture {
  protected:
    // Runs the "message loop" until `done` holds or 10 s pass.
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const FileChange& c : sink_.Take()) RouteFileChange(*db_, c);
            // The condition is asked only while the database reports no work left, so it does not
            // judge a half-finished update. It may be asked many times and must not change
            // anything.
            if (db_->IsIdle() && db_->PendingWork() == 0 && done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::vector<std::u16string> Titles() {
        KeyedList out;
        db_->Query(0, COLUMN_TITLE, {}, &out);
        return Keys(out);
    }

    // Declared before the notifier, so the sink outlives it when the members are destroyed in
    // reverse order.
    PostingSink sink_;
    FileChangeNotifier notifier_{files_};
    std::unique_ptr<LibraryDatabase> db_;
};

TEST_F(LibraryNotifyTest, CopiedSongsAndInsertedCardsReachTheLibrary) {
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(nullptr, nullptr));
    std::string error;
    // Watching starts before the first scan; a file arriving between a scan and a later start
    // would be noticed by neither.
    ASSERT_TRUE(notifier_.Start(&sink_, &error)) << error;
    db_->MediaChanged();
    db_->RequestDeviceScan();
    // A condition that always holds turns Pump into a plain wait for the first scan to end.
    ASSERT_TRUE(Pump([] { return true; }));
    EXPECT_TRUE(Titles().empty());

    dir_.Write("song.mp3", "Copied|Album|Artist");
    // The song is written outside the device first and then copied in, so the device sees a file
    // arrive from elsewhere.
    std::filesystem::copy_file(dir_.path() / "song.mp3", root_ / "My Documents/song.mp3");
    EXPECT_TRUE(Pump([&] { return Titles() == U16({"Copied"}); }));

    std::filesystem::rename(root_ / "My Documents/song.mp3", root_ / "My Documents/renamed.mp3");
    // The title is "Copied" before and after the rename, so only the stored path can show that the
    // change arrived.
    EXPECT_TRUE(Pump([&] {
        KeyedList out;
        db_->Query(0, COLUMN_TITLE, {}, &out);
        std::u16string path;
        return out.Get(0, nullptr, &path) && path == u"\\My Documents\\renamed.mp3";
    }));

    dir_.Write("card/c.mp3", "On card");
    // The card is filled aside and renamed into place in one step, so its song is already there
    // when the folder appears.
    std::filesystem::rename(dir_.path() / "card", cards_ / "SD");
    EXPECT_TRUE(Pump([&] { return Titles() == U16({"Copied", "On card"}); }));

    std::filesystem::remove(root_ / "My Documents/renamed.mp3");
    EXPECT_TRUE(Pump([&] { return Titles() == U16({"On card"}); }));
    notifier_.Stop();
}

}  // namespace
}  // namespace melodeck::test
