/*
 * Holds a registry tree as a flat map from folded key path to key, so a subtree is found by path
 * prefix rather than by following links. Lookups fold their argument first, and each key pairs a
 * vector of values with an index from folded name to position. CopyTree goes through Create and
 * SetValue, so copies obey the same limits, and OverlayVolatile combines Remove and CopyTree. Map
 * nodes do not move, so a key pointer stays good until that key is removed.
 */
#include "platform/registry/Hive.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck {

// Counts backslashes, so a\b\c gives 3; the empty root path needs its own case, or it would count
// as one name.
std::size_t KeyDepth(std::u16string_view path) {
    return path.empty() ? 0
                        : 1 + static_cast<std::size_t>(std::count(path.begin(), path.end(), u'\\'));
}

const RegValue* HiveKey::FindValue(std::u16string_view name) const {
    auto it = index_.find(text::FoldCase(name));
    return it == index_.end() ? nullptr : &values_[it->second].value;
}

bool HiveKey::SetValue(std::u16string_view name, const RegValue& value, bool* full) {
    if (full) *full = false;
    std::u16string folded = text::FoldCase(name);
    // A known name keeps its position and first spelling; only type and data are replaced. This
    // comes before the limit check, so a full key still accepts updates.
    if (auto it = index_.find(folded); it != index_.end()) {
        RegValue& stored = values_[it->second].value;
        if (stored == value) return false;
        stored = value;
        return true;
    }
    if (values_.size() >= kMaxValuesPerKey) {
        if (full) *full = true;
        return false;
    }
    index_.emplace(std::move(folded), values_.size());
    values_.push_back({std::u16string(name), value});
    return true;
}

bool HiveKey::DeleteValue(std::u16string_view name) {
    auto it = index_.find(text::FoldCase(name));
    if (it == index_.end()) return false;
    const std::size_t position = it->second;
    index_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    // Positions past the gap move down by one: with values 0, 1 and 2, deleting 1 leaves the old 2
    // at 1.
    for (auto& [folded, at] : index_) {
        if (at > position) --at;
    }
    return true;
}

Hive::Hive() {
    // Create returns this entry for the empty path, and Remove refuses to take it away.
    keys_.emplace(std::u16string(), HiveKey{});
}

const HiveKey* Hive::Find(std::u16string_view path) const {
    auto it = keys_.find(text::FoldCase(path));
    return it == keys_.end() ? nullptr : &it->second;
}

HiveKey* Hive::Find(std::u16string_view path) {
    auto it = keys_.find(text::FoldCase(path));
    return it == keys_.end() ? nullptr : &it->second;
}

HiveKey* Hive::Create(std::u16string_view path, bool* created) {
    if (created) *created = false;
    if (KeyDepth(path) > kMaxKeyDepth) return nullptr;
    const std::u16string folded = text::FoldCase(path);
    if (auto it = keys_.find(folded); it != keys_.end()) return &it->second;
    // Where each name ends, in the path and in its folded form: folding never makes or
    // takes a backslash, so the n-th backslash of one is the n-th of the other.
    std::vector<std::size_t> ends, foldedEnds;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'\\') ends.push_back(i);
    }
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (folded[i] == u'\\') foldedEnds.push_back(i);
    }
    ends.push_back(path.size());
    foldedEnds.push_back(folded.size());
    if (ends.size() != foldedEnds.size()) return nullptr;  // cannot happen; keeps it safe
    // Parents usually exist (a file lists them first): look for the deepest one from
    // below, so a deep key costs two lookups, not one per level.
    const std::u16string_view all(folded);
    // For a\b\c with only a present, level starts at 2, drops to 1 because a\b is missing, and
    // stops there because a exists; the loop below then adds a\b and a\b\c.
    std::size_t level = ends.size() - 1;
    while (level > 0 && !keys_.contains(all.substr(0, foldedEnds[level - 1]))) --level;
    HiveKey* key = nullptr;
    for (; level < ends.size(); ++level) {
        auto [it, inserted] = keys_.try_emplace(folded.substr(0, foldedEnds[level]));
        if (inserted) it->second.path = std::u16string(path.substr(0, ends[level]));
        key = &it->second;
    }
    if (created) *created = true;
    return key;
}

bool Hive::Remove(std::u16string_view path) {
    if (path.empty()) return false;
    std::u16string folded = text::FoldCase(path);
    auto it = keys_.find(folded);
    if (it == keys_.end()) return false;
    // The descendants go next; the backslash that ends their prefix keeps a sibling such as ab
    // when a is removed.
    keys_.erase(it);
    // Keys sharing a prefix are contiguous in the ordered map.
    std::u16string prefix = folded + u'\\';
    for (auto j = keys_.lower_bound(prefix); j != keys_.end() && j->first.starts_with(prefix);) {
        j = keys_.erase(j);
    }
    return true;
}

bool Hive::InVolatileKey(std::u16string_view path) const {
    const std::u16string folded = text::FoldCase(path);
    const std::u16string_view all(folded);
    // Tries the path itself and then each shorter one, so the path need not exist for a volatile
    // ancestor to count.
    for (std::size_t end = all.size(); end > 0;) {
        auto it = keys_.find(all.substr(0, end));
        if (it != keys_.end() && it->second.isVolatile) return true;
        const std::size_t slash = all.rfind(u'\\', end - 1);
        end = slash == std::u16string_view::npos ? 0 : slash;
    }
    return false;
}

bool Hive::CopyTree(const Hive& from, std::u16string_view path) {
    const std::u16string folded = text::FoldCase(path);
    const std::u16string prefix = folded + u'\\';
    for (auto it = from.keys_.lower_bound(folded); it != from.keys_.end(); ++it) {
        if (it->first != folded && !it->first.starts_with(prefix)) break;
        // Only the path and the values carry over; the volatile mark does not, so OverlayVolatile
        // sets it itself.
        HiveKey* copy = Create(it->second.path);
        if (!copy) return false;
        for (const auto& v : it->second.values()) copy->SetValue(v.name, v.value);
    }
    return true;
}

void Hive::OverlayVolatile(const Hive& runtime) {
    for (const auto& [folded, key] : runtime.keys_) {
        if (!key.isVolatile || key.path.empty()) continue;
        // CopyTree only adds and replaces, so without this removal old values and subkeys would
        // mix with the runtime ones.
        Remove(key.path);
        CopyTree(runtime, key.path);
        if (HiveKey* copy = Find(key.path)) copy->isVolatile = true;
    }
}

std::vector<std::u16string> Hive::Subkeys(std::u16string_view path) const {
    std::vector<std::u16string> names;
    std::u16string prefix = path.empty() ? std::u16string() : text::FoldCase(path) + u'\\';
    for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
        if (!it->first.starts_with(prefix)) break;
        if (it->first.size() == prefix.size()) continue;  // the root key itself
        if (it->first.find(u'\\', prefix.size()) != std::u16string::npos) continue;
        names.push_back(it->second.path.substr(prefix.size()));
    }
    return names;
}

}  // namespace melodeck
