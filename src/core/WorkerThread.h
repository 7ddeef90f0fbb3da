#pragma once
// The one thread wrapper. A component derives from it, puts one unit of background work
// into Step and controls the thread from its owner's thread (the UI thread) with Start,
// RequestPause, Resume, RequestStop and Wait. The thread calls Step over and over; after
// each call it honours a pause request by suspending itself and a stop request by
// ending. Exit codes: 1 = Step returned 0, 2 = the stop request was seen, 3 = the thread
// was given up by the destructor, 259 (kStillActive) = still running.
//
// Linux cannot terminate a thread safely, so the destructor's 60-second rule works like
// this: it requests a stop and waits 60 s; when the thread has not ended by then, the
// exit code becomes 3, a trace says so and the exit observer hears 3; the destructor then
// keeps waiting for the current Step to return (the thread never calls Step again). A
// Step that blocks must therefore watch IsStopRequested or be woken by its owner.
//
// Because Step is virtual, a deriving class must call StopThread() in its own destructor
// (the base destructor runs after the derived part is gone). The base destructor does the
// same as a last resort.
//
// Threads: Start, RequestPause, Resume, RequestStop, Wait, SetPriority, StopThread and
// destruction are called from the owner's thread; Step and IsStopRequested run on the
// worker. Waits and the 60 s deadline use the clock given at construction (tests give a
// ManualClock); it must outlive the thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace melodeck {

class Clock;

class WorkerThread {
  public:
    static constexpr uint32_t kStillActive = 259;
    static constexpr uint32_t kExitDone = 1;
    static constexpr uint32_t kExitStopped = 2;
    static constexpr uint32_t kExitTerminated = 3;
    static constexpr uint32_t kDestroyTimeoutMs = 60000;

    explicit WorkerThread(Clock& clock);
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // One unit of work: nonzero = call again, 0 = the work is done.
    virtual uint32_t Step() { return 0; }

    bool Start();
    bool RequestPause();
    bool Resume();
    bool RequestStop();
    bool IsStopRequested() const;
    // Exit code after waiting up to timeoutMs: kStillActive when it still runs, 0 when
    // there is no thread.
    uint32_t Wait(uint32_t timeoutMs);
    // Applied now when a thread runs, and to every later Start.
    bool SetPriority(int priority);

    // Called with the exit code when the thread ends or is given up (on the worker thread
    // for 1 and 2, on the owner's thread for 3).
    void SetExitObserver(std::function<void(uint32_t)> observer);

  protected:
    // Requests a stop, waits up to timeoutMs, gives the thread up (exit code 3) when it
    // is still running, and joins it. Safe to call more than once.
    void StopThread(uint32_t timeoutMs = kDestroyTimeoutMs);

  private:
    // Shared with the running thread; guarded by mutex.
    struct Control {
        std::mutex mutex;
        std::condition_variable changed;
        bool stop = false;   // the stop event
        bool pause = false;  // the pause event
        bool suspended = false;
        uint64_t resumes = 0;  // bumped by Resume; ends one self-suspension
        bool finished = false;
        uint32_t exitCode = 0;
        int threadId = 0;  // the worker's kernel id once it runs
        bool hasPriority = false;
        int priority = 0;
        std::function<void(uint32_t)> observer;
    };

    void Body(std::shared_ptr<Control> control);
    bool Finished() const;

    Clock& clock_;
    std::shared_ptr<Control> control_;
    std::thread thread_;
};

}  // namespace melodeck
