/*
 * Counts sound cards and opens or closes one ALSA mixer handle. The handle is stored only after
 * every opening step succeeded, so a non-null handle means a loaded mixer.
 */
#include "platform/mixer/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {
namespace {

void SilentErrorHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&SilentErrorHandler); });
}

}  // namespace

AlsaMixer::AlsaMixer() {
    SilenceAlsa();
}

AlsaMixer::~AlsaMixer() {
    Close();
}

AlsaMixer::AlsaMixer(AlsaMixer&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

AlsaMixer& AlsaMixer::operator=(AlsaMixer&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

int AlsaMixer::DeviceCount() {
    int count = 0;
    // -1 asks ALSA for the first card, and ALSA sets -1 again after the last: cards 0 and 2 give
    // 0, 2, -1, so the count is 2.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) ++count;
    return count;
}

bool AlsaMixer::Open(int index) {
    // An open mixer stays as it is, whatever the index; Close must come before opening another
    // device.
    if (handle_) return true;
    std::string name = index == 0 ? "default" : "hw:" + std::to_string(index);
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) return false;
    if (snd_mixer_attach(mixer, name.c_str()) < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        diag::Report("AlsaMixer::Open: mixer \"%s\" cannot be opened", name.c_str());
        // The handle is not in handle_ yet, so Close would not release it.
        snd_mixer_close(mixer);
        return false;
    }
    handle_ = mixer;
    return true;
}

void AlsaMixer::Close() {
    if (handle_) snd_mixer_close(std::exchange(handle_, nullptr));
}

}  // namespace melodeck
