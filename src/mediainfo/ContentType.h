#pragma once
// SniffMediaType: the song type a file's first bytes show, for files whose extension
// lies (an MP3 named .wma, an M4A named .mp3).
//   "ID3" or an MPEG audio frame sync   MEDIA_MP3 (after an ID3v2 tag: "fLaC" is
//                                       MEDIA_FLAC, an ADTS header MEDIA_AAC)
//   "fLaC"                              MEDIA_FLAC
//   "OggS" and "\x01vorbis"/"\x7FFLAC"  MEDIA_OGG
//   "OggS" and "OpusHead"               MEDIA_OPUS
//   "ftyp" at offset 4                  MEDIA_MP4
//   the ASF header object's GUID        MEDIA_WMA
//   an ADTS header                      MEDIA_AAC
// 0 when none of these (or the file cannot be opened). Reads the first 16 bytes, and
// 12 more after a leading ID3v2 tag or the first Ogg page's header and codec mark.
//
// Threads: any thread.
#include <cstdint>
#include <string_view>

#include "mediainfo/FileAccessTable.h"

namespace melodeck {

uint32_t SniffMediaType(std::u16string_view path, const FileAccessTable& files);

}  // namespace melodeck
