#include "platform/registry/Hive.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck {

const RegValue* HiveKey::FindValue(std::u16string_view name) const {
    for (const auto& v : values) {
        if (text::EqualsNoCase(v.name, name)) return &v.value;
    }
    return nullptr;
}

bool HiveKey::SetValue(std::u16string_view name, const RegValue& value) {
    for (auto& v : values) {
        if (text::EqualsNoCase(v.name, name)) {
            if (v.value == value) return false;
            v.value = value;
            return true;
        }
    }
    values.push_back({std::u16string(name), value});
    return true;
}

bool HiveKey::DeleteValue(std::u16string_view name) {
    auto it = std::find_if(values.begin(), values.end(), [&](const RegNamedValue& v) {
        return text::EqualsNoCase(v.name, name);
    });
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

Hive::Hive() {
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
    HiveKey* key = &keys_.begin()->second;  // the root key sorts first
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find(u'\\', pos);
        if (end == std::u16string_view::npos) end = path.size();
        std::u16string_view prefix = path.substr(0, end);
        auto [it, inserted] = keys_.try_emplace(text::FoldCase(prefix));
        if (inserted) {
            it->second.path = std::u16string(prefix);
            if (created) *created = true;
        }
        key = &it->second;
        pos = end + 1;
    }
    return key;
}

bool Hive::Remove(std::u16string_view path) {
    if (path.empty()) return false;
    std::u16string folded = text::FoldCase(path);
    auto it = keys_.find(folded);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    // Keys sharing a prefix are contiguous in the ordered map.
    std::u16string prefix = folded + u'\\';
    for (auto j = keys_.lower_bound(prefix); j != keys_.end() && j->first.starts_with(prefix);) {
        j = keys_.erase(j);
    }
    return true;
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
