#pragma once
// The ringtone screen's copy worker: puts the chosen file into the ringtone folder once
// (RingtoneStore.h) and tells the screen how it went: WM_COMMAND 0x1002 on success
// (a moved piece is gone from the data folder then), 0x401 with wParam 1 on failure or
// cancel (after setting the popup's finished flag).
//
// Threads: Run and destruction on the UI thread; the copy runs on the worker, which
// reports progress to the popup and reads its cancel flag (both thread-safe).
#include <cstdint>
#include <string>

#include "core/WorkerThread.h"
#include "platform/registry/MessageSink.h"
#include "ringtone/screen/RingtoneStore.h"

namespace melodeck {

class ProgressPopup;

inline constexpr uint32_t RINGTONE_CMD_CANCEL_COPY = 0x1000;
inline constexpr uint32_t RINGTONE_CMD_FINISHED = 0x1001;
inline constexpr uint32_t RINGTONE_CMD_DONE = 0x1002;
inline constexpr uint32_t RINGTONE_MSG_RESULT = 0x401;  // wParam 1: failed, 2: relayout
inline constexpr uintptr_t RINGTONE_RESULT_FAILED = 1;
inline constexpr uintptr_t RINGTONE_RESULT_RELAYOUT = 2;

struct RingtoneCopyJob {
    std::u16string source;
    std::u16string newName;  // empty: the source's name
    bool move = false;       // the cut piece is moved, a song copied
    bool storeOnly = false;  // false: also make it the ring tone
};

class RingtoneCopyWorker final : public WorkerThread {
  public:
    // The worker's priority: the lowest, so that playback goes on undisturbed.
    static constexpr int kPriority = 5;

    // `clock` must outlive the worker.
    RingtoneCopyWorker(Clock& clock, const RingtoneStore& store, MessageSink& sink,
                       WindowHandle screen)
        : WorkerThread(clock), store_(store), sink_(sink), screen_(screen) {}
    ~RingtoneCopyWorker() override { StopThread(); }

    // Starts one copy; `popup` must stay until the worker has ended.
    bool Run(const RingtoneCopyJob& job, ProgressPopup* popup);
    const std::u16string& Target() const { return target_; }

  private:
    uint32_t Step() override;

    RingtoneStore store_;
    MessageSink& sink_;
    WindowHandle screen_;
    RingtoneCopyJob job_;
    ProgressPopup* popup_ = nullptr;
    std::u16string target_;
};

}  // namespace melodeck
