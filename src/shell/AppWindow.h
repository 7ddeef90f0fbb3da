#pragma once
// The program's small window framework: one top-level window object per process whose
// window procedure dispatches each message to a virtual handler. A handler returns
// nonzero when it handled the message; the dispatcher then answers 0, otherwise the
// window system's default procedure runs.
//
// Threads: the UI thread (the one that owns the WindowSystem) for everything.
#include <cstdint>
#include <string>

#include "platform/window/WindowSystem.h"

namespace melodeck {

// What the entry point tells the window framework about its window.
struct WindowInitBlock {
    std::u16string className;  // at most 259 units
    std::u16string title;      // at most 259 units
    uint32_t iconId = 0;
    uint32_t acceleratorId = 0;
    uint32_t menuId = 0;
    uint32_t style = WS_VISIBLE;
};

class AppWindow : public WindowProcedure {
  public:
    AppWindow(WindowSystem& system, const WindowInitBlock& init);
    ~AppWindow() override;
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Creates the window and shows it with `showCommand`; false when it could not be
    // created. The caller runs the message loop (the entry point, or a test pumping).
    bool Create(int showCommand);

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

    WindowHandle Window() const { return window_; }
    WindowSystem& System() const { return system_; }
    const WindowInitBlock& InitBlock() const { return init_; }
    bool IsCreated() const { return created_; }

  protected:
    // Nonzero: handled. OnCreate returns nonzero when creation succeeded (a failed
    // create still keeps the window; the handler posts close itself).
    virtual int OnCreate() { return 1; }
    virtual int OnDestroy() { return 0; }
    virtual int OnSize(uint32_t /*type*/, int /*width*/, int /*height*/) { return 0; }
    virtual int OnCommand(uint32_t /*id*/, uint32_t /*code*/, intptr_t /*sender*/) { return 0; }
    virtual int OnKeyDown(uint32_t /*key*/, intptr_t /*data*/) { return 0; }
    virtual int OnKeyUp(uint32_t /*key*/, intptr_t /*data*/) { return 0; }
    virtual int OnChar(char16_t /*unit*/) { return 0; }
    virtual int OnPaint(PaintContext& /*paint*/) { return 0; }
    virtual int OnLButtonDown(uintptr_t /*keys*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnLButtonUp(uintptr_t /*keys*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnMouseMove(uintptr_t /*keys*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnTimer(uintptr_t /*id*/) { return 0; }
    // The default hands the hot key back to the focus window.
    virtual int OnHotKey(uint32_t key, uint32_t modifiers, uintptr_t wParam);
    virtual int OnActivate(uint32_t /*state*/, uint32_t /*minimised*/, intptr_t /*other*/) {
        return 0;
    }
    virtual int OnSettingChange() { return 0; }
    virtual int OnHelp() { return 0; }
    virtual int OnClose() { return 0; }

    bool eraseBackground_ = false;

  private:
    WindowSystem& system_;
    WindowInitBlock init_;
    WindowHandle window_ = 0;
    bool created_ = false;
};

}  // namespace melodeck
