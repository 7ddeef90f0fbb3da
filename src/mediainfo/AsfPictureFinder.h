#pragma once
// The cover of a WMA file: the "WM/Picture" attributes of its ASF header, in the
// extended content description and in the metadata library of the header extension
// (where pictures over 64 KiB go). Only object and attribute headers are read besides
// the picture taken.
//
// Threads: one thread per file.
#include "mediainfo/EmbeddedPicture.h"

namespace melodeck {

bool FindAsfPicture(TagFileReader& file, EmbeddedPicture* out);

}  // namespace melodeck
