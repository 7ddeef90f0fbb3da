/*
 * Wraps one dlopen handle, which Open replaces and the destructor closes.
 */
#include "platform/dynlib/DynamicLibrary.h"

#include <dlfcn.h>

namespace melodeck {

DynamicLibrary::~DynamicLibrary() {
    Close();
}

bool DynamicLibrary::Open(const std::string& path, std::string* error) {
    // The old library goes first, so a failed Open leaves nothing open, and addresses taken from
    // the old one must no longer be used.
    Close();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && error) {
        const char* why = ::dlerror();
        *error = why ? why : "cannot load " + path;
    }
    return handle_ != nullptr;
}

void DynamicLibrary::Close() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace melodeck
