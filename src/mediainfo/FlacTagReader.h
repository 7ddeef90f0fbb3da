#pragma once
// ReadFlacTags: the FLAC reader behind ReadMediaInfo. After "fLaC" (and an ID3v2 tag
// some encoders put ahead of it) come the metadata blocks, each a 4-byte header (the
// last-block flag, the type, a 24-bit size); the VORBIS_COMMENT block holds the tags
// (ReadVorbisComment). Other blocks (pictures, seek tables, padding) are passed over
// by their size, unread. Fields it sets get values added; others are left as they are.
//
// Returns 1 when the file starts with a FLAC stream (with or without tags), else 0. The
// walk stops at the last block, at a block the file does not hold whole, and after the
// comment block.
//
// Threads: any thread.
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

int ReadFlacTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files);

}  // namespace melodeck
