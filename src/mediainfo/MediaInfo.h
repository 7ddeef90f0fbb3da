#pragma once
// ReadMediaInfo: the title, album, artist, genre and composer of a song file.
//
// Result (1 = tag information obtained) for an existing file:
//   MP3   always 1 (empty fields when the file has no tags); values are trimmed of white
//         space (text::IsWhiteSpace, the program's one class) at both ends.
//   WMA   0 only when the file cannot be opened or is shorter than 30 bytes, else 1.
//   AAC   1 when the tag manager found an ID3 tag, else 0; values are not trimmed.
//   other 0.
// A missing file returns 0 and leaves `info` untouched; otherwise `info` is cleared
// first and fully rewritten, its type is GetMediaType(path), and an empty title falls
// back to the file name without its extension ("\a\Song.mp3" -> "Song"; ".mp3" and
// paths without "\" stay empty). Damaged tags never fail the call beyond these results.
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
