// A display that shows nothing: the screen exists only as the bitmap (tests, tools).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/window/Display.h"

namespace melodeck {
namespace {

// Stands in for a desktop window where none is wanted: drawing calls do nothing, and Wait and Wake
// still work as a timed, cross-thread signal.
class HeadlessDisplay final : public Display {
  public:
    bool Open(Size, int* scale, const std::string&, std::string*) override {
        *scale = std::max(1, *scale);
        return true;
    }
    void Present(const Bitmap&, const std::vector<Rect>&) override {}
    void Resize(Size) override {}
    void Wait(uint32_t timeoutMs) override {
        std::unique_lock lock(mutex_);
        // Waited for without a timeout, since as milliseconds the constant would end after about
        // 49.7 days.
        if (timeoutMs == kWaitForever) {
            woken_.wait(lock, [this] { return wake_; });
        } else {
            woken_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return wake_; });
        }
        // The flag remembers a Wake that came before Wait, which then returns at once; several
        // such wakes count as one.
        wake_ = false;
    }
    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            wake_ = true;
        }
        woken_.notify_all();
    }
    void Poll(WindowSystem&) override {}

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;  // guarded by mutex_
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay() {
    return std::make_unique<HeadlessDisplay>();
}

}  // namespace melodeck
