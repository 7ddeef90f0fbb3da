/*
 * Copies an unsynchronised tag into memory, restores it there and opens the result as a file.
 * Restore runs while memory_ is initialised and writes the length through a pointer to bodySize_,
 * so bodySize_ must stay declared before memory_, or its default of 0 would overwrite that length.
 */
#include "mediainfo/ResyncedTag.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "mediainfo/Id3Text.h"

namespace melodeck {
namespace {

constexpr std::size_t kHeaderSize = 10;
// A body beyond this is not read when the file size is unknown.
constexpr uint64_t kMaxUnsizedBody = 16 * 1024 * 1024;
constexpr char16_t kPath[] = u"\\tag";

MemoryFileSource Restore(TagFileReader& file, const uint8_t* header, uint64_t bodySize,
                         uint64_t* restored) {
    uint64_t want = std::min(bodySize, kMaxUnsizedBody);
    if (file.Size() >= 0) {
        const auto size = static_cast<uint64_t>(file.Size());
        // Bounds the allocation by the real file: 4000 bytes on disk and a stated body of 10000
        // give 3990.
        want = std::min(bodySize, size > kHeaderSize ? size - kHeaderSize : 0);
    }
    std::string bytes(kHeaderSize + static_cast<std::size_t>(want), '\0');
    std::memcpy(bytes.data(), header, kHeaderSize);
    const std::size_t got = want ? file.ReadAt(kHeaderSize, bytes.data() + kHeaderSize, want) : 0;
    const std::size_t kept =
        id3::Resynchronise({reinterpret_cast<uint8_t*>(bytes.data()) + kHeaderSize, got});
    // Cuts the unused tail, so the memory file ends where the restored body ends.
    bytes.resize(kHeaderSize + kept);
    *restored = kept;
    MemoryFileSource memory;
    memory.AddFile(kPath, std::move(bytes));
    return memory;
}

}  // namespace

ResyncedTag::ResyncedTag(TagFileReader& file, const uint8_t* header, uint64_t bodySize)
    : memory_(Restore(file, header, bodySize, &bodySize_)),
      table_(MakeFileAccessTable(memory_)),
      reader_(table_, kPath) {}

}  // namespace melodeck
