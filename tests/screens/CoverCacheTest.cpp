// The cover cache's worker, held at each load by the test: only the latest request
// waits, what is loaded answers at once, and at most kMaxEntries covers are kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/registry/MessageSink.h"
#include "screens/CoverCache.h"

namespace melodeck {
namespace {

using ::testing::ElementsAre;

constexpr WindowHandle kWindow = 7;
constexpr uint32_t kReady = 0x4321;

// The loader waits for the test to let each load through; the posts are counted.
class HeldWorker : public MessageSink {
  public:
    Cover Load(const std::u16string& path) {
        std::unique_lock lock(mutex_);
        loading_.push_back(path);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ >= loading_.size(); });
        return Cover{nullptr, "/art/" + std::string(path.begin(), path.end())};
    }
    bool PostMessage(WindowHandle window, uint32_t message, uintptr_t, intptr_t) override {
        std::lock_guard lock(mutex_);
        if (window == kWindow && message == kReady) ++posts_;
        changed_.notify_all();
        return true;
    }
    // Lets the load under way through and waits until its post arrived.
    void FinishLoad() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return loading_.size() > released_; });
        ++released_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return posts_ >= released_; });
    }
    void WaitUntilLoading(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return loading_.size() >= count; });
    }
    std::vector<std::u16string> Loaded() {
        std::lock_guard lock(mutex_);
        return loading_;
    }
    std::size_t Posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::u16string> loading_;  // guarded by mutex_
    std::size_t released_ = 0;             // guarded by mutex_
    std::size_t posts_ = 0;                // guarded by mutex_
};

class CoverCacheTest : public ::testing::Test {
  protected:
    CoverHandle Request(const std::u16string& path) {
        return cache_.Request(path, u"", 0, worker_, kWindow, kReady);
    }
    ManualClock clock_;
    HeldWorker worker_;
    CoverCache cache_{clock_,
                      [this](const std::u16string& path, int) { return worker_.Load(path); }};
};

TEST_F(CoverCacheTest, TheLatestRequestReplacesTheWaitingOnes) {
    EXPECT_EQ(Request(u"a"), nullptr);
    worker_.WaitUntilLoading(1);  // a is being loaded
    EXPECT_EQ(Request(u"b"), nullptr);
    EXPECT_EQ(Request(u"c"), nullptr);  // b is no longer wanted
    worker_.FinishLoad();
    worker_.FinishLoad();
    EXPECT_THAT(worker_.Loaded(), ElementsAre(u"a", u"c"));
    ASSERT_NE(cache_.Find(u"a", u"", 0), nullptr);
    EXPECT_EQ(cache_.Find(u"c", u"", 0)->artPath, "/art/c");
    EXPECT_EQ(cache_.Find(u"b", u"", 0), nullptr);
    // Asked for again, b is loaded after all.
    EXPECT_EQ(Request(u"b"), nullptr);
    worker_.FinishLoad();
    EXPECT_THAT(worker_.Loaded(), ElementsAre(u"a", u"c", u"b"));
}

TEST_F(CoverCacheTest, AKnownCoverAnswersAtOnceAndSongsOfAnAlbumShareIt) {
    EXPECT_EQ(cache_.Request(u"\\Music\\1.mp3", u"Blue", 64, worker_, kWindow, kReady), nullptr);
    worker_.FinishLoad();
    CoverHandle first = cache_.Request(u"\\Music\\1.mp3", u"Blue", 64, worker_, kWindow, kReady);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache_.Request(u"\\Music\\2.mp3", u"Blue", 64, worker_, kWindow, kReady), first);
    // Another size, another album or another folder is a cover of its own.
    EXPECT_EQ(cache_.Find(u"\\Music\\1.mp3", u"Blue", 32), nullptr);
    EXPECT_EQ(cache_.Find(u"\\Music\\3.mp3", u"Red", 64), nullptr);
    EXPECT_EQ(cache_.Find(u"\\Other\\1.mp3", u"Blue", 64), nullptr);
    EXPECT_EQ(worker_.Loaded().size(), 1u);
    EXPECT_EQ(worker_.Posts(), 1u);
}

TEST_F(CoverCacheTest, KeepsTheLatestCoversUpToItsBound) {
    const std::size_t count = CoverCache::kMaxEntries + 3;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(Request(u"s" + std::u16string(1, static_cast<char16_t>(u'A' + i))), nullptr);
        worker_.FinishLoad();
    }
    for (std::size_t i = 0; i < count; ++i) {
        const bool kept = i >= count - CoverCache::kMaxEntries;
        EXPECT_EQ(cache_.Find(u"s" + std::u16string(1, static_cast<char16_t>(u'A' + i)), u"", 0) !=
                      nullptr,
                  kept)
            << i;
    }
}

}  // namespace
}  // namespace melodeck
