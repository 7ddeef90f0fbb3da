#pragma once
// Message boxes raised while the program is in the background wait here until it comes
// to the foreground; the same message is never queued twice.
//
// Threads: the UI thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/WindowSystem.h"

namespace melodeck {

class PendingMessages {
  public:
    // Shows one box (text, caption, style) owned by the window; the default is the
    // toolkit's message box.
    using Show = std::function<void(WindowHandle owner, const std::u16string& text,
                                    const std::u16string& caption, uint32_t style)>;

    explicit PendingMessages(WindowSystem& system, Show show = {});

    // False for a null window.
    bool SetOwner(WindowHandle owner);
    // False when there is no owner, the text is empty, or the same entry is queued.
    bool Queue(const std::u16string& text, const std::u16string& caption, uint32_t style);
    // Shows every entry in queue order and empties the queue; nothing while a flush runs
    // or while the owner is not the foreground window.
    void Flush();
    std::size_t Count() const { return entries_.size(); }

  private:
    struct Entry {
        std::u16string text;
        std::u16string caption;
        uint32_t style;
        bool operator==(const Entry&) const = default;
    };
    WindowSystem& system_;
    Show show_;
    WindowHandle owner_ = 0;
    std::vector<Entry> entries_;
    bool flushing_ = false;
};

}  // namespace melodeck
