#pragma once
// ReadVorbisComment: the comment structure FLAC, Ogg Vorbis and Opus files share (a
// vendor string, a count, then "NAME=value" comments in UTF-8, every length a 32-bit
// little-endian number). TITLE, ARTIST, ALBUM, GENRE, COMPOSER and ALBUMARTIST (names
// in any case) set the fields; a name given twice adds its value as "A / B". TRACKNUMBER
// and DISCNUMBER ("3" or "3/12") and the year of DATE ("2003-05-01") set the numbers,
// the first of each counting.
//
// The count is not trusted: the walk ends at the first comment the bytes do not hold
// whole, keeping what it found, so a count of 2^32 costs no more than the bytes there
// are. Of a long comment (a picture) only the first bytes are read, the rest is
// skipped by its length (or not at all after the last comment); nothing is allocated
// by a length the file gives.
//
// Threads: any thread.
#include "mediainfo/SongInfo.h"
#include "mediainfo/TagBytes.h"

namespace melodeck {

// False when the structure's head (vendor string and count) is not there whole.
bool ReadVorbisComment(TagBytes& bytes, SongInfo* info);

}  // namespace melodeck
