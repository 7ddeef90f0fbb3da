/*
 * Synthesises a sine tone on each call and queues it on one audio device that all calls share
 * under a mutex.
 */
#include "platform/window/Beep.h"

#include <SDL.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/window/Messages.h"

namespace melodeck {

void PlayBeep(uint32_t type) {
    static std::mutex mutex;
    static SDL_AudioDeviceID device = 0;  // guarded by mutex
    static bool tried = false;            // guarded by mutex
    std::lock_guard lock(mutex);
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated at every beep.
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{};
            want.freq = 22050;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            // SDL opens a device paused; queued sound would wait without this.
            if (device != 0) SDL_PauseAudioDevice(device, 0);
        }
    }
    if (device == 0) return;
    // A question or a warning sounds lower than the plain beep.
    double frequency = type == MB_ICONEXCLAMATION || type == MB_ICONQUESTION ? 660.0 : 880.0;
    // 22050 * 120 / 1000 = 2646 samples.
    constexpr int kSamples = 22050 * 120 / 1000;
    std::vector<int16_t> tone(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        // The last 400 samples, about 18 ms, fall evenly towards zero so that the tone ends
        // without a click.
        double fade = std::min(1.0, (kSamples - i) / 400.0);
        tone[static_cast<std::size_t>(i)] =
            static_cast<int16_t>(6000.0 * fade * std::sin(2.0 * M_PI * frequency * i / 22050.0));
    }
    // SDL copies the samples, so tone may go out of scope while they play.
    SDL_QueueAudio(device, tone.data(), static_cast<uint32_t>(tone.size() * sizeof(int16_t)));
}

}  // namespace melodeck
