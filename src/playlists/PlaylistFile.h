#pragma once
// One playlist as stored on disk: an ordered list of full song paths. Own playlists
// (and the now-playing file) use the own text format and can be saved; device and
// card playlists are ASX files or other programs' M3U, PLS and XSPF files (by their
// type, ForeignPlaylistReader), read only, whose entries keep only existing songs.
// Such a file is read when its entries or its validity are first asked for, not when
// the record is made (the manager makes them all at start).
//
// Entries live in a KeyedList, each path as the value of an entry with an empty key,
// created on first use with room for 20.
//
// Saving an own playlist writes it as a FileReplacement (a temporary file beside it,
// renamed over it with the file's mode), so that a crash or a full disk never leaves a
// truncated playlist. A file that exists is written only when its entries were
// changed since they were read: a file that could not be read, or was read in a form
// the writer does not produce, is never replaced by what was made of it. A file that
// is read only is shown and played but never written; the first save that would
// change it says so on stderr. The version of an own file last read or written is
// kept, so that a caller can tell when another program changed or deleted it.
//
// Threads: the UI thread (one owner at a time).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"
#include "library/PlaylistTracker.h"

namespace melodeck {

class DeviceFileSystem;

class PlaylistFile {
  public:
    static constexpr std::size_t kInitialEntries = 20;

    // `files` must outlive the playlist.
    PlaylistFile(const DeviceFileSystem& files, std::u16string_view path, int kind);
    virtual ~PlaylistFile();
    PlaylistFile(const PlaylistFile&) = delete;
    PlaylistFile& operator=(const PlaylistFile&) = delete;

    // Creates and loads the entries when they do not exist yet.
    bool EnsureLoaded();
    [[nodiscard]] bool Reload();
    // Replaces the caller's list by copies of the entries.
    bool GetEntries(KeyedList* out);
    // Replaces the entries by the caller's list (the file is not written).
    bool SetEntries(const KeyedList& in);
    bool AppendPlaylist(PlaylistFile& other);
    bool AddEntry(std::u16string_view path);
    // Own kind only.
    [[nodiscard]] virtual bool Save();
    // True when Save would refuse a change: the playlist is another program's, or its own
    // file is one this process may not write.
    bool IsReadOnly() const;
    // True when the own file is no longer the version the entries were last read from
    // or written to: another program changed, replaced or deleted it. False before the
    // entries were read.
    bool ChangedOnDisk() const;
    // Reads the own file again when another program changed it and the entries hold no
    // change of this program.
    void Refresh();

    // The number of entries when loaded, else the valid flag of creation (a file named
    // ".asx", or a device or card playlist of another foreign type, is loaded to tell).
    int IsValid();
    bool IsAsx() const { return kind_ != PLAYLIST_OWN; }
    const std::u16string& GetName() const { return name_; }
    const std::u16string& GetPath() const { return path_; }
    int Kind() const { return kind_; }
    bool IsLoaded() const { return entries_ != nullptr; }
    // The entry paths in order (after EnsureLoaded).
    std::vector<std::u16string> Paths();

  protected:
    [[nodiscard]] bool Load();  // entries_ exists

    // What tells one version of the file from another; a chmod is not a new version.
    struct DiskVersion {
        bool exists = false;
        int64_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const DiskVersion&) const = default;
    };
    DiskVersion VersionOnDisk() const;

    const DeviceFileSystem& files_;
    int kind_;
    std::u16string path_;
    std::u16string name_;
    std::unique_ptr<KeyedList> entries_;
    bool valid_ = false;
    bool validByEntries_ = false;       // valid when it has entries (see IsValid)
    bool changed_ = false;              // entries changed since they were read
    bool toldReadOnly_ = false;         // the read-only message was given
    std::optional<DiskVersion> known_;  // own kind: the version last read or written
};

}  // namespace melodeck
