#include "ringtone/CClipwright.h"

#include <algorithm>
#include <new>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"
#include "ringtone/ClipwrightSelection.h"
#include "ringtone/Mp3FrameFinder.h"
#include "ringtone/Mp3ReservoirRepair.h"

namespace melodeck {

namespace {

// How far a frame's computed end may lie from the next header (see Mp3FrameFinder).
constexpr uint32_t kEndTolerance = 3;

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

// Other formats (AAC in ADTS frames, say) hold a few words that pass for MPEG audio
// headers, and a short run of them passes the frame walk. The frames of an MP3 file
// fill it but for its tags; fewer than half of the bytes after a leading tag is no
// MP3 file.
bool FramesFillTheFile(uint32_t leadingTag, uint32_t fileLength, uint32_t framedBytes) {
    const uint32_t audio = fileLength > leadingTag ? fileLength - leadingTag : 0;
    return uint64_t{framedBytes} * 2 >= audio;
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

    // Walk every frame once; Trim then works on offsets only.
    std::vector<uint32_t> offsets;
    // Sized for the file's frames at the first frame's length; a damaged file's guess is
    // capped and the table grows as needed.
    offsets.reserve(std::min<uint32_t>(
        source->Length() / std::max<uint32_t>(first->frameLength, 1) + 2, 1u << 20));
    // The header frame was read whole, so its end lies inside the file.
    uint32_t walk = xing->hasXing ? static_cast<uint32_t>(first->End()) : first->position;
    for (;;) {
        uint32_t position;
        uint32_t length;
        if (!finder.FindFrameSpan(walk, &position, &length)) break;
        const uint64_t end = uint64_t{position} + length;
        if (end > source->Length()) {
            // The last frame. Within the walk's 3-byte tolerance it ends at the end of the
            // file (layer I lengths are rounded up); further out it was cut short and
            // cannot be copied whole, so it is left out.
            if (end - source->Length() > kEndTolerance) {
                diag::Trace("CClipwright::Open: truncated frame at %u left out", position);
                break;
            }
            offsets.push_back(position);
            walk = source->Length();
            break;
        }
        offsets.push_back(position);
        walk = static_cast<uint32_t>(end);
    }
    offsets.push_back(walk);
    if (!FramesFillTheFile(leadingTag, source->Length(), walk - first->position)) {
        diag::Trace("CClipwright::Open: %u bytes of frames in %u: not an MP3 file",
                    walk - first->position, source->Length());
        return false;
    }

    source_ = std::move(source);
    firstFrame_ = std::move(first);
    xing_ = std::move(xing);
    offsets_ = std::move(offsets);
    sourcePath_ = std::u16string(path);
    mode_ = ClipwrightSelection::kModeFrameRate;
    opened_ = true;
    return true;
}

void CClipwright::SetUseToc(int flag) {
    if (xing_ && xing_->hasXing) {
        mode_ = flag ? ClipwrightSelection::kModeToc : ClipwrightSelection::kModeFrameRate;
    }
}

bool CClipwright::Trim(std::u16string_view destination, int32_t startSeconds, int32_t endSeconds) {
    if (!opened_ || startSeconds < 0 || startSeconds >= endSeconds) return false;
    ClipwrightSelection selection;
    if (!selection.Compute(*firstFrame_, *xing_, offsets_, mode_, startSeconds, endSeconds)) {
        diag::Trace("CClipwright::Trim: %d..%d s is not inside the %zu frames", startSeconds,
                    endSeconds, offsets_.size() - 1);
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
    // unchanged bulk follows straight from the source's read buffer.
    std::vector<uint8_t> lead;
    if (xing_->hasXing) {
        const double secondsPerFrame =
            static_cast<double>(firstFrame_->samplesPerFrame) / firstFrame_->sampleRate;
        lead = xing_->RewriteForPiece(offsets_, startIndex, endIndex, secondsPerFrame,
                                      durationSeconds);
    }
    const uint32_t repaired = RepairLeadingFrames(&lead, startIndex, endIndex);
    if (!lead.empty() &&
        destination.Write(lead.data(), lead.size()) != static_cast<int64_t>(lead.size())) {
        return false;
    }
    return CopyUnchanged(destination, offsets_[startIndex + repaired], offsets_[endIndex]);
}

uint32_t CClipwright::RepairLeadingFrames(std::vector<uint8_t>* out, uint32_t startIndex,
                                          uint32_t endIndex) {
    Mp3FrameFinder finder(*source_);
    Mp3ReservoirRepair repair;
    uint32_t n = 0;
    // Only frames of the piece are repaired; the frames after it stay out of it.
    for (; startIndex + n < endIndex; ++n) {
        const uint32_t position = offsets_[startIndex + n];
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
    // Chunks go from the source's buffer straight to the destination.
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

bool CClipwright::Close() {
    if (source_) source_->Close();
    source_.reset();
    firstFrame_.reset();
    xing_.reset();
    offsets_.clear();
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
