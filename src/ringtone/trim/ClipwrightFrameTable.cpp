#include "ringtone/trim/ClipwrightFrameTable.h"

#include <utility>

#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {

namespace {

// How far a frame's computed end may lie from the next header (see Mp3FrameFinder).
constexpr uint32_t kEndTolerance = 3;

}  // namespace

ClipwrightFrameTable::ClipwrightFrameTable(CBufferedSrcFile& file, uint32_t start)
    : file_(&file), finder_(std::in_place, file), walk_(start) {}

ClipwrightFrameTable::ClipwrightFrameTable(std::vector<uint32_t> offsets)
    : offsets_(std::move(offsets)), finished_(true) {
    if (!offsets_.empty()) walk_ = offsets_.back();
}

bool ClipwrightFrameTable::Step() {
    if (finished_) return false;
    uint32_t position;
    uint32_t length;
    if (finder_->FindFrameSpan(walk_, &position, &length)) {
        const uint64_t end = uint64_t{position} + length;
        if (end <= file_->Length()) {
            offsets_.push_back(position);
            walk_ = static_cast<uint32_t>(end);
            return true;
        }
        // The last frame. Within the tolerance it ends at the end of the file (layer I
        // lengths are rounded up); further out it was cut short and cannot be copied
        // whole.
        if (end - file_->Length() > kEndTolerance) {
            diag::Trace("ClipwrightFrameTable: truncated frame at %u left out", position);
        } else {
            offsets_.push_back(position);
            walk_ = file_->Length();
        }
    }
    offsets_.push_back(walk_);
    finished_ = true;
    return false;
}

bool ClipwrightFrameTable::Reach(uint64_t index) {
    while (offsets_.size() <= index && Step()) {
    }
    return offsets_.size() > index;
}

void ClipwrightFrameTable::WalkAll() {
    while (Step()) {
    }
}

}  // namespace melodeck
