#pragma once
// Pictures embedded in songs, written out as files for the desktop, which takes covers
// by file name (the media-player service's mpris:artUrl, desktop notifications). Each
// picture is written once: its file is named after its content (a 64-bit FNV-1a hash
// and the length, "<hash>-<length>.<jpg|png|bmp|img>"), and a file of that name and
// length is taken as it is. A file is written beside its final name and renamed into it
// when complete, so that a reader never sees half a picture. Folders are made as needed
// (mode 0700).
//
// Threads: any (the cover worker); no shared state.
#include <cstdint>
#include <span>
#include <string>

namespace melodeck::posix {

class CoverArtFiles {
  public:
    // `folder` empty: nothing is written.
    explicit CoverArtFiles(std::string folder) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/melodeck/covers, else ~/.cache/melodeck/covers; empty when neither
    // is known.
    static std::string DefaultFolder();

    // The host path of the file that holds `bytes`; empty when it cannot be written.
    std::string Store(std::span<const uint8_t> bytes) const;
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace melodeck::posix
