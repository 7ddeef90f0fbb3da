/*
 * Holds message boxes back until their owner window is in the foreground, then shows them one by
 * one. SetOwner has to succeed first, since Queue refuses entries and Flush does nothing without
 * an owner. Nothing here watches the foreground, so the caller flushes on activation.
 */
#include "shell/PendingMessages.h"

#include <algorithm>
#include <utility>

#include "platform/window/Dialogs.h"

namespace melodeck {

PendingMessages::PendingMessages(WindowSystem& system, Show show)
    : system_(system), show_(std::move(show)) {
    if (!show_) {
        show_ = [this](WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption,
                       uint32_t style) { MessageBox(system_, owner, text, caption, style); };
    }
}

bool PendingMessages::SetOwner(WindowHandle owner) {
    if (!owner) return false;
    owner_ = owner;
    return true;
}

bool PendingMessages::Queue(const std::u16string& text, const std::u16string& caption,
                            uint32_t style) {
    if (!owner_ || text.empty()) return false;
    Entry entry{text, caption, style};
    // Text, caption and style must all match; the same text under another caption is a new entry.
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return false;
    entries_.push_back(std::move(entry));
    return true;
}

void PendingMessages::Flush() {
    if (flushing_ || !owner_ || system_.GetForegroundWindow() != owner_) return;
    flushing_ = true;
    // A box pumps messages, and a message may queue further entries meanwhile.
    while (!entries_.empty()) {
        // Moved out before showing, because a push_back during the box could invalidate a
        // reference into the vector.
        Entry entry = std::move(entries_.front());
        entries_.erase(entries_.begin());
        show_(owner_, entry.text, entry.caption, entry.style);
    }
    flushing_ = false;
}

}  // namespace melodeck
