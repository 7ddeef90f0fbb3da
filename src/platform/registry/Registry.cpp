/*
 * Offers the registry's key, value and notification calls on top of HiveStore and
 * RegistryNotifier. Key operations first normalize the path; queries then read the merged hive
 * from the files, with no cache here, while changes hand the store a lambda that runs under the
 * hive's file lock. In such a lambda *changed decides whether the file is rewritten, and a false
 * result drops the change and becomes the result of the store's call. Notifications are checked
 * here and passed on to the notifier.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdio>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/registry/Hive.h"
#include "platform/registry/HiveStore.h"
#include "platform/registry/RegistryNotifier.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

// A missing key and a missing value both give null. The result points into `hive` and must not
// outlive it.
const RegValue* FindValue(const Hive& hive, std::u16string_view path, std::u16string_view name) {
    const HiveKey* key = hive.Find(path);
    return key ? key->FindValue(name) : nullptr;
}

std::string KeyName(RegRoot root, std::u16string_view path) {
    return text::ToUtf8(RegRootName(root)) + "\\" + text::ToUtf8(path);
}

// Reports a key path deeper than a hive holds; false, the operation's result.
bool TooDeep(RegRoot root, std::u16string_view path) {
    // Only the first 80 UTF-16 units of the path are shown; one with this many names would swamp
    // the message.
    diag::Report("melodeck registry: %s has more than %zu names, the most a key path may have",
                 KeyName(root, path.substr(0, std::min<std::size_t>(path.size(), 80))).c_str(),
                 kMaxKeyDepth);
    return false;
}

}  // namespace

// The notifier is given the store, so store_ must be built first; the order of the members in the
// class decides that, not the order of this list.
Registry::Registry()
    : store_(std::make_unique<HiveStore>()),
      notifier_(std::make_unique<RegistryNotifier>(*store_)) {}

// Defined here, where both classes are complete, as unique_ptr needs in order to delete them.
Registry::~Registry() = default;

bool Registry::Configure(const std::string& folder, std::string* error,
                         const std::string& volatileFolder) {
    // Checked before anything changes: when it fails, the store keeps its folders and the open
    // notifications go on with them.
    if (!notifier_->StopIfIdle()) {
        if (error) *error = "registry notifications are open";
        return false;
    }
    // A caller's own folder has no volatile hive unless it names one: the default runtime
    // folder is shared by every process of the user.
    const std::string runtime = !volatileFolder.empty() ? volatileFolder
                                : folder.empty()
                                    ? HiveStore::DefaultVolatileFolder(HiveStore::DefaultFolder())
                                    : std::string();
    return store_->SetFolder(folder, runtime, error);
}

std::string Registry::RegistryFolder() const {
    return store_->Folder();
}

bool Registry::CreateKey(RegRoot root, std::u16string_view key) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    return store_->Modify(root, path, [&](Hive& hive, bool* changed) {
        // A null key means the path is too deep; TooDeep reports it, and its false result keeps
        // the hive from being written.
        return hive.Create(path, changed) != nullptr || TooDeep(root, path);
    });
}

bool Registry::KeyExists(RegRoot root, std::u16string_view key) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    return store_->Read(root).Find(path) != nullptr;
}

bool Registry::QueryValue(RegRoot root, std::u16string_view key, std::u16string_view name,
                          RegValue* out) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    // The hive stays in a local variable because `value` points into it until the copy below is
    // made. When nothing is found, *out is left as it was.
    Hive hive = store_->Read(root);
    const RegValue* value = FindValue(hive, path, name);
    if (!value) return false;
    *out = *value;
    return true;
}

bool Registry::QueryDword(RegRoot root, std::u16string_view key, std::u16string_view name,
                          uint32_t* out) {
    RegValue value;
    // A missing value and one of another type both give false; a caller that must tell them apart
    // needs QueryValue.
    return QueryValue(root, key, name, &value) && value.GetDword(out);
}

bool Registry::QueryString(RegRoot root, std::u16string_view key, std::u16string_view name,
                           std::u16string* out) {
    RegValue value;
    return QueryValue(root, key, name, &value) && value.GetString(out);
}

bool Registry::SetValue(RegRoot root, std::u16string_view key, std::u16string_view name,
                        const RegValue& value) {
    // Ignores the current value and always accepts, so plain writes share the key creation and the
    // limits of UpdateValue.
    return UpdateValue(root, key, name, [&](const RegValue*, RegValue* next) {
        *next = value;
        return true;
    });
}

bool Registry::SetDword(RegRoot root, std::u16string_view key, std::u16string_view name,
                        uint32_t value) {
    return SetValue(root, key, name, RegValue::Dword(value));
}

bool Registry::SetString(RegRoot root, std::u16string_view key, std::u16string_view name,
                         std::u16string_view value) {
    return SetValue(root, key, name, RegValue::String(value));
}

bool Registry::SetBytes(RegRoot root, std::u16string_view key, std::u16string_view name,
                        uint32_t type, std::span<const uint8_t> bytes) {
    return SetValue(root, key, name, RegValue::Bytes(type, bytes));
}

// Reads and writes one value under a single hold of the hive's lock, so two processes that each
// add 1 to a counter do not lose a step. `change` gets null when the value is missing.
bool Registry::UpdateValue(RegRoot root, std::u16string_view key, std::u16string_view name,
                           const ValueChange& change) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    return store_->Modify(root, path, [&](Hive& hive, bool* changed) {
        // Only looked up here, not created, so a declined or oversized change leaves no empty key
        // behind.
        HiveKey* k = hive.Find(path);
        const RegValue* current = k ? k->FindValue(name) : nullptr;
        RegValue next;
        // Declining is not a failure: the call returns true and nothing is written.
        if (!change(current, &next)) return true;
        // A value of exactly the limit passes: 65,536 bytes are written, 65,537 are refused.
        if (next.data.size() > kMaxValueBytes) {
            diag::Report(
                "melodeck registry: %s \"%s\" is not written: its %zu bytes are more "
                "than the %zu KiB a value may hold",
                KeyName(root, path).c_str(), text::ToUtf8(name).c_str(), next.data.size(),
                kMaxValueBytes >> 10);
            return false;
        }
        // `created` makes the file be written for a new key even if SetValue alone were to report
        // no change.
        bool created = false, full = false;
        k = hive.Create(path, &created);
        if (!k) return TooDeep(root, path);
        *changed = k->SetValue(name, next, &full) || created;
        if (full) {
            diag::Report("melodeck registry: %s holds %zu values, the most a key may hold",
                         KeyName(root, path).c_str(), kMaxValuesPerKey);
        }
        // The false result discards the whole change in memory, whatever *changed says.
        return !full;
    });
}

bool Registry::DeleteValue(RegRoot root, std::u16string_view key, std::u16string_view name) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    return store_->Modify(root, path, [&](Hive& hive, bool* changed) {
        HiveKey* k = hive.Find(path);
        *changed = k && k->DeleteValue(name);
        // Deleting a value that is not there returns false and leaves the file untouched.
        return *changed;
    });
}

bool Registry::DeleteKey(RegRoot root, std::u16string_view key) {
    std::u16string path;
    // An empty path is the root itself, which cannot be deleted.
    if (!NormalizeKeyPath(key, &path) || path.empty()) return false;
    // The key, or volatile keys below it, may be in either hive.
    auto remove = [&](Hive& hive, bool* changed) {
        *changed = hive.Remove(path);
        return *changed;
    };
    const bool fromVolatile = store_->ModifyVolatile(root, remove);
    // ModifyStored stands on the left so that || cannot skip it: the key has to go from both
    // hives. The result is true when either of them removed something.
    return store_->ModifyStored(root, remove) || fromVolatile;
}

bool Registry::CreateVolatileKey(RegRoot root, std::u16string_view key) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path) || path.empty()) return false;
    // Without a volatile folder the key is created as an ordinary one and so outlives a restart.
    if (store_->VolatileFolder().empty()) return CreateKey(root, key);
    bool moved = false;
    const bool made = store_->ModifyVolatile(root, [&](Hive& runtime, bool* changed) {
        HiveKey* k = runtime.Create(path, changed);
        if (!k) return TooDeep(root, path);
        // The key is already volatile, itself or through a key above it. Stopping here keeps its
        // present values from being mixed with a stored copy.
        if (runtime.InVolatileKey(path)) return true;
        k->isVolatile = true;
        *changed = true;
        // What the stored hive holds there (values other programs wrote while no key was
        // volatile, or a stored key of an older version) moves with the key.
        moved = runtime.CopyTree(store_->ReadStored(root), path);
        return true;
    });
    if (!made) return false;
    // The stored copy goes only after the volatile hive has been written, so a process killed in
    // between leaves the values in both hives, not in neither. With nothing copied, the stored
    // hive is not even locked.
    if (moved) {
        store_->ModifyStored(root, [&](Hive& stored, bool* changed) {
            *changed = stored.Remove(path);
            return true;
        });
    }
    // A failed removal does not change the result, since the volatile key exists by now and Read
    // lays it over the stored one.
    return true;
}

bool Registry::EnumValues(RegRoot root, std::u16string_view key, std::vector<RegNamedValue>* out) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    Hive hive = store_->Read(root);
    const HiveKey* k = hive.Find(path);
    // False means there is no such key; a key without values gives true and an empty list.
    if (!k) return false;
    *out = k->values();
    return true;
}

bool Registry::EnumSubkeys(RegRoot root, std::u16string_view key,
                           std::vector<std::u16string>* out) {
    std::u16string path;
    if (!NormalizeKeyPath(key, &path)) return false;
    Hive hive = store_->Read(root);
    // Checked first, so that a missing key is not taken for one without subkeys.
    if (!hive.Find(path)) return false;
    *out = hive.Subkeys(path);
    return true;
}

NotificationHandle Registry::NotifyCallback(RegRoot root, std::u16string_view key,
                                            std::u16string_view name, RegistryCallback callback) {
    std::u16string path;
    // Zero is the failure result. Whether the key exists is not checked here, only that its path
    // can be normalized.
    if (!callback || !NormalizeKeyPath(key, &path)) return 0;
    RegistryNotifier::Target target;
    target.callback = std::move(callback);
    // The name is copied because the caller's view may end with this call, while the notification
    // lives on.
    return notifier_->Add(root, std::move(path), std::u16string(name), std::move(target));
}

NotificationHandle Registry::NotifyMessage(RegRoot root, std::u16string_view key,
                                           std::u16string_view name, MessageSink* sink,
                                           WindowHandle window, uint32_t message) {
    std::u16string path;
    if (!sink || !NormalizeKeyPath(key, &path)) return 0;
    RegistryNotifier::Target target;
    // The sink is passed on as a bare pointer, so the caller must keep it alive as long as
    // messages may be posted to it.
    target.sink = sink;
    target.window = window;
    target.message = message;
    return notifier_->Add(root, std::move(path), std::u16string(name), std::move(target));
}

bool Registry::CloseNotification(NotificationHandle handle) {
    return notifier_->Close(handle);
}

}  // namespace melodeck
