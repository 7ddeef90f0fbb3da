#pragma once
// The cover of an ID3v2 tag at the start of a file (MP3, AAC): the APIC frames of
// versions 2.3 and 2.4, the PIC frames of 2.2. The frame walk is the tag reader's
// (extended header, 2.4 sizes written plain or sync-safe, padding ends it); the
// unsynchronisation is undone over the whole tag before 2.4 and per frame in 2.4. A tag
// unsynchronised whole that is larger than twice kMaxPictureBytes is not read (it would
// have to be restored in memory first).
//
// Threads: one thread per file.
#include "mediainfo/EmbeddedPicture.h"

namespace melodeck {

// False when the file has no ID3v2 tag or the tag no picture it can read.
bool FindId3Picture(TagFileReader& file, EmbeddedPicture* out);

}  // namespace melodeck
