#pragma once
// The engine's frame offset table, walked on demand: the position of every frame and,
// once the walk has ended, the end of the last frame as the last entry. A cut reads the
// source only as far as the frames it needs; the entries are those of a walk of the
// whole file, whatever part of it has been walked.
//
// The walk: from the start position, find a frame by strict search, append its position,
// go on at its end. When no frame is found the walk position (the end of the last frame)
// is appended. A frame that passes the end of the file by more than the 3 bytes the
// frame search tolerates was cut short: it is left out and the walk ends before it.
//
// Threads: used by one thread at a time (the engine's); no internal lock.
#include <cstdint>
#include <optional>
#include <vector>

#include "ringtone/trim/CBufferedSrcFile.h"
#include "ringtone/trim/Mp3FrameFinder.h"

namespace melodeck {

class ClipwrightFrameTable {
  public:
    // Walks `file` (which must outlive the table) from `start`.
    ClipwrightFrameTable(CBufferedSrcFile& file, uint32_t start);
    // A table walked already: frame positions and the end entry.
    explicit ClipwrightFrameTable(std::vector<uint32_t> offsets);

    // Walks until entry `index` exists or the walk ends; true when it exists.
    bool Reach(uint64_t index);
    void WalkAll();

    bool Finished() const { return finished_; }
    // The entries walked so far (with the end entry once Finished).
    const std::vector<uint32_t>& Offsets() const { return offsets_; }

  private:
    // One frame further; false once the walk has ended.
    bool Step();

    CBufferedSrcFile* file_ = nullptr;
    std::optional<Mp3FrameFinder> finder_;
    std::vector<uint32_t> offsets_;
    uint32_t walk_ = 0;
    bool finished_ = false;
};

}  // namespace melodeck
