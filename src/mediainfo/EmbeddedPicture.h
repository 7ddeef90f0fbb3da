#pragma once
// A picture a song file carries in its tags (a cover), and the choice among several:
// the front cover wins, else the first picture of the file. The finders of each format
// (Id3PictureFinder, AsfPictureFinder, FlacPictureFinder, OggPictureFinder,
// Mp4PictureFinder) read pictures only when asked, for one song: the library's tag
// readers pass over them.
//
// A picture is at most kMaxPictureBytes: a larger one is passed over unread, so that a
// damaged size or a picture of 50 MB never costs more memory than that.
//
// Threads: plain values and pure functions; one thread per object.
#include <cstdint>
#include <vector>

namespace melodeck {

class TagFileReader;

inline constexpr uint64_t kMaxPictureBytes = 16 * 1024 * 1024;
// The picture types of ID3v2 APIC, FLAC PICTURE and WM/Picture.
inline constexpr uint32_t kPictureOther = 0;
inline constexpr uint32_t kPictureFrontCover = 3;

struct EmbeddedPicture {
    uint32_t kind = kPictureOther;
    std::vector<uint8_t> bytes;  // the image file's bytes (JPEG, PNG, ...)
};

class PictureChoice {
  public:
    // Whether a picture of `kind` could still be taken (a finder reads it only then).
    bool Wants(uint32_t kind) const { return !front_ && (kind == kPictureFrontCover || !any_); }
    // Offers a picture read whole; empty bytes are not a picture.
    void Offer(uint32_t kind, std::vector<uint8_t> bytes);
    // A front cover was taken: nothing after it can win.
    bool Done() const { return front_; }
    // Moves the choice into *out; false when nothing was offered.
    bool Take(EmbeddedPicture* out);

  private:
    EmbeddedPicture chosen_;
    bool any_ = false;
    bool front_ = false;
};

// The `bytes` bytes at `offset` of `file` into *out; false when they are more than
// kMaxPictureBytes, not all in the file, or the memory cannot be had.
bool ReadPictureBytes(TagFileReader& file, uint64_t offset, uint64_t bytes,
                      std::vector<uint8_t>* out);

}  // namespace melodeck
