#pragma once
// ReadMediaInfo: the title, album, artist, genre and composer of a song file.
//
// Result (1 = tag information obtained) for an existing file:
//   MP3   always 1 (empty fields when the file has no tags); values are trimmed of white
//         space (text::IsWhiteSpace, the program's one class) at both ends.
//   WMA   0 only when the file cannot be opened or is shorter than 30 bytes, else 1.
//   AAC   1 when the tag manager found an ID3 tag, else 0; values are not trimmed.
//   FLAC, Ogg Vorbis, Opus, MPEG-4
//         1 when the file holds that format's stream (with tags or without), else 0;
//         several values of one field are joined "A / B"; values are not trimmed.
//   other 0.
// A missing file returns 0 and leaves `info` untouched; otherwise `info` is cleared
// first and fully rewritten. Its type is GetMediaType(path), unless the file's content
// says otherwise: where the reader of the extension's type finds no tag value, the
// first bytes are sniffed (SniffMediaType) and a file of another song type is read, and
// typed, as what it holds when that type's reader finds its format (an M4A named .mp3
// is MEDIA_MP4 with that reader's result; an MP3 named .wma is MEDIA_MP3 and 1, also
// when it is shorter than 30 bytes). MP3 and AAC, both read through ID3 tags, are
// never switched for each other. An Opus stream in a .ogg file is MEDIA_OPUS. An
// MPEG-4 file with video and no sound track (a film named .mp4) is of type 0: not a
// song. An empty title falls back to the file name without its extension
// ("\a\Song.mp3" -> "Song"; ".mp3" and paths without "\" stay empty). Damaged tags
// never fail the call beyond these results.
//
// Threads: any thread (the library worker calls it for every new file); no shared state.
#include <memory>
#include <string_view>

#include "mediainfo/FileSource.h"
#include "mediainfo/MediaType.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

// Reads through `files`: the device files (DeviceFileSource) in the program, memory in
// tests and fuzzing. A song file is opened once and asked whether it exists only when
// it cannot be opened.
int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files);
// The same for a file the caller opened from `files` (null: it exists but cannot be
// opened), read without opening it again.
int ReadMediaInfo(std::u16string_view path, SongInfo* info, const FileSource& files,
                  std::unique_ptr<ByteStream> opened);

}  // namespace melodeck
