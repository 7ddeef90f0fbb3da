/*
 * Gives typed reads and writes on one registry key. No handle is kept: each registry call passes
 * root and path again, and open_ only records whether the existence check or the creation has
 * succeeded. That state also locks the path until Close.
 */
#include "settings/RegistryKey.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

RegistryKey::RegistryKey(Registry& registry, RegRoot root, std::u16string_view path)
    : registry_(registry), root_(root), path_(path) {}

RegistryKey::~RegistryKey() {
    Close();
}

bool RegistryKey::SetPath(RegRoot root, std::u16string_view path) {
    if (IsOpen()) return false;
    root_ = root;
    path_ = path;
    return true;
}

bool RegistryKey::OpenForRead() {
    // Write access serves reads too.
    if (IsOpen()) return true;
    // A failure leaves open_ at None, so the next read checks again and finds a key created
    // meanwhile. The empty path is a root and needs no check.
    if (!path_.empty() && !registry_.KeyExists(root_, path_)) return false;
    open_ = Access::Read;
    return true;
}

uint32_t RegistryKey::ReadDword(std::u16string_view name, uint32_t defaultValue) {
    if (!OpenForRead()) return defaultValue;
    uint32_t value = defaultValue;
    return registry_.QueryDword(root_, path_, name, &value) ? value : defaultValue;
}

const std::u16string& RegistryKey::ReadString(std::u16string_view name,
                                              std::u16string_view defaultValue) {
    std::u16string value;
    RegValue raw;
    // Only REG_SZ counts as a string here; the 520-byte buffer takes 259 units and the
    // terminator.
    if (OpenForRead() && registry_.QueryValue(root_, path_, name, &raw) && raw.type == REG_SZ &&
        raw.GetString(&value) && value.size() <= text::kMaxText) {
        // The length limit was tested on the whole value, before this cut at the first zero unit;
        // without a zero, find gives npos and the whole text is kept.
        buffer_ = value.substr(0, value.find(u'\0'));
    } else {
        buffer_ = text::Cut(defaultValue);
    }
    return buffer_;
}

bool RegistryKey::Create() {
    // A key open only for reading does not stop here: it goes through CreateKey and is raised to
    // write access.
    if (open_ == Access::Write) return true;
    if (!path_.empty() && !registry_.CreateKey(root_, path_)) return false;
    open_ = Access::Write;
    return true;
}

bool RegistryKey::WriteDword(std::u16string_view name, uint32_t value) {
    return Create() && registry_.SetDword(root_, path_, name, value);
}

bool RegistryKey::WriteString(std::u16string_view name, std::u16string_view value) {
    return Create() && registry_.SetString(root_, path_, name, value);
}

void RegistryKey::Close() {
    open_ = Access::None;
}

}  // namespace melodeck
