#pragma once
// Registry value access with defaults, for one key below one root. The key is opened
// lazily: for reading on the first read, for writing on the first write (or Create).
// A key that cannot be opened, a missing value or a value of another type reads as the
// caller's default.
//
// Threads: one object is used by one thread at a time (the string buffer is the
// object's); different objects may be used from different threads.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/RegPath.h"

namespace melodeck {

class Registry;

class RegistryKey {
  public:
    // `registry` must outlive the key. Without a path the key names the root
    // HKEY_LOCAL_MACHINE until SetPath.
    explicit RegistryKey(Registry& registry) : registry_(registry) {}
    RegistryKey(Registry& registry, RegRoot root, std::u16string_view path);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Replaces root and path only while the key is not open; false otherwise.
    bool SetPath(RegRoot root, std::u16string_view path);
    Registry& registry() const { return registry_; }
    RegRoot root() const { return root_; }
    const std::u16string& path() const { return path_; }
    bool IsOpen() const { return open_ != Access::None; }

    // The stored number when the value exists as a 32-bit number; else `defaultValue`.
    uint32_t ReadDword(std::u16string_view name, uint32_t defaultValue);
    // The stored text when the value exists as a string that fits the 260-unit buffer
    // (at most 259 units; the text ends at its first zero unit); else `defaultValue`,
    // cut to 259 units. The result lives in this object's buffer and stays valid until
    // the next ReadString on it.
    const std::u16string& ReadString(std::u16string_view name, std::u16string_view defaultValue);

    // Creates (or opens) the key for writing when it is not open for writing yet.
    bool Create();
    bool WriteDword(std::u16string_view name, uint32_t value);
    // Writes (length + 1) * 2 bytes: the text and its terminating zero.
    bool WriteString(std::u16string_view name, std::u16string_view value);
    void Close();

  private:
    enum class Access { None, Read, Write };
    bool OpenForRead();

    Registry& registry_;
    RegRoot root_ = RegRoot::LocalMachine;
    std::u16string path_;  // empty = the root itself
    Access open_ = Access::None;
    std::u16string buffer_;  // the last ReadString result
};

}  // namespace melodeck
