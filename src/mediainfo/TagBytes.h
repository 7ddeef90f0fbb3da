#pragma once
// The bytes of one tag structure in order, wherever the container keeps them: a FLAC
// metadata block lies in one piece, an Ogg packet is spread over pages. A read either
// gets all its bytes or fails, and fails past the structure's end.
//
// Threads: one thread per object.
#include <cstddef>
#include <cstdint>

namespace melodeck {

class TagBytes {
  public:
    virtual ~TagBytes() = default;
    // False when fewer than `bytes` bytes are left.
    virtual bool Read(void* buffer, std::size_t bytes) = 0;
    // False when fewer than `bytes` bytes are left (the structure is then used up).
    virtual bool Skip(uint64_t bytes) = 0;
};

}  // namespace melodeck
