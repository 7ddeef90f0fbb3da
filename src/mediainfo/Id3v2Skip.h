#pragma once
// Where the audio starts after an ID3v2 tag some encoders put ahead of FLAC and ADTS
// streams.
//
// Threads: pure function, any thread.
#include <cstddef>
#include <cstdint>

namespace melodeck {

// The size of the ID3v2 tag (header, body and footer) that `head` (at least 10 bytes)
// starts with; 0 when it starts with none.
uint64_t Id3v2TagSize(const uint8_t* head, std::size_t bytes);

}  // namespace melodeck
