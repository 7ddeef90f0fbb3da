/*
 * Holds the playlists in three collections (own, device, card), each record tying a name and a
 * path to a PlaylistFile. Folder scans fill them, the own and device ones at construction and the
 * card ones at every SetCards; AddOrRefresh, RemoveByPath and Moved then follow single file
 * changes on the device and the cards. Own playlists are made on demand by FindOrCreate and
 * written by SaveAll, which the destructor calls too. The pointers handed out belong to the
 * records and end when a record is deleted or the cards are set again.
 */
#include "playlists/PlaylistManager.h"

#include <algorithm>

#include "library/FolderClassifier.h"
#include "mediainfo/MediaType.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"

namespace melodeck {
namespace {

// The longest file name of the device's file systems.
constexpr std::size_t kMaxFileNameBytes = 255;

// Only the last extension goes: "a.b.m3u" becomes "a.b".
std::u16string_view WithoutExtension(std::u16string_view name) {
    const auto dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

PlaylistManager::PlaylistManager(const DeviceFileSystem& files, std::u16string_view ownFolder)
    : files_(files), ownFolder_(ownFolder) {
    while (ownFolder_.size() > 1 && ownFolder_.back() == u'\\') ownFolder_.pop_back();
    files_.CreateFolder(ownFolder_);
    ScanFolder(ownFolder_, PLAYLIST_OWN);
    ScanFolder(kDevicePlaylistsFolder, PLAYLIST_DEVICE);
}

// Saving goes through `files_`, which must therefore still exist here.
PlaylistManager::~PlaylistManager() {
    SaveAll();
}

// A name must stay one file directly in the own folder, so separators, "." and ".." are refused.
// The path limit counts the folder, one "\" and the name. The byte limit is separate because UTF-8
// can be longer than the UTF-16 units: 100 characters of three bytes each make 300 bytes, over the
// 255 allowed.
bool PlaylistManager::IsUsableName(std::u16string_view name) const {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/") == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos &&
           ownFolder_.size() + 1 + name.size() <= text::kMaxText &&
           text::ToUtf8(name).size() <= kMaxFileNameBytes;
}

PlaylistManager::Collection* PlaylistManager::CollectionOf(int kind) {
    switch (kind) {
        case PLAYLIST_OWN:
            return &own_;
        case PLAYLIST_DEVICE:
            return &device_;
        case PLAYLIST_CARD:
            return &card_;
        default:
            return nullptr;
    }
}

void PlaylistManager::ScanFolder(std::u16string_view folder, int kind) {
    Collection* c = CollectionOf(kind);
    std::vector<DirEntry> entries;
    if (!c || !files_.Enumerate(folder, &entries)) return;
    for (const DirEntry& e : entries) {
        if (e.isFolder) continue;
        // The own folder takes files of every type, so a temporary file left by a save would
        // otherwise be listed as a playlist.
        if (kind == PLAYLIST_OWN && FileReplacement::IsTemporaryName(e.name)) continue;
        if (kind != PLAYLIST_OWN && !(GetMediaType(e.name) & MEDIA_PLAYLIST_MASK)) continue;
        Record r;
        r.kind = kind;
        // An own playlist's name is its whole file name, which lets FindOrCreate build the path
        // from the name; the others are known without their extension.
        r.name = text::Cut(kind == PLAYLIST_OWN ? std::u16string_view(e.name)
                                                : WithoutExtension(e.name));
        r.path = text::Cut(std::u16string(folder) + u"\\" + e.name);
        r.file = std::make_unique<PlaylistFile>(files_, r.path, kind);
        c->push_back(std::move(r));
    }
}

void PlaylistManager::SetCards(const std::vector<std::u16string>& names) {
    // Destroys the card PlaylistFiles, so pointers to them from earlier calls end here, even for a
    // card that is still present.
    card_.clear();
    cards_ = names;
    for (const auto& name : cards_) ScanFolder(u"\\" + name + u"\\Playlists", PLAYLIST_CARD);
}

PlaylistFile* PlaylistManager::FindOrCreate(int kind, std::u16string_view name) {
    Collection* c = CollectionOf(kind);
    if (!c) return nullptr;
    for (Record& r : *c) {
        // Names are compared exactly, and the first match wins when two cards hold playlists of
        // the same name.
        if (r.name == name) return r.file.get();
    }
    // Only own playlists are made on demand. The new record writes nothing yet; a missing file is
    // made when the entries are loaded or saved.
    if (kind != PLAYLIST_OWN || !IsUsableName(name)) return nullptr;
    Record r;
    r.kind = kind;
    r.name = text::Cut(name);
    r.path = text::Cut(ownFolder_ + u"\\" + std::u16string(name));
    r.file = std::make_unique<PlaylistFile>(files_, r.path, kind);
    c->push_back(std::move(r));
    return c->back().file.get();
}

bool PlaylistManager::OnPresentCard(std::u16string_view path) const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [&](const std::u16string& n) { return IsBelow(path, u"\\" + n); });
}

PlaylistFile* PlaylistManager::FindByPath(std::u16string_view path) {
    // The "\" at the end of the prefix keeps a folder such as "\PlaylistsOld" from matching. A
    // path neither there nor on a present card is looked for among the own playlists.
    Collection* c = path.substr(0, kDevicePlaylistsFolder.size() + 1) == u"\\Playlists\\"
                        ? &device_
                        : (OnPresentCard(path) ? &card_ : &own_);
    for (Record& r : *c) {
        if (r.path == path) {
            if (!r.file) r.file = std::make_unique<PlaylistFile>(files_, r.path, r.kind);
            return r.file.get();
        }
    }
    return nullptr;
}

// The folders the collections are scanned from, so that a report never lists a file
// that the next scan would drop: "\Playlists" and "\<card>\Playlists" (that folder
// name in any case).
bool PlaylistManager::InPlaylistFolder(int kind, std::u16string_view path) const {
    if (path.find(u'\\') == std::u16string_view::npos) return false;
    const std::u16string_view folder = FolderOf(path);
    if (kind == PLAYLIST_DEVICE) return text::EqualsNoCase(folder, kDevicePlaylistsFolder);
    if (kind != PLAYLIST_CARD) return false;
    // IsBelow is tested first because substr throws when the folder is shorter than the root. For
    // "\Card\Playlists\a.m3u" the root "\Card" has 5 units and the rest of the folder is
    // "\Playlists"; the whole rest must match, so deeper folders do not count.
    return std::any_of(cards_.begin(), cards_.end(), [&](const std::u16string& n) {
        const std::u16string root = u"\\" + n;
        return IsBelow(path, root) &&
               text::EqualsNoCase(folder.substr(root.size()), kDevicePlaylistsFolder);
    });
}

// Own playlists are never added this way, as InPlaylistFolder accepts only the device and card
// kinds. A known path is read again and answers 1 even when its file cannot be read.
int PlaylistManager::AddOrRefresh(int kind, std::u16string_view path) {
    Collection* c = CollectionOf(kind);
    if (!c || !InPlaylistFolder(kind, path)) return 0;
    for (Record& r : *c) {
        if (r.path == path) {
            (void)r.file->Reload();  // an unreadable file is an empty playlist
            return 1;
        }
    }
    // A "\" is surely found, since InPlaylistFolder refuses paths without one.
    const auto slash = path.rfind(u'\\');
    const std::u16string_view name = path.substr(slash + 1);
    if (name.find(u'.') == std::u16string_view::npos) return 0;
    Record r;
    r.kind = kind;
    r.name = text::Cut(WithoutExtension(name));
    r.path = text::Cut(path);
    r.file = std::make_unique<PlaylistFile>(files_, r.path, kind);
    c->push_back(std::move(r));
    return 1;
}

// Drops the record only; the file is not touched. The result 1 tells that the path lies in a
// playlist folder of this kind, whether or not a record was there.
int PlaylistManager::RemoveByPath(int kind, std::u16string_view path) {
    Collection* c = CollectionOf(kind);
    if (!c || !InPlaylistFolder(kind, path)) return 0;
    // By path: the card collection holds the playlists of every card, and another
    // card's playlist of the same name stays.
    c->erase(std::remove_if(c->begin(), c->end(), [&](const Record& r) { return r.path == path; }),
             c->end());
    return 1;
}

int PlaylistManager::Moved(int kind, std::u16string_view oldPath, std::u16string_view newPath) {
    // A move out of the playlist folders is a removal, one into them (from anywhere, a
    // card or the device) an addition.
    const int removed = RemoveByPath(kind, oldPath);
    // `kind` describes the old path alone; the new kind follows from where the file went. Moving
    // "\Playlists\a.m3u" to "\Music\a.m3u" gives removed 1 and added 0, so the result is 1.
    const int added =
        AddOrRefresh(OnPresentCard(newPath) ? PLAYLIST_CARD : PLAYLIST_DEVICE, newPath);
    return removed || added ? 1 : 0;
}

bool PlaylistManager::Delete(int kind, std::u16string_view name) {
    Collection* c = CollectionOf(kind);
    if (!c) return false;
    bool removed = false;
    // Goes through the whole collection, since several cards can hold the same name. Only own
    // playlists lose their file; for the others just the record goes.
    for (auto it = c->begin(); it != c->end();) {
        if (it->name == name) {
            if (kind == PLAYLIST_OWN) files_.DeleteFile(it->path);
            it = c->erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

// Works for own playlists only, because Save refuses the other kinds. The order is save, move the
// file, drop the old record, make the new one. An own name without a record gets one from
// FindOrCreate, and Save then writes its file if it is missing, so that Move has something to
// move. `f` must not be used after Delete, which destroys it.
int PlaylistManager::Rename(int kind, std::u16string_view oldName, std::u16string_view newName) {
    if (oldName == newName || !IsUsableName(newName)) return 0;
    PlaylistFile* f = FindOrCreate(kind, oldName);
    // Changes that cannot be written would go with the old record: the playlist keeps
    // its name and its changes.
    if (!f || !f->Save()) return 0;
    const std::u16string oldPath = f->GetPath();
    const std::u16string newPath =
        std::u16string(FolderOf(oldPath)) + u"\\" + std::u16string(newName);
    // When the file cannot take the new name, deleting the old record would delete
    // the user's only copy.
    if (!files_.Move(oldPath, newPath)) return 0;
    (void)Delete(kind, oldName);  // the old name may have had no record
    // A record made here starts unloaded and reads its entries from the moved file when they are
    // first asked for.
    return FindOrCreate(kind, newName) ? 1 : 0;
}

bool PlaylistManager::Exists(std::u16string_view name) const {
    return std::any_of(own_.begin(), own_.end(), [&](const Record& r) { return r.name == name; });
}

void PlaylistManager::ListAll(KeyedList* out) {
    if (!out) return;
    // Sorted apart from the caller's list, so that entries already in `out` keep their places
    // before the new ones.
    KeyedList list;
    for (const Record& r : own_) {
        // An own playlist without content is still listed, marked by + 3 instead of + 1, whereas
        // device and card playlists without songs are left out. IsValid may read the files of
        // those two kinds, so the first listing can cost many file lookups.
        list.Add(r.name, r.path, r.file->IsValid() ? PLAYLIST_OWN + 1 : PLAYLIST_OWN + 3);
    }
    for (const Record& r : device_) {
        if (r.file->IsValid()) list.Add(r.name, r.path, PLAYLIST_DEVICE + 1);
    }
    for (const Record& r : card_) {
        if (r.file->IsValid()) list.Add(r.name, r.path, PLAYLIST_CARD + 1);
    }
    if (listOrder_) {
        listOrder_(&list);
    } else {
        list.Sort();
    }
    out->AppendAllFrom(list);
}

int PlaylistManager::Count() const {
    return static_cast<int>(own_.size() + device_.size() + card_.size());
}

int PlaylistManager::OwnCount() const {
    return static_cast<int>(own_.size());
}

// Only the own collection is walked, as Save refuses the other kinds; unchanged playlists whose
// files exist are not written.
void PlaylistManager::SaveAll() {
    // Each file says for itself why it could not be written; the others are saved.
    for (Record& r : own_) (void)r.file->Save();
}

}  // namespace melodeck
