#pragma once
// A shared library loaded at run time (dlopen, immediate binding, local symbols), closed
// when the object is destroyed. Only a library named by configuration is ever loaded.
//
// Threads: one owner; Symbol may be called from any thread while the library is open.
#include <string>

namespace melodeck {

class DynamicLibrary {
  public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // False with *error (dlerror's text) when it cannot be loaded.
    bool Open(const std::string& path, std::string* error);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    // The address of an exported symbol; null when missing.
    void* Symbol(const char* name) const;

  private:
    void* handle_ = nullptr;
};

}  // namespace melodeck
