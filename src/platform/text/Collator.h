#pragma once
// The user's alphabet: the collation of a locale (ICU), with numbers compared as numbers
// ("Song 2" before "Song 10") and letter case left out of the order (texts that differ
// only in case, or in other variants finer than accents, get the same key; callers
// order those by a tie-break of their own). Accents order after the letters: "Ödön"
// sorts beside "Oscar" in German and after "Zoë" in Swedish.
//
// Sort keys are byte strings whose plain byte order (std::string_view::compare) is the
// collation order, so a list computes each text's key once and compares bytes.
//
// A collator that cannot be opened (no collation data) keys texts by their simple case
// folding, the order ignoring case.
//
// Threads: one thread at a time per object; give each thread a collator of its own.
#include <string>
#include <string_view>

struct UCollator;

namespace melodeck::text {

class Collator {
  public:
    // `locale` as the environment names it ("de_DE.UTF-8", "sv", "ja_JP"); "", "C" and
    // "POSIX" give the root order.
    explicit Collator(std::string_view locale);
    ~Collator();
    Collator(Collator&& other) noexcept;
    Collator& operator=(Collator&& other) noexcept;
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    bool IsOpen() const { return collator_ != nullptr; }
    // The locale whose rules ICU applies ("root" for the root order); "" when not open.
    std::string RulesLocale() const;

    // Appends the key of `s` to `out` (no terminator).
    void AppendSortKey(std::u16string_view s, std::string* out) const;
    std::string SortKey(std::u16string_view s) const;

  private:
    UCollator* collator_ = nullptr;
};

// The locale lists are collated in: LC_ALL, LC_COLLATE or LANG, the first that is set
// and not empty ("" when none is).
std::string CollationLocaleFromEnvironment();

}  // namespace melodeck::text
