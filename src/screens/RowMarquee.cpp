/*
 * Holds the scroll state of one row; Step takes it from waiting to moving, and Restart sets it
 * back.
 */
#include "screens/RowMarquee.h"

#include "platform/clock/Clock.h"

namespace melodeck {

void RowMarquee::Restart(int row, std::u16string text, int wrapWidth) {
    std::lock_guard lock(mutex_);
    row_ = row;
    text_ = std::move(text);
    wrap_ = wrapWidth;
    offset_ = 0;
    phase_ = 0;
}

void RowMarquee::Clear() {
    // Restart locks mutex_ itself, so locking here too would deadlock. Row -1 makes Step idle.
    Restart(-1, {}, 0);
}

bool RowMarquee::Step(uint32_t now) {
    std::lock_guard lock(mutex_);
    if (row_ < 0 || wrap_ <= 0) return false;
    if (phase_ == 0) {
        noted_ = now;
        phase_ = 1;
        return false;
    }
    if (phase_ == 1) {
        if (Elapsed(noted_, now) < kStartDelayMs) return false;
        phase_ = 2;
    }
    // With a wrap width of 100, offset 96 goes to 112 % 100 = 12, so the motion has no jump.
    offset_ = (offset_ + kStepPixels) % wrap_;
    return true;
}

int RowMarquee::Row() const {
    std::lock_guard lock(mutex_);
    return row_;
}

int RowMarquee::Offset() const {
    std::lock_guard lock(mutex_);
    return offset_;
}

std::u16string RowMarquee::Text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

}  // namespace melodeck
