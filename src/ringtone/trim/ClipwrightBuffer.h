#pragma once
// Byte buffers that may be large (the read window, the copy buffer): allocation failure
// is an answer here, not an error, because the callers retry with half the size.
//
// Threads: any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace melodeck {

// An uninitialised buffer of `bytes`, or null when it cannot be allocated.
inline std::unique_ptr<uint8_t[]> TryAllocateBuffer(std::size_t bytes) {
    try {
        return std::make_unique_for_overwrite<uint8_t[]>(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace melodeck
