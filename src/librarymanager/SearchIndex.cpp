/*
 * Stores the lists' texts in compact buffers and finds the entries that contain a query. Build
 * fills the groups, and Find then scans a whole group or only the matches of an earlier, shorter
 * query kept in `steps_`.
 */
#include "librarymanager/SearchIndex.h"

#include "containers/KeyedList.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Earlier results kept while typing on; the first few letters narrow the most.
constexpr std::size_t kMaxSteps = 32;

}  // namespace

void SearchIndex::Texts::Add(std::u16string_view text) {
    // The leading 0 lets neighbouring offsets bound each text: "ab" and "cde" give offsets 0, 2,
    // 5, so text 1 is the 3 units from 2.
    if (starts_.empty()) starts_.push_back(0);
    buffer_.append(text);
    starts_.push_back(static_cast<uint32_t>(buffer_.size()));
}

void SearchIndex::Texts::Clear() {
    buffer_.clear();
    starts_.clear();
}

std::u16string_view SearchIndex::Texts::At(uint32_t i) const {
    // A number out of range gives an empty text, as does any value of a group filled without
    // values.
    if (i + 1 >= starts_.size()) return {};
    return std::u16string_view(buffer_).substr(starts_[i], starts_[i + 1] - starts_[i]);
}

void SearchIndex::Fill(GroupTexts& group, const KeyedList& list, bool values) {
    for (const KeyedEntry& e : list.Snapshot()) {
        // Key, value and folded text are added together, so one entry number serves all three.
        group.keys.Add(e.key);
        if (values) group.values.Add(e.value.value_or(u""));
        group.folded.Add(text::FoldForMatching(e.key));
    }
}

void SearchIndex::Build(const KeyedList& artists, const KeyedList& albums, const KeyedList& songs) {
    // Also drops the stored results, whose entry numbers belong to the old lists.
    Clear();
    Fill(groups_[SEARCH_ARTISTS], artists, false);
    Fill(groups_[SEARCH_ALBUMS], albums, false);
    Fill(groups_[SEARCH_SONGS], songs, true);
}

void SearchIndex::Clear() {
    for (GroupTexts& group : groups_) {
        group.keys.Clear();
        group.values.Clear();
        group.folded.Clear();
    }
    steps_.clear();
}

const SearchIndex::Matches& SearchIndex::Find(std::u16string_view query) {
    if (text::Trim(query).empty()) {
        steps_.clear();
        return none_;
    }
    std::u16string folded = text::FoldForMatching(query);
    // Back to the nearest earlier query that this one contains: only its entries can hold
    // this one.
    while (!steps_.empty() && folded.find(steps_.back().query) == std::u16string::npos) {
        steps_.pop_back();
    }
    if (!steps_.empty() && steps_.back().query == folded) return steps_.back().matches;
    Step step;
    // After "a" and "ab", "abc" is tested only against the matches of "ab"; "b" contains neither,
    // so every entry is scanned.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const Texts& texts = groups_[g].folded;
        std::vector<uint32_t>& out = step.matches[g];
        auto test = [&](uint32_t i) {
            if (texts.At(i).find(folded) != std::u16string_view::npos) out.push_back(i);
        };
        if (steps_.empty()) {
            const auto count = static_cast<uint32_t>(texts.Count());
            for (uint32_t i = 0; i < count; ++i) test(i);
        } else {
            for (uint32_t i : steps_.back().matches[g]) test(i);
        }
    }
    step.query = std::move(folded);
    // Dropping the oldest step is harmless, since each step holds its complete matches.
    if (steps_.size() >= kMaxSteps) steps_.erase(steps_.begin());
    steps_.push_back(std::move(step));
    // The reference points into `steps_`, so it holds only until the next Find, Build or Clear.
    return steps_.back().matches;
}

}  // namespace melodeck
