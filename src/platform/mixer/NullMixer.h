#pragma once
// A machine without a sound card: no mixer device, nothing opens. For tools that render
// screens without sound hardware, and for tests.
#include "platform/mixer/Mixer.h"

namespace melodeck {

class NullMixer final : public Mixer {
  public:
    int DeviceCount() override { return 0; }
    bool Open(int) override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
};

}  // namespace melodeck
