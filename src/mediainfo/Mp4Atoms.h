#pragma once
// The atoms of an MPEG-4 file, walked by header: the tag reader and the cover finder
// both follow paths of them. An atom whose size points past its parent (or the file) is
// cut to it; one smaller than its header ends the walk of its level.
//
// Threads: one thread per file (they read through it).
#include <cstdint>
#include <optional>

#include "mediainfo/TagFileReader.h"

namespace melodeck::mp4 {

struct Atom {
    char type[4];
    uint64_t body;  // offset of the first byte after the header
    uint64_t end;
};

// The atom at `at`, cut to `limit`; none when it does not fit or is smaller than its
// header.
std::optional<Atom> AtomAt(TagFileReader& file, uint64_t at, uint64_t limit);
// The first atom of the given type in the span [from, to).
std::optional<Atom> Find(TagFileReader& file, uint64_t from, uint64_t to, const char* type);
// Where the children of a meta atom start: after the version and flags of the iTunes
// layout's full atom, at once in the QuickTime layout (whose first child is hdlr).
uint64_t MetaChildren(TagFileReader& file, const Atom& meta);

}  // namespace melodeck::mp4
