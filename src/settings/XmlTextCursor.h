#pragma once
// The decoded text of one XML parse with a read position and one saved position (the
// mark) that the parser can return to. Reading at or past the end yields character 0 and
// still advances, so that stepping back after reading the end returns exactly to it.
//
// Threads: lives only during one parse on one thread.
#include <cstddef>
#include <string>
#include <utility>

namespace melodeck {

class XmlTextCursor {
  public:
    explicit XmlTextCursor(std::u16string text) : text_(std::move(text)) {}

    std::size_t length() const { return text_.size(); }
    std::size_t position() const { return pos_; }

    // The character at the position, then the position moves on; 0 at the end.
    char16_t Next() {
        char16_t c = pos_ < text_.size() ? text_[pos_] : u'\0';
        ++pos_;
        return c;
    }
    void Back() {
        if (pos_ > 0) --pos_;
    }
    void SetMark() { mark_ = pos_; }
    void ReturnToMark() { pos_ = mark_; }

  private:
    std::u16string text_;
    std::size_t pos_ = 0;
    std::size_t mark_ = 0;
};

}  // namespace melodeck
