#pragma once
// The covers of FLAC files: PICTURE metadata blocks, and the METADATA_BLOCK_PICTURE
// comments of the Vorbis comment structure (FLAC, Ogg Vorbis, Opus), which hold a
// PICTURE block's body in base64. A comment is read only when its name says so and its
// length keeps within kMaxPictureBytes once decoded; others are skipped by their length.
//
// Threads: one thread per file.
#include <vector>

#include "mediainfo/EmbeddedPicture.h"
#include "mediainfo/TagBytes.h"

namespace melodeck {

// The front cover, else the first picture, of a FLAC file (an ID3v2 tag ahead of
// "fLaC" is passed over). False when there is none.
bool FindFlacPicture(TagFileReader& file, EmbeddedPicture* out);
// A PICTURE block's body (type, MIME type, description, sizes, data) turned into the
// picture's bytes in place; false when the body is cut short or the data empty.
bool FlacPictureData(std::vector<uint8_t>* block, uint32_t* kind);
// Offers the METADATA_BLOCK_PICTURE comments of a Vorbis comment structure that
// `bytes` stands at the start of.
void OfferCommentPictures(TagBytes& bytes, PictureChoice* choice);

}  // namespace melodeck
