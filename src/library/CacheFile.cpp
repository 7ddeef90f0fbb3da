/*
 * Converts the four value lists to and from one block of bytes and keeps that block in a file.
 * Read loads the file and passes it to Parse; Write builds the bytes with Serialize and replaces
 * the file only when they differ from what is stored. Parse and Serialize must agree on list
 * order, length rule and terminator, as nothing in the data names its layout.
 */
#include "library/CacheFile.h"

#include <cstdio>
#include <cstring>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"

namespace melodeck {
namespace {

void PutU32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool GetU32(std::string_view bytes, std::size_t* at, uint32_t* v) {
    // Needs *at <= bytes.size(), or the unsigned difference would wrap; Parse keeps this by
    // advancing only over bytes it has checked.
    if (bytes.size() - *at < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) {
        *v |= static_cast<uint32_t>(
                  static_cast<unsigned char>(bytes[*at + static_cast<std::size_t>(i)]))
              << (8 * i);
    }
    *at += 4;
    return true;
}

// The whole file; false when it cannot be opened.
bool ReadBytes(const DeviceFileSystem& files, std::u16string_view path, std::string* bytes) {
    DeviceFile file = files.Open(path, OpenMode::Read);
    if (!file) return false;
    bytes->clear();
    char buffer[65536];
    for (;;) {
        const int64_t n = file.Read(buffer, sizeof buffer);
        // A read error ends the loop like the end of the file, and the bytes read so far are kept.
        if (n <= 0) break;
        bytes->append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

CacheFile::ReadResult CacheFile::Parse(std::string_view bytes,
                                       const std::array<StringList*, 4>& lists) {
    for (StringList* list : lists) list->Clear();
    std::size_t at = 0;
    for (StringList* list : lists) {
        uint32_t count = 0;
        // A short file keeps the strings already added, unlike a damaged one. The count needs no
        // limit of its own: one that is too large runs out of bytes and ends here or below.
        if (!GetU32(bytes, &at, &count)) return ReadResult::Short;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            if (!GetU32(bytes, &at, &length)) return ReadResult::Short;
            // Checked before the subtraction of 2 further down, which would wrap for 0 or 1. The
            // upper limit is the longest stored string: (259 + 1) x 2 = 520.
            if (length < 2 || length > kMaxStringBytes || (length & 1)) {
                diag::Report("CacheFile::Parse: string length %u, cache damaged", length);
                for (StringList* l : lists) l->Clear();
                return ReadResult::Damaged;
            }
            if (bytes.size() - at < length) return ReadResult::Short;
            // The last unit is the terminator's place (a string without one would be
            // longer than any the writer stores); anything after a 0 is not text.
            std::u16string s = text::FromUtf16Le(bytes.substr(at, length - 2));
            at += length;
            const auto zero = s.find(u'\0');
            if (zero != std::u16string::npos) s.resize(zero);
            list->Add(s);
        }
    }
    return ReadResult::Read;
}

std::string CacheFile::Serialize(const std::array<StringList*, 4>& lists) {
    std::string out;
    for (const StringList* list : lists) {
        PutU32(&out, static_cast<uint32_t>(list->Count()));
        for (std::size_t i = 0; i < list->Count(); ++i) {
            std::u16string_view s = list->At(i);
            if (s.size() > text::kMaxText) s = s.substr(0, text::kMaxText);
            // The length counts the terminator: "abc" gives (3 + 1) x 2 = 8, six bytes of text and
            // the two zero bytes pushed below. An empty string has length 2.
            PutU32(&out, static_cast<uint32_t>((s.size() + 1) * 2));
            out += text::ToUtf16Le(s);
            out.push_back('\0');
            out.push_back('\0');
        }
    }
    return out;
}

CacheFile::ReadResult CacheFile::Read(const DeviceFileSystem& files, std::u16string_view path,
                                      const std::array<StringList*, 4>& lists) {
    // Cleared here as well as in Parse, so that a missing file also leaves the lists empty.
    for (StringList* list : lists) list->Clear();
    std::string bytes;
    if (!ReadBytes(files, path, &bytes)) return ReadResult::Missing;
    return Parse(bytes, lists);
}

bool CacheFile::Write(const DeviceFileSystem& files, std::u16string_view path,
                      const std::array<StringList*, 4>& lists) {
    const std::string bytes = Serialize(lists);
    // A cache that would not change is left as it is (no new file, no flush to disk).
    std::string stored;
    // The size is compared first, so the stored file is read only when it could be equal.
    if (files.FileSize(path) == static_cast<int64_t>(bytes.size()) &&
        ReadBytes(files, path, &stored) && stored == bytes) {
        return true;
    }
    const bool ok = FileReplacement::WriteWhole(files, path, bytes);
    if (!ok) diag::Report("CacheFile::Write: %s not written", text::ToUtf8(path).c_str());
    return ok;
}

}  // namespace melodeck
