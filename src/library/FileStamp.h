#pragma once
// What a scan knows of a song file's version without reading it: its size and its
// modification and status-change times, kept as the stamp beside the song's record.
// A rescan that finds a file's stamp unchanged keeps its record without reading its
// tags again. The status-change time catches a file rewritten with its modification
// time put back: the system moves it on at every change and no one can set it back.
//
// A file changed less than `settleNs` before it was looked at gets an unknown stamp,
// which never matches (its next scan reads it again): file system times can be coarse
// (a FAT card keeps modification times in 2 s steps, other systems in clock ticks), so
// a second change that soon could leave them as they were.
//
// Threads: a plain value.
#include <cstdint>
#include <string>
#include <string_view>

namespace melodeck {

struct DirEntry;

struct FileStamp {
    int64_t size = -1;  // -1: unknown
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;

    // The stamp of an enumerated file at the wall-clock time `nowNs`.
    static FileStamp Of(const DirEntry& entry, int64_t nowNs, int64_t settleNs);
    // As stored in the volume: "" for an unknown stamp; an unknown stamp from any text
    // that is not one.
    std::u16string ToText() const;
    static FileStamp FromText(std::u16string_view text);

    bool IsKnown() const { return size >= 0; }
    // True when both are known and equal: the file is the version the record describes.
    bool Matches(const FileStamp& other) const {
        return IsKnown() && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs;
    }
};

}  // namespace melodeck
