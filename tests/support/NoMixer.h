#pragma once
// A machine without a sound card, for tests that build Settings.
#include "platform/mixer/Mixer.h"

namespace melodeck::test {

class NoMixer final : public Mixer {
  public:
    int DeviceCount() override { return 0; }
    bool Open(int) override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
};

}  // namespace melodeck::test
