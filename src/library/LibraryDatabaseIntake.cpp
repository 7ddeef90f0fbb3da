// Change intake (main thread): shell file-change events filtered into the change
// queue, playlist files handed to the playlist manager.
#include "library/FolderClassifier.h"
#include "library/LibraryDatabase.h"
#include "mediainfo/MediaType.h"

namespace melodeck {
namespace {

bool IsPlaylist(std::u16string_view path) {
    return (GetMediaType(path) & MEDIA_PLAYLIST_MASK) != 0;
}
bool IsAudio(std::u16string_view path) {
    return (GetMediaType(path) & MEDIA_ANY_SONG) != 0;
}

}  // namespace

void LibraryDatabase::Queue(std::u16string_view oldPath, OptionalText newPath, uint32_t flags) {
    {
        std::lock_guard lock(changes_.UserLock());
        changes_.Add(oldPath, newPath, flags);
    }
    AddWork(WORK_APPLY_CHANGES);
}

int LibraryDatabase::PlaylistKind(std::u16string_view path) const {
    return cards_->IsOnPresentCard(path) ? PLAYLIST_CARD : PLAYLIST_DEVICE;
}

// Every view goes stale, the playlists view among them, whether the file appeared,
// vanished or moved.
bool LibraryDatabase::PlaylistChange(int result) {
    if (!result) return false;
    Report(LIBRARY_UPDATE_STARTED);
    MarkAllStale();
    Report(LIBRARY_PLAYLISTS_CHANGED);
    return true;
}

// A device file belongs to the library when its folder is a taken folder; a file on a
// present card always does.
bool LibraryDatabase::IsIncludedFile(std::u16string_view path) const {
    if (cards_->IsOnPresentCard(path)) return true;
    return ClassifyDeviceFolder(FolderOf(path), config_.rule) == WALK_FILES_AND_DESCEND;
}

void LibraryDatabase::FileAdded(std::u16string_view path) {
    if (!open_) return;
    if (IsPlaylist(path)) {
        if (playlists_) PlaylistChange(playlists_->AddOrRefresh(PlaylistKind(path), path));
        return;
    }
    if (!IsAudio(path) || !IsIncludedFile(path)) return;
    Queue(path, std::nullopt, 0);
}

void LibraryDatabase::FileRemoved(std::u16string_view path) {
    if (!open_) return;
    if (IsPlaylist(path)) {
        if (playlists_) PlaylistChange(playlists_->RemoveByPath(PlaylistKind(path), path));
        return;
    }
    if (!IsAudio(path) || !IsIncludedFile(path)) return;
    Queue(u"", path, 0);
}

void LibraryDatabase::FileMoved(std::u16string_view oldPath, std::u16string_view newPath) {
    if (!open_) return;
    if (IsPlaylist(oldPath)) {
        if (playlists_) PlaylistChange(playlists_->Moved(PlaylistKind(oldPath), oldPath, newPath));
        return;
    }
    const SongTable* oldCard = cards_->TableFor(oldPath);
    const SongTable* newCard = cards_->TableFor(newPath);
    if (oldCard && oldCard == newCard) {
        Queue(oldPath, newPath, 0);
        return;
    }
    // A move between two storages is a removal from one table and an addition to the
    // other: a rename would carry the path into the wrong storage's table.
    const bool oldIn = IsIncludedFile(oldPath);
    const bool newIn = IsIncludedFile(newPath);
    if (oldIn && newIn && !oldCard && !newCard) {
        Queue(oldPath, newPath, 0);
        return;
    }
    if (oldIn) FileRemoved(oldPath);
    if (newIn) FileAdded(newPath);
}

void LibraryDatabase::FolderMoved(std::u16string_view oldFolder, std::u16string_view newFolder) {
    if (!open_) return;
    if (cards_->IsOnPresentCard(oldFolder)) {
        Queue(oldFolder, newFolder, 1);
        return;
    }
    const bool oldIn = ClassifyDeviceFolder(oldFolder, config_.rule) != WALK_SKIP;
    const bool newIn = cards_->IsOnPresentCard(newFolder) ||
                       ClassifyDeviceFolder(newFolder, config_.rule) != WALK_SKIP;
    if (oldIn && newIn) {
        Queue(oldFolder, newFolder, 1);
    } else if (oldIn) {
        Queue(oldFolder, std::nullopt, 1);
    } else if (newIn) {
        Queue(u"", newFolder, 1);
    }
}

}  // namespace melodeck
