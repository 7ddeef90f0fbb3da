/*
 * Supplies one shared tag reader over ReadMediaInfo, built on the first call and kept until the
 * program ends.
 */
#include "library/SongInfoReader.h"
#include "mediainfo/MediaInfo.h"

namespace melodeck {
namespace {

class MediaInfoReader final : public SongInfoReader {
  public:
    int Read(std::u16string_view path, SongInfo* info) override {
        return ReadMediaInfo(path, info);
    }
};

}  // namespace

SongInfoReader& DefaultSongInfoReader() {
    static MediaInfoReader reader;
    return reader;
}

}  // namespace melodeck
