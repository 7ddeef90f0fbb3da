/*
 * Steps through sibling atoms by their headers: AtomAt decodes and bounds one, and Find goes on
 * from each atom's end until the type matches or no atom fits.
 */
#include "mediainfo/Mp4Atoms.h"

#include <algorithm>
#include <cstring>

#include "mediainfo/ByteOrder.h"

namespace melodeck::mp4 {

std::optional<Atom> AtomAt(TagFileReader& file, uint64_t at, uint64_t limit) {
    if (at >= limit || limit - at < 8) return std::nullopt;
    uint8_t header[16];
    if (file.ReadAt(at, header, 8) != 8) return std::nullopt;
    Atom atom;
    std::memcpy(atom.type, header + 4, 4);
    uint64_t size = bytes::Be32(header);
    atom.body = at + 8;
    if (size == 1) {
        // A 64-bit size follows the type.
        if (limit - at < 16 || file.ReadAt(at + 8, header + 8, 8) != 8) return std::nullopt;
        size = bytes::Be64(header + 8);
        atom.body = at + 16;
    } else if (size == 0) {
        size = limit - at;  // to the end of its parent
    }
    // With this test `end` is never before `body`, so each step of a walk advances at least 8
    // bytes; a size of 5 is refused.
    if (size < atom.body - at) return std::nullopt;
    // Lengths are compared because `at + size` could overflow with a 64-bit size.
    atom.end = at + std::min(size, limit - at);
    return atom;
}

std::optional<Atom> Find(TagFileReader& file, uint64_t from, uint64_t to, const char* type) {
    for (uint64_t at = from;;) {
        const std::optional<Atom> atom = AtomAt(file, at, to);
        if (!atom) return std::nullopt;
        if (std::memcmp(atom->type, type, 4) == 0) return atom;
        at = atom->end;
    }
}

uint64_t MetaChildren(TagFileReader& file, const Atom& meta) {
    uint8_t probe[8];
    if (file.ReadAt(meta.body, probe, sizeof probe) == sizeof probe &&
        std::memcmp(probe + 4, "hdlr", 4) == 0) {
        return meta.body;
    }
    // A failed probe lands here too.
    return meta.body + 4;
}

}  // namespace melodeck::mp4
