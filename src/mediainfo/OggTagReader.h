#pragma once
// ReadOggTags: the Ogg reader behind ReadMediaInfo, for Vorbis, Opus and FLAC streams.
// The first packet names the codec; the comment packet after it ("\x03vorbis",
// "OpusTags", or a FLAC VORBIS_COMMENT metadata block) holds the tags
// (ReadVorbisComment). Fields it sets get values added; others are left as they are.
//
// Returns the codec's media type (MEDIA_OGG for Vorbis and FLAC, MEDIA_OPUS) when the
// first page holds one of the three, else 0; a comment packet that is missing or
// damaged leaves the fields as far as they were read.
//
// Threads: any thread.
#include <cstdint>
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

uint32_t ReadOggTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files);

}  // namespace melodeck
