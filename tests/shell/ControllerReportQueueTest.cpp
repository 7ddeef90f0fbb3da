// The controller's reports reach the screens in the order they were made, whichever
// thread made them, and a waiting report keeps its own copy of the song's path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/PlaybackNotifications.h"
#include "shell/ControllerReportQueue.h"

namespace melodeck::test {
namespace {

// No second thread runs here: the test makes each report itself, and onUiThread only tells Report
// which thread to assume.
struct Step {
    uint32_t code;
    bool onUiThread;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<uint32_t> handledAtOnce;  // before the UI thread drains
    // Counted before the drain. Two waiting reports give 2, so wakes are not merged.
    int wakes;
    std::vector<uint32_t> handledInAll;  // after the drain
};

TEST(ControllerReportQueue, ScreensSeeTheReportsInTheOrderTheyWereMade) {
    using namespace playback;
    // In the third case kPlaying waits and wakes once; kPaused, made on the UI thread, first hands
    // over kPlaying and then itself, so both are handled with one wake and the drain adds nothing.
    const Case cases[] = {
        {"other thread waits", {{kPlaying, false}, {kPaused, false}}, {}, 2, {kPlaying, kPaused}},
        {"UI thread at once", {{kPlaying, true}}, {kPlaying}, 0, {kPlaying}},
        {"UI thread after the waiting ones",
         {{kPlaying, false}, {kPaused, true}},
         {kPlaying, kPaused},
         1,
         {kPlaying, kPaused}},
        {"a switch waits even on the UI thread",
         {{kSwitchesChanged, true}},
         {},
         1,
         {kSwitchesChanged}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> handled;
        int wakes = 0;
        ControllerReportQueue queue([&] { ++wakes; },
                                    [&](uint32_t code, const std::u16string*, const ChoreRequest&) {
                                        handled.push_back(code);
                                    });
        for (const Step& step : c.steps) queue.Report(step.code, nullptr, {}, step.onUiThread);
        EXPECT_EQ(handled, c.handledAtOnce) << c.name;
        EXPECT_EQ(wakes, c.wakes) << c.name;
        queue.Drain();
        // The list is not cleared between the checks, so a report handled at once and again by the
        // drain would show up twice.
        EXPECT_EQ(handled, c.handledInAll) << c.name;
    }
}

TEST(ControllerReportQueue, AWaitingReportKeepsItsPathAndChore) {
    struct Handled {
        // Kept apart from the text because a null path is stored as an empty string.
        bool hasPath;
        std::u16string path;
        int index;
    };
    std::vector<Handled> handled;
    ControllerReportQueue queue(
        [] {},
        [&](uint32_t, const std::u16string* path, const playback::ChoreRequest& chore) {
            handled.push_back({path != nullptr, path ? *path : u"", chore.index});
        });
    {
        std::u16string path = u"\\My Documents\\a.mp3";
        queue.Report(playback::kSongChanged, &path, {playback::Chore::PlayIndex, 3}, false);
        // The string is changed here and destroyed at the end of the block, both before the drain,
        // so a queue that held only the pointer would fail.
        path = u"overwritten by the reporting thread";
    }
    // A null path must arrive as null, not as the previous report's path.
    queue.Report(playback::kPlaying, nullptr, {}, false);
    queue.Drain();
    // Stops the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_TRUE(handled[0].hasPath);
    EXPECT_EQ(handled[0].path, u"\\My Documents\\a.mp3");
    EXPECT_EQ(handled[0].index, 3);
    EXPECT_FALSE(handled[1].hasPath);
}

}  // namespace
}  // namespace melodeck::test
