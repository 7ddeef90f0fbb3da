#pragma once
// The texts of the language module's string ids, handed out in four rotating buffers of
// 130 units (at most 129 and a terminator): a returned text stays valid until three
// further calls have been made. Before a module is set, and for an id the module does
// not have, the text is empty.
//
// Threads: the UI thread only (every screen takes its texts from here).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace melodeck {

class LanguageModule;

class StringTable {
  public:
    static constexpr std::size_t kBuffers = 4;
    static constexpr std::size_t kBufferUnits = 130;

    // Nonzero when the module was accepted (it is not null).
    int SetModule(const LanguageModule* module);
    const LanguageModule* module() const { return module_; }

    // A view of the buffer that now holds the text of `id` (zero-terminated there).
    std::u16string_view Text(uint32_t id);

  private:
    const LanguageModule* module_ = nullptr;
    std::array<std::array<char16_t, kBufferUnits>, kBuffers> buffers_{};
    std::size_t next_ = 0;
};

}  // namespace melodeck
