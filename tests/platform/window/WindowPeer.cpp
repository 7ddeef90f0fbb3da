// The other process of the cross-process tests: a top-level window "MelodeckPeer" that
// answers the registered message "Peer Ping" by posting "Peer Pong" to the window
// "MelodeckTest" (wParam: its own id of "Peer Ping", lParam: how many messages it got
// that should not have crossed), reports "Peer Shown" when it is shown (it starts
// hidden), and ends on WM_CLOSE. Argument: the runtime folder, which must exist (the
// window system would make a missing one, such as "--help", in the working folder).
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/window/WindowSystem.h"

namespace {

class Peer : public melodeck::WindowProcedure {
  public:
    explicit Peer(melodeck::WindowSystem& system) : system_(system) {
        ping_ = system.RegisterWindowMessage(u"Peer Ping");
        pong_ = system.RegisterWindowMessage(u"Peer Pong");
        shown_ = system.RegisterWindowMessage(u"Peer Shown");
    }
    intptr_t WindowProc(melodeck::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message == ping_) {
            melodeck::WindowHandle test = system_.FindWindow(u"MelodeckTest");
            system_.PostMessage(test, pong_, ping_, unexpected_);
            return 0;
        }
        if (message >= melodeck::WM_USER && message < melodeck::kFirstRegisteredMessage) {
            ++unexpected_;
        }
        if (message == melodeck::WM_SHOWWINDOW && wParam != 0) {
            system_.PostMessage(system_.FindWindow(u"MelodeckTest"), shown_, 0, 0);
        }
        if (message == melodeck::WM_TIMER) {
            system_.PostQuitMessage(2);  // nobody closed us in time
            return 0;
        }
        if (message == melodeck::WM_DESTROY) {
            system_.PostQuitMessage(0);
            return 0;
        }
        return system_.DefWindowProc(window, message, wParam, lParam);
    }

  private:
    melodeck::WindowSystem& system_;
    uint32_t ping_ = 0;
    uint32_t pong_ = 0;
    uint32_t shown_ = 0;
    int unexpected_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: window_peer RUNTIME_FOLDER\n";
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::error_code ec;
    if (argc != 2 || !std::filesystem::is_directory(argv[1], ec)) {
        std::fputs(kUsage, stderr);
        return 3;
    }
    melodeck::WindowSystemOptions options;
    options.display = melodeck::DisplayKind::Headless;
    options.runtimeDir = argv[1];
    melodeck::WindowSystem system(options);
    std::string error;
    if (!system.Start(&error)) {
        std::fprintf(stderr, "window_peer: %s\n", error.c_str());
        return 4;
    }
    Peer peer(system);
    melodeck::WindowCreateInfo info;
    info.className = u"MelodeckPeer";
    info.procedure = &peer;  // hidden until the test shows it
    melodeck::WindowHandle window = system.CreateWindow(info);
    system.SetTimer(window, 1, 20000);
    return system.RunMessageLoop();
}
