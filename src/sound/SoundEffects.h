#pragma once
// The sound-effect mixer connection: whether the device's sound enhancement can be
// reached through the audio mixer. The program owns one; the settings open it whenever
// they set their defaults, and it closes when it is destroyed (after the settings).
// Sound effects are available exactly while the connection is open.
//
// Threads: the UI thread (the settings' thread).
#include <memory>

#include "platform/mixer/Mixer.h"

namespace melodeck {

class SoundEffects {
  public:
    // Null: the platform's mixer (ALSA).
    explicit SoundEffects(std::unique_ptr<Mixer> mixer = nullptr);
    ~SoundEffects();
    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;

    // True when already open; false when there is no mixer device or device 0 does not
    // open. Nothing is reported to the user either way.
    bool OpenMixer();
    void CloseMixer();
    bool IsSoundEffectAvailable() const;

  private:
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace melodeck
