/*
 * Copies the source chunk by chunk into a FileReplacement and commits only when the bytes copied
 * match the size taken at the start.
 */
#include "ringtone/screen/RingtoneFileCopy.h"

#include <vector>

#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"

namespace melodeck {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

}  // namespace

bool CopyFileReplacing(const DeviceFileSystem& files, std::u16string_view from,
                       std::u16string_view to, const CopyProgressFn& progress) {
    DeviceFile in = files.Open(from, OpenMode::Read);
    if (!in) return false;
    const int64_t size = in.Size();
    FileReplacement out(files);
    if (size < 0 || !out.Begin(to, from)) return false;
    std::vector<char> buffer(kChunk);
    uint64_t done = 0;
    for (;;) {
        const int64_t n = in.Read(buffer.data(), buffer.size());
        if (n < 0) return false;
        // An empty source ends here at once: progress is never called, and 0 == 0 lets it commit.
        if (n == 0) break;
        // A short write counts as a failure.
        if (out.File().Write(buffer.data(), static_cast<std::size_t>(n)) != n) return false;
        done += static_cast<uint64_t>(n);
        if (progress && !progress(done, static_cast<uint64_t>(size))) return false;
    }
    // A source that grew or shrank during the copy is not committed.
    return done == static_cast<uint64_t>(size) && out.Commit();
}

}  // namespace melodeck
