/*
 * Keeps the front cover or else the first picture offered, and loads picture bytes into memory. A
 * finder asks Wants, loads with ReadPictureBytes, calls Offer and at the end Take.
 */
#include "mediainfo/EmbeddedPicture.h"

#include <new>

#include "mediainfo/TagFileReader.h"

namespace melodeck {

void PictureChoice::Offer(uint32_t kind, std::vector<uint8_t> bytes) {
    if (bytes.empty() || !Wants(kind)) return;
    chosen_.kind = kind;
    chosen_.bytes = std::move(bytes);
    any_ = true;
    front_ = kind == kPictureFrontCover;
}

bool PictureChoice::Take(EmbeddedPicture* out) {
    if (!any_ || !out) return false;
    *out = std::move(chosen_);
    // The move leaves kind as it was; the reset restores its default along with the flags.
    chosen_ = EmbeddedPicture{};
    any_ = front_ = false;
    return true;
}

bool ReadPictureBytes(TagFileReader& file, uint64_t offset, uint64_t bytes,
                      std::vector<uint8_t>* out) {
    // A length over the limit or past the file's end is refused before memory is allocated.
    if (bytes == 0 || bytes > kMaxPictureBytes || !file.Holds(offset, bytes)) return false;
    try {
        out->resize(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (file.ReadAt(offset, out->data(), out->size()) == out->size()) return true;
    out->clear();
    return false;
}

}  // namespace melodeck
