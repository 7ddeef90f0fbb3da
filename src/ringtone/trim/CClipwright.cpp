#include "ringtone/trim/CClipwright.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"
#include "ringtone/trim/ClipwrightSelection.h"
#include "ringtone/trim/Mp3FrameFinder.h"
#include "ringtone/trim/Mp3ReservoirRepair.h"

namespace melodeck {

namespace {

// The bytes an ID3v2 tag at the start of the file takes (header, body, footer); 0
// without one.
uint32_t LeadingTagSize(CBufferedSrcFile& file) {
    uint32_t magic, flags, size;
    if (!file.ReadWordAt(0, &magic) || (magic >> 8) != 0x494433 /* "ID3" */ ||
        !file.ReadWordAt(2, &flags) || !file.ReadWordAt(6, &size) || (size & 0x80808080u)) {
        return 0;
    }
    const uint32_t body = (size & 0x7F) | ((size >> 8) & 0x7F) << 7 | ((size >> 16) & 0x7F) << 14 |
                          (size >> 24) << 21;
    return 10 + body + ((flags & 0x10) ? 10 : 0);
}

// The audio bytes after a leading tag, of which the frames must fill at least half.
uint32_t AudioBytes(uint32_t leadingTag, uint32_t fileLength) {
    return fileLength > leadingTag ? fileLength - leadingTag : 0;
}

// Other formats (AAC in ADTS frames, say) hold a few words that pass for MPEG audio
// headers, and a short run of them passes the frame walk. The frames of an MP3 file
// fill it but for its tags; fewer than half of the bytes after a leading tag is no
// MP3 file.
bool FramesFillTheFile(uint32_t leadingTag, uint32_t fileLength, uint32_t framedBytes) {
    return uint64_t{framedBytes} * 2 >= AudioBytes(leadingTag, fileLength);
}

}  // namespace

CClipwright::~CClipwright() {
    Close();
}

bool CClipwright::CanOpen(std::u16string_view path) {
    CBufferedSrcFile file(files_);
    if (!file.Open(path, CFile::kModeRead)) return false;
    Mp3FrameInfo frame;
    return Mp3FrameFinder(file).FindFrame(&frame, 0, false);
}

bool CClipwright::Open(std::u16string_view path) {
    diag::Trace("CClipwright::Open %s", text::ToUtf8(path).c_str());
    Close();
    try {
        return OpenSource(path);
    } catch (const std::bad_alloc&) {
        // A table for a huge file may not fit in memory; that is a failed Open, not a
        // crash.
        diag::Trace("CClipwright::Open: out of memory");
        Close();
        return false;
    }
}

bool CClipwright::FramesFillFrom(CBufferedSrcFile& source, const Mp3FrameInfo& first,
                                 uint32_t leadingTag, ClipwrightFrameTable& table) {
    // A position where a frame would be accepted lies before the end of the walk: the walk
    // ends only where no such position follows, or before a last frame that runs past
    // the end of the file (which starts less than a longest frame before the end). So a
    // frame in the second half, clear of that, answers without walking up to it.
    const int64_t half = (int64_t{AudioBytes(leadingTag, source.Length())} + 1) / 2;
    const int64_t probe = int64_t{first.position} + half;
    const int64_t latest = int64_t{source.Length()} + 3 - Mp3FrameInfo::kMaxFrameLength;
    uint32_t position;
    uint32_t length;
    if (probe < latest &&
        Mp3FrameFinder(source).FindFrameSpan(static_cast<uint32_t>(probe), &position, &length) &&
        position <= latest) {
        return true;
    }
    table.WalkAll();
    return FramesFillTheFile(leadingTag, source.Length(), table.Offsets().back() - first.position);
}

bool CClipwright::OpenSource(std::u16string_view path) {
    auto source = std::make_unique<CBufferedSrcFile>(files_);
    if (!source->Open(path, CFile::kModeRead)) {
        diag::Trace("CClipwright::Open: cannot open the source");
        return false;
    }
    Mp3FrameFinder finder(*source);
    auto first = std::make_unique<Mp3FrameInfo>();
    if (!finder.FindFrame(first.get(), 0, false)) {
        diag::Trace("CClipwright::Open: no MPEG audio frame in the source");
        return false;
    }
    auto xing = std::make_unique<Mp3XingInfo>();
    if (!xing->Detect(*source, *first)) return false;
    const uint32_t leadingTag = LeadingTagSize(*source);

    // The header frame was read whole, so its end lies inside the file.
    const uint32_t walkStart =
        xing->hasXing ? static_cast<uint32_t>(first->End()) : first->position;
    auto table = std::make_unique<ClipwrightFrameTable>(*source, walkStart);
    if (!FramesFillFrom(*source, *first, leadingTag, *table)) {
        diag::Trace(
            "CClipwright::Open: frames fill less than half of the %u bytes: not an MP3 file",
            source->Length());
        return false;
    }

    source_ = std::move(source);
    firstFrame_ = std::move(first);
    xing_ = std::move(xing);
    table_ = std::move(table);
    sourcePath_ = std::u16string(path);
    mode_ = kModeFrameRate;
    opened_ = true;
    return true;
}

void CClipwright::SetUseToc(int flag) {
    if (xing_ && xing_->hasXing) {
        mode_ = flag ? kModeToc : kModeFrameRate;
    }
}

bool CClipwright::Trim(std::u16string_view destination, int32_t startSeconds, int32_t endSeconds) {
    if (!opened_ || startSeconds < 0 || startSeconds >= endSeconds) return false;
    ClipwrightSelection selection;
    bool selected = false;
    try {
        // Both modes count frames: see SetUseToc.
        selected = selection.Compute(*firstFrame_, *table_, startSeconds, endSeconds);
    } catch (const std::bad_alloc&) {
        diag::Trace("CClipwright::Trim: out of memory");
    }
    if (!selected) {
        diag::Trace("CClipwright::Trim: %d..%d s is not inside the frames", startSeconds,
                    endSeconds);
        return false;
    }
    FileReplacement piece(files_);
    if (!piece.Begin(destination, sourcePath_)) {
        diag::Trace("CClipwright::Trim: %s refused (%d)", text::ToUtf8(destination).c_str(),
                    piece.LastProblem());
        return false;
    }
    bool written = false;
    try {
        written = WritePiece(piece.File(), selection.startIndex, selection.endIndex,
                             endSeconds - startSeconds);
    } catch (const std::bad_alloc&) {
        diag::Trace("CClipwright::Trim: out of memory");
    }
    if (!written || !piece.Commit()) {
        diag::Trace("CClipwright::Trim: writing the piece failed, destination unchanged");
        return false;
    }
    return true;
}

bool CClipwright::WritePiece(DeviceFile& destination, uint32_t startIndex, uint32_t endIndex,
                             int32_t durationSeconds) {
    // The Xing frame and the repaired frames are gathered and written at once; the
    // unchanged bulk follows, copied file to file (see CopyUnchanged).
    std::vector<uint8_t> lead;
    if (xing_->hasXing) {
        const double secondsPerFrame =
            static_cast<double>(firstFrame_->samplesPerFrame) / firstFrame_->sampleRate;
        lead = xing_->RewriteForPiece(table_->Offsets(), startIndex, endIndex, secondsPerFrame,
                                      durationSeconds);
    }
    const uint32_t repaired = RepairLeadingFrames(&lead, startIndex, endIndex);
    if (!lead.empty() &&
        destination.Write(lead.data(), lead.size()) != static_cast<int64_t>(lead.size())) {
        return false;
    }
    const auto& offsets = table_->Offsets();
    return CopyUnchanged(destination, offsets[startIndex + repaired], offsets[endIndex]);
}

uint32_t CClipwright::RepairLeadingFrames(std::vector<uint8_t>* out, uint32_t startIndex,
                                          uint32_t endIndex) {
    Mp3FrameFinder finder(*source_);
    Mp3ReservoirRepair repair;
    uint32_t n = 0;
    // Only frames of the piece are repaired; the frames after it stay out of it.
    for (; startIndex + n < endIndex; ++n) {
        const uint32_t position = table_->Offsets()[startIndex + n];
        Mp3FrameInfo frame;
        if (!finder.FindFrame(&frame, position, false) || frame.position != position ||
            !finder.ReadFrameBytes(&frame)) {
            break;
        }
        if (!repair.Process(frame)) break;
        out->insert(out->end(), frame.bytes.begin(), frame.bytes.begin() + frame.frameLength);
    }
    return n;
}

bool CClipwright::CopyUnchanged(DeviceFile& destination, uint32_t from, uint32_t to) {
    // The kernel copies what it can; the rest goes in chunks from the source's buffer
    // straight to the destination.
    from += static_cast<uint32_t>(source_->CopyTo(destination, from, to - from));
    if (!source_->Seek(from, CFile::kOriginBegin)) return false;
    for (uint32_t remaining = to - from; remaining > 0;) {
        const uint32_t chunk = std::min(CBufferedSrcFile::kChunk, remaining);
        const uint8_t* bytes = nullptr;
        if (!source_->ReadView(chunk, &bytes) || destination.Write(bytes, chunk) != chunk) {
            return false;
        }
        remaining -= chunk;
    }
    return true;
}

const std::vector<uint32_t>& CClipwright::FrameOffsets() {
    table_->WalkAll();
    return table_->Offsets();
}

double CClipwright::SongSecondsUpTo(double seconds) {
    const double secondsPerFrame =
        static_cast<double>(firstFrame_->samplesPerFrame) / firstFrame_->sampleRate;
    // A frame past the one that reaches `seconds` shows that the song is longer; without
    // it the walk has ended and the song's length is known.
    table_->Reach(static_cast<uint64_t>(std::ceil(std::min(seconds / secondsPerFrame, 1e15))) + 1);
    if (!table_->Finished()) return seconds;
    return std::min(seconds, static_cast<double>(table_->Offsets().size() - 1) * secondsPerFrame);
}

bool CClipwright::Close() {
    if (source_) source_->Close();
    source_.reset();
    firstFrame_.reset();
    xing_.reset();
    table_.reset();
    sourcePath_.clear();
    opened_ = false;
    return true;
}

CClipwright* CreateClipwright(const DeviceFileSystem& files) {
    return new (std::nothrow) CClipwright(files);
}

void DestroyClipwright(CClipwright*& engine) {
    if (!engine) return;
    engine->Close();
    delete engine;
    engine = nullptr;
}

}  // namespace melodeck
