#pragma once
// The playback controller's reports on their way to the main window's screens. A
// report of another thread (the media control's event thread, the adapter's worker)
// waits here, and the UI thread is woken (message 0x404) to take it; a report on the
// UI thread is handled at once, after the ones that wait, so that the screens see the
// reports in the order they were made. A change of the switches waits even on the UI
// thread: it is reported from inside its setter, and the screens read it once that is
// done.
//
// Threads: Report on any thread; Drain on the UI thread. reportsMutex_ guards reports_;
// the wake and the handler are called without it held.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "playback/ControllerAnswers.h"

namespace melodeck {

class ControllerReportQueue {
  public:
    // Handles one report on the UI thread; `path` is null when the report has none.
    using Handler = std::function<void(uint32_t code, const std::u16string* path,
                                       const playback::ChoreRequest& chore)>;

    // `wake` asks the UI thread to call Drain (it may be called on any thread).
    ControllerReportQueue(std::function<void()> wake, Handler handle);

    void Report(uint32_t code, const std::u16string* path, const playback::ChoreRequest& chore,
                bool onUiThread);
    // Handles every waiting report, oldest first.
    void Drain();

  private:
    struct ControllerReport {
        uint32_t code;
        std::u16string path;
        bool hasPath;
        playback::ChoreRequest chore;
    };

    std::function<void()> wake_;
    Handler handle_;
    std::mutex reportsMutex_;
    std::deque<ControllerReport> reports_;  // guarded by reportsMutex_
};

}  // namespace melodeck
