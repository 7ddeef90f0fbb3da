#pragma once
// ReadMp4Tags: the MPEG-4 reader behind ReadMediaInfo (AAC and ALAC in .m4a/.mp4).
// Follows one path of atoms, moov > udta > meta > ilst (or moov > meta > ilst; without
// either, the first track's moov > trak > udta > meta > ilst), and reads the items there: "\xA9nam"
// title, "\xA9ART" artist, "\xA9alb" album, "\xA9gen" genre (or the ID3 genre number of "gnre" when
// there is no text), "\xA9wrt" composer, "aART" album artist. An item's text is in its "data"
// atoms; several data atoms add "A / B". Fields it sets get values added; others are left
// as they are. "trkn" and "disk" give the track and disc numbers, the year of "\xA9day" the
// year (the first data atom of each).
//
// Only atom headers on that path and the items' data are read: the audio (mdat), the
// tracks and the cover art are passed over by their sizes. An atom whose size points
// past its parent (or the file) is cut to it, one smaller than its header ends the walk
// of its level; as the walk never descends further than that path, atoms nested 10,000
// deep cost no more than any other.
//
// The tracks' handler types (moov > trak > mdia > hdlr) are read as well: a file with a
// video track ("vide") and no sound track ("soun") is not a song; its type is set to 0
// and no tags are read.
//
// Returns 1 when the file holds a moov atom at its top level and is not such a film,
// else 0.
//
// Threads: any thread.
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

int ReadMp4Tags(std::u16string_view path, SongInfo* info, const FileAccessTable& files);

}  // namespace melodeck
