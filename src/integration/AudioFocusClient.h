#pragma once
// The program's side of the audio-concurrency library, which arbitrates the phone's one
// audio path between applications. The client is enabled once, at construction: the
// DWORD "MelodeckCurrencyWorkerWnd" of HKEY_LOCAL_MACHINE "SOFTWARE\Velmor\Turnstile\Wnd"
// must exist and not be negative, the string "Library" of "SOFTWARE\Velmor\Turnstile"
// must name the library (none ships, so by default the client is disabled and nothing
// is loaded), and the library must export all three functions (C linkage):
//   int32_t  gTSIsHigherPriorityAPExist(const char16_t* workerClass,
//                                       const char16_t* mainTitle, int32_t count);
//   uint32_t gTSGetNotifyMessage(void);   // the message it sends the worker window
//   void     gTSFinishRelease(void);
// The texts are zero-terminated UTF-16. Anything missing leaves the client disabled,
// without a message.
//
// Threads: the UI thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dynlib/DynamicLibrary.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class ConcurrencyWorkerWindow;
class Registry;

inline constexpr char16_t kTurnstileWndKey[] = u"SOFTWARE\\Velmor\\Turnstile\\Wnd";
inline constexpr char16_t kTurnstileKey[] = u"SOFTWARE\\Velmor\\Turnstile";

class AudioFocusClient {
  public:
    AudioFocusClient(WindowSystem& windows, WindowHandle mainWindow, Registry& registry);
    ~AudioFocusClient();
    AudioFocusClient(const AudioFocusClient&) = delete;
    AudioFocusClient& operator=(const AudioFocusClient&) = delete;

    bool IsEnabled() const { return enabled_; }
    // First activation: makes the worker window and asks the library. True when an
    // application with a higher audio priority is active, so this one must not start
    // (the worker window is gone again then). False when disabled or the window cannot
    // be made.
    bool IsHigherPriorityActive();
    // The main window object is destroyed: tells the library audio is released.
    void FinishRelease();
    ConcurrencyWorkerWindow* WorkerWindow() const { return worker_.get(); }

  private:
    using IsHigherFn = int32_t (*)(const char16_t*, const char16_t*, int32_t);
    using NotifyFn = uint32_t (*)();
    using FinishFn = void (*)();

    IsHigherFn isHigher_ = nullptr;
    NotifyFn notify_ = nullptr;
    FinishFn finish_ = nullptr;
    WindowSystem& windows_;
    WindowHandle main_;
    bool enabled_ = false;
    DynamicLibrary library_;
    std::unique_ptr<ConcurrencyWorkerWindow> worker_;
};

}  // namespace melodeck
