#pragma once
// The keys and values of one root, in memory. Keys are stored by their case-folded
// path, so lookups ignore case while each key keeps the spelling it was created with.
// The root key (path "") always exists.
//
// Threads: a plain value type; callers share a Hive only as const or under their lock.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace melodeck {

struct HiveKey {
    std::u16string path;                // normalized, as spelled when created; "" for the root key
    std::vector<RegNamedValue> values;  // in creation order

    const RegValue* FindValue(std::u16string_view name) const;
    // Returns true when the stored value changed (a new value or other type/data).
    bool SetValue(std::u16string_view name, const RegValue& value);
    bool DeleteValue(std::u16string_view name);
};

class Hive {
  public:
    Hive();

    // `path` is a normalized key path (see NormalizeKeyPath).
    const HiveKey* Find(std::u16string_view path) const;
    HiveKey* Find(std::u16string_view path);
    // Creates the key and its missing parents; *created tells whether anything was new.
    HiveKey* Create(std::u16string_view path, bool* created = nullptr);
    // Removes the key with all its subkeys; false for a missing key or the root.
    bool Remove(std::u16string_view path);
    // Names (last path element) of the direct subkeys, ordered ignoring case.
    std::vector<std::u16string> Subkeys(std::u16string_view path) const;

    // Every key ordered by folded path, so that a parent comes before its children.
    const std::map<std::u16string, HiveKey>& keys() const { return keys_; }

  private:
    std::map<std::u16string, HiveKey> keys_;  // folded path -> key
};

}  // namespace melodeck
