#pragma once
// One playlist as stored on disk: an ordered list of full song paths. Own playlists
// (and the now-playing file) use the own text format and can be saved; device and
// card playlists are ASX files, read only, whose entries keep only existing songs.
//
// Entries live in a KeyedList, each path as the value of an entry with an empty key,
// created on first use with room for 20.
//
// Saving an own playlist writes "<dir>\.<name>.saving" and renames it over the file,
// so that a crash or a full disk never leaves a truncated playlist; when the file
// exists and the entries were never loaded nothing is written.
//
// Threads: the UI thread (one owner at a time).
#include <memory>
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
    bool Reload();
    // Replaces the caller's list by copies of the entries.
    bool GetEntries(KeyedList* out);
    // Replaces the entries by the caller's list (the file is not written).
    bool SetEntries(const KeyedList& in);
    bool AppendPlaylist(PlaylistFile& other);
    bool AddEntry(std::u16string_view path);
    // Own kind only.
    virtual bool Save();

    // The number of entries when loaded, else the valid flag of creation.
    int IsValid() const;
    bool IsAsx() const { return kind_ != PLAYLIST_OWN; }
    const std::u16string& GetName() const { return name_; }
    const std::u16string& GetPath() const { return path_; }
    int Kind() const { return kind_; }
    bool IsLoaded() const { return entries_ != nullptr; }
    // The entry paths in order (after EnsureLoaded).
    std::vector<std::u16string> Paths();

    // The temporary file a save writes first.
    static std::u16string SavingPath(std::u16string_view path);
    static bool IsSavingName(std::u16string_view name);

  protected:
    bool Load();  // entries_ exists

    const DeviceFileSystem& files_;
    int kind_;
    std::u16string path_;
    std::u16string name_;
    std::unique_ptr<KeyedList> entries_;
    bool valid_ = false;
};

}  // namespace melodeck
