/*
 * Keeps one mixer for the object's whole life and opens its first device on request. The
 * constructor replaces null with ALSA, so the other methods use the pointer unchecked.
 */
#include "sound/SoundEffects.h"

#include "platform/mixer/AlsaMixer.h"

namespace melodeck {

SoundEffects::SoundEffects(std::unique_ptr<Mixer> mixer)
    : mixer_(mixer ? std::move(mixer) : std::make_unique<AlsaMixer>()) {}

SoundEffects::~SoundEffects() {
    CloseMixer();
}

bool SoundEffects::OpenMixer() {
    if (mixer_->IsOpen()) return true;
    if (mixer_->DeviceCount() <= 0) return false;
    return mixer_->Open(0);
}

void SoundEffects::CloseMixer() {
    mixer_->Close();
}

bool SoundEffects::IsSoundEffectAvailable() const {
    return mixer_->IsOpen();
}

}  // namespace melodeck
