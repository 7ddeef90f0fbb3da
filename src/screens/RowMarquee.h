#pragma once
// The marquee of the browser's selected row when its text does not fit: the text is
// doubled with five blanks after each copy; a second after the first step it starts to
// move 16 pixels a step, wrapping at the width of one copy with its blanks.
//
// Threads: Restart and Clear on the UI thread, Step on the panel's worker, the getters
// on either (the painter). mutex_ guards every field.
#include <cstdint>
#include <mutex>
#include <string>

namespace melodeck {

class RowMarquee {
  public:
    static constexpr int kStepPixels = 16;
    static constexpr uint32_t kStartDelayMs = 1001;

    // `wrapWidth`: the width of the text with its five blanks.
    void Restart(int row, std::u16string text, int wrapWidth);
    void Clear();
    // One worker step at `now`; true when the row must be redrawn.
    bool Step(uint32_t now);

    int Row() const;
    int Offset() const;
    std::u16string Text() const;

  private:
    mutable std::mutex mutex_;
    int row_ = -1;
    int offset_ = 0;
    int wrap_ = 0;
    int phase_ = 0;  // 0 nothing noted yet, 1 tick noted, 2 scrolling
    uint32_t noted_ = 0;
    std::u16string text_;
};

}  // namespace melodeck
