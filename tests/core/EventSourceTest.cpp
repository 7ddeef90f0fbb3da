#include "core/EventSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace melodeck {
namespace {

struct Recorder : EventListener {
    Recorder(std::vector<int>* events, int slotId) : log(events), id(slotId) {}
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
        log->push_back(id * 100 + static_cast<int>(code));
    }
    std::vector<int>* log;
    int id;
};

TEST(EventSource, SlotsFillInOrderAndRejectWhenFull) {
    std::vector<int> log;
    Recorder a(&log, 1), b(&log, 2), c(&log, 3);
    EventSource source(2);
    EXPECT_TRUE(source.AttachListener(&a));
    EXPECT_TRUE(source.AttachListener(&a));  // already there: no second slot
    EXPECT_TRUE(source.AttachListener(&b));
    EXPECT_FALSE(source.AttachListener(&c));
    source.Notify(7);
    EXPECT_EQ(log, (std::vector<int>{107, 207}));

    // A detached slot is reused by the next attach, so c is notified first now.
    log.clear();
    EXPECT_TRUE(source.DetachListener(&a));
    EXPECT_FALSE(source.DetachListener(&a));
    EXPECT_TRUE(source.AttachListener(&c));
    source.Notify(1);
    EXPECT_EQ(log, (std::vector<int>{301, 201}));

    log.clear();
    source.ClearListeners();
    source.Notify(1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace melodeck
