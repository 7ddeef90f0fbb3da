#pragma once
// The mixer on ALSA. Device 0 is ALSA's "default" mixer (what the user's configuration
// routes the default output to), device n > 0 is card n ("hw:n"); the device count is the
// number of sound cards.
//
// ALSA prints its own error lines to stderr (for example on a machine without a sound
// card); the first AlsaMixer replaces ALSA's error handler process-wide with one that
// prints nothing, so a missing card is reported only as "unavailable".
//
// Threads: one owner thread per object. Move-only; the handle is closed on destruction.
#include "platform/mixer/Mixer.h"

struct _snd_mixer;

namespace melodeck {

class AlsaMixer final : public Mixer {
  public:
    AlsaMixer();
    ~AlsaMixer() override;
    AlsaMixer(AlsaMixer&& other) noexcept;
    AlsaMixer& operator=(AlsaMixer&& other) noexcept;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    int DeviceCount() override;
    bool Open(int index) override;
    void Close() override;
    bool IsOpen() const override { return handle_ != nullptr; }

  private:
    _snd_mixer* handle_ = nullptr;
};

}  // namespace melodeck
