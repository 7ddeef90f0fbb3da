#pragma once
// The cover of an Ogg file (Vorbis, Opus, FLAC in Ogg): the METADATA_BLOCK_PICTURE
// comments of its comment packet and, in Ogg FLAC, its PICTURE header packets. Only
// page headers and the packets up to the comment are read.
//
// Threads: one thread per file.
#include "mediainfo/EmbeddedPicture.h"

namespace melodeck {

bool FindOggPicture(TagFileReader& file, EmbeddedPicture* out);

}  // namespace melodeck
