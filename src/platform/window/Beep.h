#pragma once
// The short sound of MessageBeep: a tone of about 120 ms through SDL's audio output,
// opened on first use. Without an audio device nothing sounds. Internal to the window
// system. Threads: any (guarded inside).
#include <cstdint>

namespace melodeck {
void PlayBeep(uint32_t type);
}  // namespace melodeck
