#include "core/EventSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

// A window detaching in its teardown while a worker thread notifies it: the detach
// waits for the call under way, and the listener, destroyed right after, is never
// called again.
TEST(EventSource, DetachWaitsForACallOnAnotherThread) {
    struct Counts {
        std::atomic<bool> inside{false};
        std::atomic<bool> detached{false};
        std::atomic<int> late{0};
    };
    struct Slow : EventListener {
        explicit Slow(Counts* c) : counts(c) {}
        void OnEvent(EventSource*, uint32_t, uintptr_t, void*) override {
            if (counts->detached) ++counts->late;
            counts->inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (counts->detached) ++counts->late;
        }
        Counts* counts;
    };
    for (int round = 0; round < 10; ++round) {
        Counts counts;
        EventSource source;
        auto listener = std::make_unique<Slow>(&counts);
        ASSERT_TRUE(source.AttachListener(listener.get()));
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop) source.Notify(1);
        });
        while (!counts.inside) std::this_thread::yield();
        EXPECT_TRUE(source.DetachListener(listener.get()));
        counts.detached = true;
        listener.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
        worker.join();
        EXPECT_EQ(counts.late, 0) << "round " << round;
    }
}

// Detaching from inside a call on the notifying thread does not wait for that call:
// a listener detaching itself, or clearing every slot, returns at once, and a listener
// detached by an earlier one in the same notification is not called.
TEST(EventSource, DetachFromInsideTheCallDoesNotWait) {
    struct Detacher : EventListener {
        void OnEvent(EventSource* source, uint32_t code, uintptr_t, void*) override {
            ++calls;
            if (code == 1) detached = source->DetachListener(this);
            if (code == 2) source->ClearListeners();
        }
        int calls = 0;
        bool detached = false;
    };
    for (uint32_t code : {1u, 2u}) {
        EventSource source(2);
        Detacher first, second;
        source.AttachListener(&first);
        source.AttachListener(&second);
        std::thread worker([&] { source.Notify(code); });
        worker.join();
        EXPECT_EQ(first.calls, 1);
        if (code == 1) {
            EXPECT_TRUE(first.detached);
            EXPECT_EQ(second.calls, 1);  // detached itself too
            EXPECT_FALSE(source.DetachListener(&second));
        } else {
            EXPECT_EQ(second.calls, 0);  // cleared by the first before its turn
        }
        EXPECT_FALSE(source.DetachListener(&first));
    }
}

}  // namespace
}  // namespace melodeck
