#pragma once
// The keys and values of one root, in memory. Keys are stored by their case-folded
// path, so lookups ignore case while each key keeps the spelling it was created with.
// The root key (path "") always exists. Finding a key or a value costs the length of
// its name (and a logarithm of the key count), so reading a hive is linear in its size.
//
// Limits (stated in HiveFile.h, the file format): a key path has at most kMaxKeyDepth
// names, a key holds at most kMaxValuesPerKey values and a value at most kMaxValueBytes
// of data. Create and SetValue refuse to go beyond them.
//
// Threads: a plain value type; callers share a Hive only as const or under their lock.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry/Registry.h"

namespace melodeck {

inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr std::size_t kMaxValuesPerKey = 16384;
// A value's data (a text of 32,767 units and its terminator), and a whole hive file.
// Larger ones are refused: every reader of the registry would pay for them.
inline constexpr std::size_t kMaxValueBytes = 64 * 1024;
inline constexpr std::size_t kMaxHiveFileBytes = 8 * 1024 * 1024;

class HiveKey {
  public:
    std::u16string path;  // normalized, as spelled when created; "" for the root key
    // Created volatile: the key and its subkeys live in the runtime folder's hive.
    bool isVolatile = false;

    // In creation order.
    const std::vector<RegNamedValue>& values() const { return values_; }
    const RegValue* FindValue(std::u16string_view name) const;
    // Returns true when the stored value changed (a new value or other type/data);
    // false also for a new value in a key that holds kMaxValuesPerKey values (*full is
    // set then).
    bool SetValue(std::u16string_view name, const RegValue& value, bool* full = nullptr);
    bool DeleteValue(std::u16string_view name);

  private:
    std::vector<RegNamedValue> values_;
    std::unordered_map<std::u16string, std::size_t> index_;  // folded name -> position
};

class Hive {
  public:
    Hive();

    // `path` is a normalized key path (see NormalizeKeyPath).
    const HiveKey* Find(std::u16string_view path) const;
    HiveKey* Find(std::u16string_view path);
    // Creates the key and its missing parents; *created tells whether anything was new.
    // Null for a path of more than kMaxKeyDepth names.
    HiveKey* Create(std::u16string_view path, bool* created = nullptr);
    // Removes the key with all its subkeys; false for a missing key or the root.
    bool Remove(std::u16string_view path);
    // Names (last path element) of the direct subkeys, ordered ignoring case.
    std::vector<std::u16string> Subkeys(std::u16string_view path) const;
    // Whether `path` is a volatile key or lies below one.
    bool InVolatileKey(std::u16string_view path) const;
    // Copies the key at `path` with its subkeys and values from `from` (values of the
    // same name are replaced). False for a key deeper than the limit.
    bool CopyTree(const Hive& from, std::u16string_view path);
    // Puts the volatile keys of `runtime` in place of whatever this hive holds at their
    // paths: the view of one root that readers get.
    void OverlayVolatile(const Hive& runtime);

    // Every key ordered by folded path, so that a parent comes before its children.
    using KeyMap = std::map<std::u16string, HiveKey, std::less<>>;
    const KeyMap& keys() const { return keys_; }

  private:
    KeyMap keys_;  // folded path -> key
};

// The number of names in a normalized key path ("" has none).
std::size_t KeyDepth(std::u16string_view path);

}  // namespace melodeck
