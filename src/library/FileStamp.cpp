/*
 * Makes stamps from directory entries and converts them to and from their stored text. Unusable
 * input gives the default stamp, whose size of -1 matches nothing.
 */
#include "library/FileStamp.h"

#include <algorithm>
#include <charconv>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

FileStamp FileStamp::Of(const DirEntry& entry, int64_t nowNs, int64_t settleNs) {
    const int64_t last = std::max(entry.modifiedNs, entry.changedNs);
    // With a settle time of 2 s, a file changed at 9 s and seen at 10 s stays unknown, since 9 >
    // 8; so does one dated in the future.
    if (entry.size < 0 || last > nowNs - settleNs) return {};
    return {entry.size, entry.modifiedNs, entry.changedNs};
}

std::u16string FileStamp::ToText() const {
    if (!IsKnown()) return {};
    // Three numbers of at most 20 characters and two spaces need 62.
    char buffer[72];
    char* end = buffer;
    for (int64_t v : {size, modifiedNs, changedNs}) {
        if (end != buffer) *end++ = ' ';
        end = std::to_chars(end, buffer + sizeof buffer, v).ptr;
    }
    return std::u16string(buffer, end);
}

FileStamp FileStamp::FromText(std::u16string_view text) {
    if (text.size() >= 72) return {};
    char buffer[72];
    // Other characters become '?', which from_chars refuses; a plain cast could turn U+0131 into
    // the digit 1.
    std::transform(text.begin(), text.end(), buffer,
                   [](char16_t c) { return c < 0x80 ? static_cast<char>(c) : '?'; });
    const char* at = buffer;
    const char* const end = buffer + text.size();
    FileStamp out;
    int64_t* fields[] = {&out.size, &out.modifiedNs, &out.changedNs};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0 && (at == end || *at++ != ' ')) return {};
        const auto r = std::from_chars(at, end, *fields[i]);
        if (r.ec != std::errc()) return {};
        at = r.ptr;
    }
    if (at != end || out.size < 0) return {};
    return out;
}

}  // namespace melodeck
