#pragma once
// The trimming engine: cuts the frames between two times out of an MP3 file into a new
// file without decoding them. It copies whole frames, rewrites the source's Xing header
// for the piece, and silences the leading frames whose bit reservoir would reach into
// frames that were cut away, so that the piece plays cleanly from its first frame.
//
// Use: CreateClipwright; Open(source); SetUseToc(1); Trim(destination, in, out) any
// number of times; Close; DestroyClipwright. Times are whole seconds. Every failure is a
// false result. Trim writes the piece as a FileReplacement: a destination that is the
// source under another name, or not a regular file, is refused, and a failed Trim
// leaves the destination as it was.
// Source tags (ID3v2 in front, ID3v1 at the end) are not carried into the piece.
//
// The offset table (the position of every frame and, last, the end of the last frame) is
// walked as far as a cut needs it: the frames up to the end of the piece. A last frame
// that is cut short by the end of the file (by more than the 3 bytes the frame walk
// tolerates) is left out of the table, so that a piece reaching the end still copies.
//
// Threads: an engine is used by one thread at a time (the trim dialog's); every call
// runs on the caller's thread and returns when done. There is no internal lock.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ringtone/trim/CBufferedSrcFile.h"
#include "ringtone/trim/CSrcFile.h"
#include "ringtone/trim/ClipwrightFrameTable.h"
#include "ringtone/trim/Mp3FrameInfo.h"
#include "ringtone/trim/Mp3XingInfo.h"

namespace melodeck {

class CClipwright {
  public:
    // Values of PositioningMode.
    static constexpr int kModeFrameRate = 0;
    static constexpr int kModeToc = 1;

    // `files` must outlive the engine.
    explicit CClipwright(const DeviceFileSystem& files) : files_(files) {}
    virtual ~CClipwright();
    CClipwright(const CClipwright&) = delete;
    CClipwright& operator=(const CClipwright&) = delete;

    // True when `path` opens and a frame is found in it (strict search from offset 0).
    // Leaves the engine as it is.
    virtual bool CanOpen(std::u16string_view path);
    // Opens the source and builds the offset table; false for a missing, empty or
    // non-MP3 file (the engine is then closed). A file whose frames fill less than half
    // of it after a leading ID3v2 tag is no MP3 file: AAC and other formats hold a few
    // words that pass for MPEG audio headers.
    [[nodiscard]] virtual bool Open(std::u16string_view path);
    // Nonzero asks for positioning by the Xing table of contents (taken only when the
    // source has a Xing header; PositioningMode shows it). Both modes place the cut by
    // counting frames, within a frame of the marks: the table (100 entries in 256ths of
    // the bytes) cannot place it that closely. A 256th of a 10-minute VBR song is over
    // 2 s, read between its entries the table still puts 98 % of whole-second marks more
    // than a frame away, and only the frame walk tells which frame lies at an offset.
    virtual void SetUseToc(int flag);
    // Writes the piece [startSeconds, endSeconds) to `destination` (created or
    // replaced). An end past the last frame is clamped to it.
    [[nodiscard]] virtual bool Trim(std::u16string_view destination, int32_t startSeconds,
                                    int32_t endSeconds);
    virtual bool Close();

    // Views for tools and tests.
    bool IsOpen() const { return opened_; }
    int PositioningMode() const { return mode_; }
    // The whole offset table; walks the rest of the source first. Requires IsOpen.
    const std::vector<uint32_t>& FrameOffsets();
    // The song's length in seconds when it is shorter than `seconds`, else `seconds`;
    // walks the frames up to that time. Requires IsOpen.
    double SongSecondsUpTo(double seconds);
    const Mp3FrameInfo* FirstFrame() const { return firstFrame_.get(); }
    const Mp3XingInfo* XingInfo() const { return xing_.get(); }

  private:
    bool OpenSource(std::u16string_view path);
    // Whether the frames fill at least half of the file after its leading tag; walks the
    // table whole only when a frame in the second half does not already answer it.
    static bool FramesFillFrom(CBufferedSrcFile& source, const Mp3FrameInfo& first,
                               uint32_t leadingTag, ClipwrightFrameTable& table);
    bool WritePiece(DeviceFile& destination, uint32_t startIndex, uint32_t endIndex,
                    int32_t durationSeconds);
    // Appends the repaired leading frames to `out`; returns how many there are.
    uint32_t RepairLeadingFrames(std::vector<uint8_t>* out, uint32_t startIndex, uint32_t endIndex);
    bool CopyUnchanged(DeviceFile& destination, uint32_t from, uint32_t to);

    const DeviceFileSystem& files_;
    std::unique_ptr<CBufferedSrcFile> source_;
    std::unique_ptr<Mp3FrameInfo> firstFrame_;
    std::unique_ptr<Mp3XingInfo> xing_;
    std::unique_ptr<ClipwrightFrameTable> table_;
    std::u16string sourcePath_;
    bool opened_ = false;
    int mode_ = 0;
};

// The factory and its matching destroy function; DestroyClipwright closes the engine,
// deletes it and sets the caller's pointer to null.
CClipwright* CreateClipwright(const DeviceFileSystem& files);
void DestroyClipwright(CClipwright*& engine);

}  // namespace melodeck
