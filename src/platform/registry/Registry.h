#pragma once
// The registry: a persistent registry shared by every process of the user, with the
// roots HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT.
//
// Storage: one text file per root ("hive") in RegistryFolder(), by default
// $XDG_CONFIG_HOME/melodeck/registry/ (~/.config/melodeck/registry/), in the .reg style:
//     [HKEY_LOCAL_MACHINE\Software\Velmor\Melodeck\information]
//     "title"="Song"
//     "command"=dword:00000003
//     "blob"=hex:01,02,ff
// Strings are UTF-8 in the file and escaped (\\ \" \n \r \t \uXXXX) so that every
// UTF-16 text, with control characters, zeros or lone surrogates, reads back unit for
// unit. Every write re-reads the hive under an exclusive flock on "<hive>.lock",
// changes it and replaces the file atomically (temporary file + rename), so writes by
// several processes never lose one another. Reads take no lock: a rename is atomic.
//
// A damaged hive file: the lines that cannot be read are reported on stderr (naming the
// file and the line), the readable keys and values are used, and before the file is
// next written its original is kept as "<hive>.reg.damaged" (".damaged.2", ... when that
// exists). A hive that cannot be written: the operation returns false and stderr says
// why. Limits: a value holds at most 64 KiB of data (a larger one is not written, and
// is skipped when a file holds it) and a hive file at most 8 MiB; a hive file that is
// larger or is not a regular file (a FIFO, say) reads as empty and is never replaced.
// Each such condition is reported once per file version and process.
//
// Results: every operation returns true on success; a failed query leaves *out
// untouched, so a caller can preset its default. Keys are created with all their
// parents; DeleteKey removes the key with all its subkeys.
//
// Volatile keys (CreateVolatileKey) and their subkeys live in a hive of the same name in
// the runtime folder ($XDG_RUNTIME_DIR/melodeck/registry-<hash of the stored folder>, a
// tmpfs), marked "; volatile" under their [key] line; readers see them in place of
// anything the stored hive holds there. Writing them never touches the disk; they are gone after a
// restart.
//
// Change notifications (NotifyCallback, NotifyMessage) work across processes: an
// inotify watch on the registry folder wakes one notification thread per process,
// which re-reads the changed hive and compares each watched value with the data it
// last saw. Only a real change notifies: a write of the same type and data is not a
// change (a writer that must be seen twice writes a different value, as the command
// protocol's sequence number does). Several writes that land between two reads are
// seen as one change to the latest data. Delivery follows within a few milliseconds.
//  - Callback: callback(handle, value), value = the new data, or nullptr when the value
//    (or its key) was removed.
//  - Window message: sink->PostMessage(window, message, wParam, 0), wParam = the new
//    DWORD; 0 when the value was removed or is not a DWORD.
//
// The program's entry point (or a test, or a tool) makes one and hands it down.
//
// Threads: every operation may be called from any thread. Callbacks and PostMessage run
// on the notification thread, one at a time; they may call any operation here,
// including CloseNotification of their own handle. CloseNotification called from
// another thread waits until a running callback of that handle has returned, so after
// it returns the callback's captures may be destroyed. Configure is for start-up and
// tests: it fails while notifications are open (and on the notification thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/MessageSink.h"
#include "platform/registry/RegPath.h"
#include "platform/registry/RegValue.h"

namespace melodeck {

// 0 is never a valid handle.
using NotificationHandle = uint32_t;
using RegistryCallback = std::function<void(NotificationHandle handle, const RegValue* value)>;

struct RegNamedValue {
    std::u16string name;
    RegValue value;
};

class HiveStore;
class RegistryNotifier;

class Registry {
  public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Points the registry at `folder` (created when missing); empty = the default from
    // XDG_CONFIG_HOME. Volatile keys live in `volatileFolder`; with the default folder an
    // empty one means the default under the runtime folder, with a folder of the
    // caller's it means none (volatile keys are then kept like any other). False (with
    // *error) when notifications are open or a folder cannot be created.
    bool Configure(const std::string& folder, std::string* error = nullptr,
                   const std::string& volatileFolder = "");
    // The resolved host folder of the hive files.
    std::string RegistryFolder() const;

    // Opens the key, creating it and its parents when missing.
    bool CreateKey(RegRoot root, std::u16string_view key);
    // Makes the key volatile (creating it): it and its subkeys then live in the runtime
    // folder, so that writing them never touches the disk, and they are gone after a
    // restart of the machine. What the stored hive held there moves along. Readers see
    // no difference.
    bool CreateVolatileKey(RegRoot root, std::u16string_view key);
    bool KeyExists(RegRoot root, std::u16string_view key);

    bool QueryValue(RegRoot root, std::u16string_view key, std::u16string_view name, RegValue* out);
    // False when missing or of another type (REG_DWORD / REG_SZ or REG_EXPAND_SZ).
    bool QueryDword(RegRoot root, std::u16string_view key, std::u16string_view name, uint32_t* out);
    bool QueryString(RegRoot root, std::u16string_view key, std::u16string_view name,
                     std::u16string* out);

    // Create the key when missing; replace a value of any type.
    bool SetValue(RegRoot root, std::u16string_view key, std::u16string_view name,
                  const RegValue& value);
    bool SetDword(RegRoot root, std::u16string_view key, std::u16string_view name, uint32_t value);
    bool SetString(RegRoot root, std::u16string_view key, std::u16string_view name,
                   std::u16string_view value);
    bool SetBytes(RegRoot root, std::u16string_view key, std::u16string_view name, uint32_t type,
                  std::span<const uint8_t> bytes);

    // Read-modify-write of one value under the hive lock, atomic across processes.
    // `change` gets the current value (nullptr when missing) and fills *next; it returns
    // false to leave the hive as it is (UpdateValue still returns true). It runs at most
    // once (not at all for an invalid key path) and must not call back into the registry.
    // False only when the key path is invalid or the hive cannot be read or written.
    using ValueChange = std::function<bool(const RegValue* current, RegValue* next)>;
    bool UpdateValue(RegRoot root, std::u16string_view key, std::u16string_view name,
                     const ValueChange& change);

    // False when the key or value does not exist.
    bool DeleteValue(RegRoot root, std::u16string_view key, std::u16string_view name);
    // Removes the key and all its subkeys. The root itself cannot be deleted.
    bool DeleteKey(RegRoot root, std::u16string_view key);

    // Values in the order they were created; subkey names (last path element, as
    // spelled when created). False when the key does not exist.
    bool EnumValues(RegRoot root, std::u16string_view key, std::vector<RegNamedValue>* out);
    bool EnumSubkeys(RegRoot root, std::u16string_view key, std::vector<std::u16string>* out);

    // 0 on failure (invalid key path, no inotify). The value need not exist yet.
    NotificationHandle NotifyCallback(RegRoot root, std::u16string_view key,
                                      std::u16string_view name, RegistryCallback callback);
    // `sink` must stay alive until the notification is closed.
    NotificationHandle NotifyMessage(RegRoot root, std::u16string_view key,
                                     std::u16string_view name, MessageSink* sink,
                                     WindowHandle window, uint32_t message);
    // False when the handle is not open.
    bool CloseNotification(NotificationHandle handle);

  private:
    // Both are thread-safe on their own and live as long as the registry.
    std::unique_ptr<HiveStore> store_;
    std::unique_ptr<RegistryNotifier> notifier_;
};

}  // namespace melodeck
