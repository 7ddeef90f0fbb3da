#pragma once
// A listener of one source that reads each notification into the source's typed report
// and hands that on, so that the owner of several such listeners neither tells its
// sources apart by pointer nor unpacks a parameter or data pointer itself. The reading
// function lives next to the source's codes (playback::ReadReport); for a source whose
// code is the whole notification the default turns the code into its type (an enum of
// the codes, or the number itself).
//
// Threads: OnEvent runs on the notifying thread, as every listener does; the reader and
// the handler are fixed at construction and only called after it.
#include <cstdint>
#include <functional>
#include <utility>

#include "core/EventListener.h"

namespace melodeck {

template <typename Report>
Report ReadCode(uint32_t code, uintptr_t /*parameter*/, const void* /*data*/) {
    return static_cast<Report>(code);
}

template <typename Report>
class ReportListener final : public EventListener {
  public:
    using Reader = Report (*)(uint32_t code, uintptr_t parameter, const void* data);
    using Handler = std::function<void(const Report&)>;

    explicit ReportListener(Handler handle, Reader read = &ReadCode<Report>)
        : read_(read), handle_(std::move(handle)) {}

    void OnEvent(EventSource* /*source*/, uint32_t code, uintptr_t parameter, void* data) override {
        handle_(read_(code, parameter, data));
    }

  private:
    const Reader read_;
    const Handler handle_;
};

}  // namespace melodeck
