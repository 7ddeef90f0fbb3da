#pragma once
// The spellings of one value list's values that records hold in more than one spelling
// equal ignoring case ("Blue Album", "BLUE ALBUM"). The list keeps one spelling of such
// a value; records keep their own, so a lookup by the listed spelling asks for each.
//
// Threads: no lock of its own; the owning SongTable's lock guards it.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace melodeck {

class ValueSpellings {
  public:
    // `listed` is the list's entry that `other` equals ignoring case.
    void Note(std::u16string_view listed, std::u16string_view other);
    // Every spelling noted for the value (in the order they came), or null when it was
    // met in one spelling only.
    const std::vector<std::u16string>* Of(std::u16string_view value) const;
    void Clear() { byFolded_.clear(); }

    template <typename Visit>  // Visit(const std::vector<std::u16string>& spellings)
    void ForEach(Visit visit) const {
        for (const auto& entry : byFolded_) visit(entry.second);
    }

  private:
    std::unordered_map<std::u16string, std::vector<std::u16string>> byFolded_;
};

}  // namespace melodeck
