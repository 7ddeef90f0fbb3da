/*
 * Lets a test drive the window system step by step and look at what came of it. The fixture starts
 * the system in a temporary folder, and its helpers create windows whose procedure logs each
 * message before answering it. A test injects input or posts messages, pumps the queue, then reads
 * the log or compares captured pixels with the fill colour. Timers depend on the manual clock, so
 * a test has to advance it before they fire.
 */
#pragma once
// A headless window system on a manual clock, and a window procedure that records
// what it gets and paints itself in one colour.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModalWatchdog.h"
#include "TempDir.h"
#include "platform/clock/Clock.h"
#include "platform/window/WindowSystem.h"

namespace melodeck::test {

class Recorder : public WindowProcedure {
  public:
    explicit Recorder(WindowSystem& system, Colour colour = 0xFFFFFF)
        : system_(system), colour_(colour) {}

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        // Logged before the hook and the default handling, so swallowed messages count too, and
        // messages sent during handling come after the one that caused them.
        log.push_back({window, message, wParam, lParam, 0});
        if (onMessage) {
            intptr_t result = 0;
            if (onMessage(message, wParam, lParam, &result)) return result;
        }
        if (message == WM_PAINT) {
            PaintContext paint(system_, window);
            // Keeps the part to be updated, in client coordinates, for tests that check how much
            // was repainted.
            paintRects.push_back(paint.rect());
            paint.canvas().Fill(system_.GetClientRect(window), colour_);
            return 0;
        }
        return system_.DefWindowProc(window, message, wParam, lParam);
    }

    int Count(uint32_t message) const {
        int n = 0;
        for (const Message& m : log) n += m.message == message ? 1 : 0;
        return n;
    }
    std::vector<Message> Of(uint32_t message) const {
        std::vector<Message> out;
        for (const Message& m : log) {
            if (m.message == message) out.push_back(m);
        }
        return out;
    }

    std::vector<Message> log;
    std::vector<Rect> paintRects;
    // Return true with *result to handle a message before the default behaviour.
    std::function<bool(uint32_t, uintptr_t, intptr_t, intptr_t*)> onMessage;

  private:
    WindowSystem& system_;
    Colour colour_;
};

class WindowTest : public ::testing::Test {
  protected:
    WindowTest() : system_(Options()) {}
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(system_.Start(&error)) << error;
    }

    WindowSystemOptions Options() {
        WindowSystemOptions o;
        o.display = DisplayKind::Headless;
        o.clock = &clock_;
        o.crossProcess = false;
        o.runtimeDir = dir_.str();
        return o;
    }

    WindowHandle TopLevel(Recorder& proc, const char16_t* cls = u"Test", bool visible = true) {
        WindowCreateInfo info;
        info.className = cls;
        info.style = visible ? WS_VISIBLE : 0;
        info.procedure = &proc;
        return system_.CreateWindow(info);
    }
    // The rectangle is in the parent's coordinates with exclusive right and bottom edges: {10, 20,
    // 30, 40} gives a child of 20 by 20.
    WindowHandle Child(Recorder& proc, WindowHandle parent, Rect r, uint32_t id = 1) {
        WindowCreateInfo info;
        info.className = u"child";
        info.style = WS_CHILD | WS_VISIBLE;
        info.x = r.left;
        info.y = r.top;
        info.width = r.Width();
        info.height = r.Height();
        info.parent = parent;
        info.id = id;
        info.procedure = &proc;
        return system_.CreateWindow(info);
    }

    // The order of these members matters: Options() takes the folder's path and the clock's
    // address while system_ is being built, so both must exist before it, and they are destroyed
    // after it.
    TempDir dir_;
    ManualClock clock_;
    WindowSystem system_;
    // The modal loops the tests drive end within it, or the test fails fast.
    ModalWatchdog watchdog_{system_};
};

}  // namespace melodeck::test
