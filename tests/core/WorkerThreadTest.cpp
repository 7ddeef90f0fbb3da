/*
 * Drives WorkerThread through its life cycle with a worker that counts its steps: starting, ending
 * by itself, pausing, resuming, stopping and being destroyed while stuck. Tests hold a step open
 * to fix the moment at which a request arrives, then read the outcome from Wait's exit code or
 * from the step count.
 */
#include "core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock/Clock.h"

namespace melodeck {
namespace {

// Counts steps; `limit` steps return nonzero, then 0. A step can be held open.
class CountingWorker : public WorkerThread {
  public:
    // The default limit is so high that the worker in effect runs until it is stopped.
    explicit CountingWorker(Clock& clock, int limit = 1 << 30)
        : WorkerThread(clock), limit_(limit) {}
    // The thread has to be stopped here and not in the base class, because Step uses members of
    // this class, which are gone by the time the base destructor runs.
    ~CountingWorker() override { StopThread(); }

    uint32_t Step() override {
        ++steps;
        while (hold) std::this_thread::yield();
        // With a limit of 1 the first step already returns 0, as 1 < 1 is false. The count is not
        // reset, so a restarted worker also ends after one step.
        return steps < limit_ ? 1 : 0;
    }
    std::atomic<int> steps{0};
    std::atomic<bool> hold{false};

  private:
    int limit_;
};

// Polls in real time, so it also works in the test where the worker's own clock is moved by hand.
void WaitUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerThread, StepReturningZeroEndsWithExitCodeOne) {
    SystemClock clock;
    CountingWorker worker(clock, 1);
    EXPECT_EQ(worker.Wait(0), 0u);  // no thread yet
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitDone);
    EXPECT_EQ(worker.steps, 1);
    // An ended thread can be started again with fresh events.
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitDone);
}

TEST(WorkerThread, StartTwiceWhileRunningCreatesNoSecondThread) {
    SystemClock clock;
    CountingWorker worker(clock);
    // Set before Start, so the first step cannot finish and the thread is certain to be running
    // when Start is called again.
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    worker.hold = false;
    worker.RequestStop();
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitStopped);
}

TEST(WorkerThread, PauseSuspendsAfterTheStepAndResumeContinues) {
    SystemClock clock;
    CountingWorker worker(clock);
    ASSERT_TRUE(worker.Start());
    worker.RequestPause();
    // A paused thread has not ended, so Wait still reports it as active. The sleep that follows
    // lets a step already under way finish before the count is taken.
    WaitUntil([&] { return worker.Wait(0) == WorkerThread::kStillActive && worker.steps > 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int paused = worker.steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(worker.steps, paused);
    worker.Resume();
    WaitUntil([&] { return worker.steps > paused + 10; });
    worker.RequestStop();
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitStopped);
}

TEST(WorkerThread, ResumeBeforeTheStepEndsCancelsThePause) {
    SystemClock clock;
    CountingWorker worker(clock);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    // The pause and the resume must both fall inside the first step, so the test waits until that
    // step has begun.
    WaitUntil([&] { return worker.steps == 1; });
    worker.RequestPause();
    worker.Resume();
    worker.hold = false;
    WaitUntil([&] { return worker.steps > 5; });
    worker.RequestStop();
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitStopped);
}

TEST(WorkerThread, PauseAfterStopIsRefused) {
    SystemClock clock;
    CountingWorker worker(clock);
    worker.hold = true;
    ASSERT_TRUE(worker.Start());
    worker.RequestStop();
    EXPECT_FALSE(worker.RequestPause());
    worker.hold = false;
    // Had the pause been set, the thread would suspend before seeing the stop.
    EXPECT_EQ(worker.Wait(5000), WorkerThread::kExitStopped);
}

TEST(WorkerThread, DestroyingAStuckWorkerGivesItUpAfterSixtySeconds) {
    ManualClock clock;
    std::atomic<uint32_t> reported{0};
    auto worker = std::make_unique<CountingWorker>(clock);
    worker->SetExitObserver([&](uint32_t code) { reported = code; });
    worker->hold = true;
    ASSERT_TRUE(worker->Start());
    WaitUntil([&] { return worker->steps == 1; });
    CountingWorker* raw = worker.get();

    // Destruction blocks until the clock has moved on, so it needs a thread of its own while this
    // one advances the clock.
    std::thread destroyer([&] { worker.reset(); });
    // Advancing before the destructor waits on the clock could use up the time too early. 59999 ms
    // must then change nothing, and one more completes the 60000.
    WaitUntil([&] { return clock.Waiters() > 0; });
    clock.Advance(59999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reported, 0u);
    clock.Advance(1);
    WaitUntil([&] { return reported != 0; });
    EXPECT_EQ(reported, WorkerThread::kExitTerminated);
    // The given-up step ends on its own later; the worker never steps again.
    EXPECT_EQ(raw->steps, 1);
    raw->hold = false;
    destroyer.join();
}

}  // namespace
}  // namespace melodeck
