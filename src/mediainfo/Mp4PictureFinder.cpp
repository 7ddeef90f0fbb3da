/*
 * Looks for the cover in up to three places in turn and stops at the first that yields a picture.
 * Each attempt follows one chain of nested atoms, every search confined to the span of the atom
 * found before it. `out` is written only once the picture bytes are read, so a failed attempt
 * leaves nothing in it for the next.
 */
#include "mediainfo/Mp4PictureFinder.h"

#include <cstring>

#include "mediainfo/Mp4Atoms.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {
namespace {

using mp4::Atom;
using mp4::Find;

constexpr uint64_t kDataHeader = 8;  // type indicator, locale

// The picture of the covr item of the meta atom in [from, to).
bool CoverIn(TagFileReader& file, uint64_t from, uint64_t to, EmbeddedPicture* out) {
    const std::optional<Atom> meta = Find(file, from, to, "meta");
    if (!meta) return false;
    const std::optional<Atom> ilst = Find(file, mp4::MetaChildren(file, *meta), meta->end, "ilst");
    if (!ilst) return false;
    const std::optional<Atom> covr = Find(file, ilst->body, ilst->end, "covr");
    if (!covr) return false;
    const std::optional<Atom> data = Find(file, covr->body, covr->end, "data");
    // A data atom of just 8 bytes holds no picture; the lengths subtracted below stay above zero.
    if (!data || data->end - data->body <= kDataHeader) return false;
    std::vector<uint8_t> bytes;
    if (!ReadPictureBytes(file, data->body + kDataHeader, data->end - data->body - kDataHeader,
                          &bytes)) {
        return false;
    }
    out->kind = kPictureFrontCover;
    out->bytes = std::move(bytes);
    return true;
}

}  // namespace

bool FindMp4Picture(TagFileReader& file, EmbeddedPicture* out) {
    // With an unknown size, a header that cannot be read ends the walk instead of the limit.
    const uint64_t size = file.Size() < 0 ? UINT64_MAX : static_cast<uint64_t>(file.Size());
    const std::optional<Atom> moov = Find(file, 0, size, "moov");
    if (!moov) return false;
    const std::optional<Atom> udta = Find(file, moov->body, moov->end, "udta");
    if (udta && CoverIn(file, udta->body, udta->end, out)) return true;
    if (CoverIn(file, moov->body, moov->end, out)) return true;
    const std::optional<Atom> trak = Find(file, moov->body, moov->end, "trak");
    if (!trak) return false;
    const std::optional<Atom> trackUdta = Find(file, trak->body, trak->end, "udta");
    return trackUdta && CoverIn(file, trackUdta->body, trackUdta->end, out);
}

}  // namespace melodeck
