#pragma once
// Every playlist the program shows, in three collections: the own playlists (text
// files in the own playlists folder, named by their file name as found), the device's
// playlists in "\Playlists" and those of each present card in "\<card>\Playlists": ASX
// files and other programs' M3U, PLS and XSPF files (both named by file name without
// extension, read only).
//
// The scanner's reports: AddOrRefresh takes a file of "\Playlists" (device) or of
// "\<card>\Playlists" for a present card (the folders scanned); RemoveByPath drops the record of
// exactly that path; Moved is both, the added file's kind following the storage it moved to.
//
// Entry flags for the browse model: the kind (16, 32, 64) + 1, + 2 for an empty own
// playlist (17 or 19, 33, 65).
//
// A playlist name that could leave the own folder (holding "\" or "/", or "." or
// "..") or that is too long for its file (a path of more than 259 characters, a file
// name of more than 255 bytes in UTF-8) is refused by FindOrCreate and Rename. Rename
// keeps the old playlist when its file cannot be renamed on disk.
//
// Threads: the UI thread only (the change intake of the library runs there too).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"
#include "library/PlaylistTracker.h"
#include "playlists/PlaylistFile.h"

namespace melodeck {

inline constexpr std::u16string_view kDevicePlaylistsFolder = u"\\Playlists";

class PlaylistManager : public PlaylistTracker {
  public:
    // `ownFolder`: the application data folder + "playlists" (created when missing).
    // `files` must outlive the manager.
    PlaylistManager(const DeviceFileSystem& files, std::u16string_view ownFolder);
    ~PlaylistManager() override;  // SaveAll, then frees every record
    PlaylistManager(const PlaylistManager&) = delete;
    PlaylistManager& operator=(const PlaylistManager&) = delete;

    void SetCards(const std::vector<std::u16string>& names) override;
    PlaylistFile* FindOrCreate(int kind, std::u16string_view name);
    PlaylistFile* FindByPath(std::u16string_view path);
    int AddOrRefresh(int kind, std::u16string_view path) override;
    int RemoveByPath(int kind, std::u16string_view path) override;
    int Moved(int kind, std::u16string_view oldPath, std::u16string_view newPath) override;
    [[nodiscard]] bool Delete(int kind, std::u16string_view name);
    [[nodiscard]] int Rename(int kind, std::u16string_view oldName, std::u16string_view newName);
    bool Exists(std::u16string_view name) const;
    // Appends the playlists to show (name, path, entry flags), sorted by name: ignoring
    // case, or as the list order says once one is set (the library's, in the program).
    void ListAll(KeyedList* out);
    void SetListOrder(std::function<void(KeyedList*)> sort) { listOrder_ = std::move(sort); }
    int Count() const;
    int OwnCount() const;
    void SaveAll();

    const std::u16string& OwnFolder() const { return ownFolder_; }
    // True when an own playlist may have this name (see above).
    bool IsUsableName(std::u16string_view name) const;

  private:
    struct Record {
        std::u16string name;
        std::u16string path;
        int kind = PLAYLIST_OWN;
        std::unique_ptr<PlaylistFile> file;
    };
    using Collection = std::vector<Record>;

    Collection* CollectionOf(int kind);
    void ScanFolder(std::u16string_view folder, int kind);
    bool OnPresentCard(std::u16string_view path) const;
    bool InPlaylistFolder(int kind, std::u16string_view path) const;

    const DeviceFileSystem& files_;
    std::u16string ownFolder_;
    std::vector<std::u16string> cards_;
    Collection own_, device_, card_;
    std::function<void(KeyedList*)> listOrder_;  // none: ignoring case
};

}  // namespace melodeck
