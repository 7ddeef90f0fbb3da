/*
 * Asks an optional, dynamically loaded library whether another application has priority for audio.
 * The constructor makes its checks in order and sets enabled_ after them, so an early return
 * leaves the client off. IsHigherPriorityActive creates the worker window before it asks, and the
 * window object stays until a positive answer, FinishRelease or destruction.
 */
#include "integration/AudioFocusClient.h"

#include "integration/ConcurrencyWorkerWindow.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

AudioFocusClient::AudioFocusClient(WindowSystem& windows, WindowHandle mainWindow,
                                   Registry& registry)
    : windows_(windows), main_(mainWindow) {
    uint32_t registration = 0;
    // Values from 0x80000000 up are negative as int32_t and turn the client off; 0 is accepted.
    if (!registry.QueryDword(RegRoot::LocalMachine, kTurnstileWndKey, kWorkerWindowClass,
                             &registration) ||
        static_cast<int32_t>(registration) < 0) {
        return;
    }
    std::u16string path;
    if (!registry.QueryString(RegRoot::LocalMachine, kTurnstileKey, u"Library", &path) ||
        path.empty()) {
        return;
    }
    std::string error;
    if (!library_.Open(text::ToUtf8(path), &error)) return;
    isHigher_ = reinterpret_cast<IsHigherFn>(library_.Symbol("gTSIsHigherPriorityAPExist"));
    notify_ = reinterpret_cast<NotifyFn>(library_.Symbol("gTSGetNotifyMessage"));
    finish_ = reinterpret_cast<FinishFn>(library_.Symbol("gTSFinishRelease"));
    enabled_ = isHigher_ && notify_ && finish_;
    // Symbols that were found keep their old addresses after the close, so they may be called only
    // while enabled_ is true.
    if (!enabled_) library_.Close();
}

AudioFocusClient::~AudioFocusClient() {
    // The worker window holds a lambda that calls into the library, so it goes first.
    worker_.reset();
    library_.Close();
}

bool AudioFocusClient::IsHigherPriorityActive() {
    if (!enabled_) return false;
    const std::u16string title = text::Cut(windows_.GetWindowText(main_), 260);
    if (!worker_) {
        worker_ = std::make_unique<ConcurrencyWorkerWindow>(windows_, main_,
                                                            [this] { return notify_(); });
    }
    if (!worker_->Create(title)) return false;
    if (isHigher_(kWorkerWindowClass, title.c_str(), 1) != 0) {
        worker_.reset();
        return true;
    }
    return false;
}

void AudioFocusClient::FinishRelease() {
    if (enabled_) finish_();
    worker_.reset();
}

}  // namespace melodeck
