#pragma once
// The cover of an MPEG-4 file: the first "data" atom of the "covr" item in the ilst
// the tag reader reads (moov > udta > meta, moov > meta, or the first track's
// moov > trak > udta > meta). Only atom headers on that path and the picture are read.
//
// Threads: one thread per file.
#include "mediainfo/EmbeddedPicture.h"

namespace melodeck {

bool FindMp4Picture(TagFileReader& file, EmbeddedPicture* out);

}  // namespace melodeck
