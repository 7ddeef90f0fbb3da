/*
 * Copies in chunks into a newly created part file and then puts that file in the destination's
 * place. CreatePartFile claims a free name, CopyBytes fills the file, and CopyFileReplacing
 * decides between the replacement and the clean-up.
 */
#include "ringtone/RingtoneFileCopy.h"

#include <string>
#include <vector>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// A new file beside `to` that nobody else has: "<to>.part", "<to>.part2", ...
DeviceFile CreatePartFile(const DeviceFileSystem& files, std::u16string_view to,
                          std::u16string* path) {
    // CreateNew fails on an existing name, so another copy's part file is left alone. The names
    // end at ".part16"; after that the empty file returned below means failure.
    for (int attempt = 1; attempt <= 16; ++attempt) {
        *path = std::u16string(to) + u".part";
        if (attempt > 1) {
            for (char c : std::to_string(attempt)) path->push_back(static_cast<char16_t>(c));
        }
        DeviceFile file = files.Open(*path, OpenMode::CreateNew);
        if (file) return file;
        if (!files.Exists(*path)) break;  // not a clash: the folder refuses new files
    }
    path->clear();
    return {};
}

bool CopyBytes(DeviceFile& in, DeviceFile& out, uint64_t total, const CopyProgressFn& progress) {
    std::vector<char> buffer(kChunk);
    uint64_t done = 0;
    for (;;) {
        const int64_t n = in.Read(buffer.data(), buffer.size());
        if (n < 0) return false;
        // The total was taken before the copy began, so a source that shrank or grew meanwhile
        // fails here.
        if (n == 0) return done == total;
        if (out.Write(buffer.data(), static_cast<std::size_t>(n)) != n) return false;
        done += static_cast<uint64_t>(n);
        // The callback also runs after the last chunk, so a cancel at 100 percent still keeps the
        // old destination.
        if (progress && !progress(done, total)) return false;
    }
}

}  // namespace

bool CopyFileReplacing(const DeviceFileSystem& files, std::u16string_view from,
                       std::u16string_view to, const CopyProgressFn& progress) {
    std::string hostFrom, hostTo;
    // Host paths are compared because two different device paths can name the same host file.
    if (!files.ToHostPath(from, &hostFrom) || !files.ToHostPath(to, &hostTo) ||
        hostFrom == hostTo) {
        return false;
    }
    DeviceFile in = files.Open(from, OpenMode::Read);
    if (!in) return false;
    const int64_t size = in.Size();
    if (size < 0) return false;
    std::u16string part;
    DeviceFile out = CreatePartFile(files, to, &part);
    if (!out) return false;
    // The order matters: data is flushed and the file closed before the rename, so the destination
    // never gets a partly written file.
    bool ok = CopyBytes(in, out, static_cast<uint64_t>(size), progress) && out.Flush();
    out.Close();
    ok = ok && files.Replace(part, to);
    if (!ok) files.DeleteFile(part);
    return ok;
}

}  // namespace melodeck
