/*
 * Maps roots to their names and back through one table, and reduces key paths to the single form
 * used to look keys up in a hive. NormalizeKeyPath tests units with IsWritableUnit and sets its
 * output only on success.
 */
#include "platform/registry/RegPath.h"

#include "platform/text/Text.h"

namespace melodeck {

namespace {

struct RootNames {
    RegRoot root;
    std::u16string_view longName;
    std::u16string_view shortName;
};

// A new root also needs kRegRootCount raised, since HiveStore indexes a bitset of that size by the
// enum value.
constexpr RootNames kRoots[] = {
    {RegRoot::LocalMachine, u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {RegRoot::CurrentUser, u"HKEY_CURRENT_USER", u"HKCU"},
    {RegRoot::ClassesRoot, u"HKEY_CLASSES_ROOT", u"HKCR"},
};

bool IsWritableUnit(std::u16string_view s, std::size_t i) {
    char16_t c = s[i];
    if (c < 0x20) return false;
    // Each half of a surrogate pair looks for its partner: D83D DE00 passes at both units, D83D
    // alone fails.
    if (c >= 0xD800 && c <= 0xDBFF)
        return i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF) return i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF;
    return true;
}

}  // namespace

std::u16string_view RegRootName(RegRoot root) {
    for (const auto& r : kRoots) {
        if (r.root == root) return r.longName;
    }
    return {};
}

bool ParseRegRoot(std::u16string_view name, RegRoot* out) {
    for (const auto& r : kRoots) {
        if (text::EqualsNoCase(name, r.longName) || text::EqualsNoCase(name, r.shortName)) {
            *out = r.root;
            return true;
        }
    }
    return false;
}

bool NormalizeKeyPath(std::u16string_view key, std::u16string* out) {
    std::u16string path;
    path.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == u'\\') {
            // A backslash is kept only after a name, so leading and doubled ones vanish and at
            // most one trailing one is left to pop below. A lone backslash gives an empty path,
            // which is valid.
            if (!path.empty() && path.back() != u'\\') path.push_back(u'\\');
            continue;
        }
        if (!IsWritableUnit(key, i)) return false;
        path.push_back(key[i]);
    }
    if (!path.empty() && path.back() == u'\\') path.pop_back();
    *out = std::move(path);
    return true;
}

}  // namespace melodeck
