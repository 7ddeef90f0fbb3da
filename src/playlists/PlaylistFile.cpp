/*
 * Keeps one playlist's entries in memory, loads them on first use and writes them back for the own
 * kind. Load picks the own-format parser or another program's reader by kind and media type;
 * GetEntries and the editing calls go through EnsureLoaded first. `changed_` is set by the editing
 * calls and cleared by Reload and by a successful write, while `known_` holds the disk version of
 * the last read or write. Save and Refresh decide from these two whether the file or the entries
 * in memory prevail.
 */
#include "playlists/PlaylistFile.h"

#include <cstdio>

#include "mediainfo/MediaType.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"
#include "playlists/AsxReader.h"
#include "playlists/ForeignPlaylistReader.h"
#include "playlists/OwnPlaylistFormat.h"

namespace melodeck {
namespace {

std::string ReadAll(DeviceFile& file) {
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const int64_t n = file.Read(buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

PlaylistFile::PlaylistFile(const DeviceFileSystem& files, std::u16string_view path, int kind)
    : files_(files), kind_(kind), path_(text::Cut(path)) {
    const auto slash = path_.rfind(u'\\');
    name_ = slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
    // An own playlist named like another program's is still the own format.
    const uint32_t type = GetMediaType(path_);
    // Own playlists are judged by size below, even one named "x.m3u"; only the ASX type makes an
    // own playlist count its entries.
    validByEntries_ = type == MEDIA_ASX || (IsAsx() && (type & MEDIA_PLAYLIST_MASK));
    // Two bytes are the byte-order mark alone, which is what an own playlist without entries is
    // saved as.
    if (!validByEntries_) valid_ = files_.FileSize(path_) > 2;
}

PlaylistFile::~PlaylistFile() = default;

bool PlaylistFile::EnsureLoaded() {
    if (entries_) return true;
    // Made before Load, which adds to it. The list stays when Load fails, so later calls do not
    // try the file again; only Reload does.
    entries_ = std::make_unique<KeyedList>(TextStorage::Plain, kInitialEntries);
    (void)Load();  // a file that cannot be read is an empty playlist
    return true;
}

bool PlaylistFile::Reload() {
    if (!entries_) return EnsureLoaded();
    // Emptied before reading, so unsaved changes are dropped and a failed load leaves no entries.
    entries_->Clear();
    changed_ = false;
    return Load();
}

bool PlaylistFile::Load() {
    const DeviceFileSystem& fs = files_;
    if (kind_ == PLAYLIST_OWN) {
        // Read only: a file this process may not write still plays. A missing one is
        // made (empty) at once. The version is taken before the bytes, so that a change
        // in between counts as a change.
        known_ = VersionOnDisk();
        DeviceFile file = fs.Open(path_, OpenMode::Read);
        if (!file && !fs.Exists(path_)) {
            file = fs.Open(path_, OpenMode::CreateNew);
            // Taken again because the version above says that the file is missing; with that one,
            // ChangedOnDisk would report the file just made here as another program's change.
            known_ = VersionOnDisk();
        }
        if (!file) return false;
        for (const auto& entry : ParseOwnPlaylist(ReadAll(file))) entries_->Add(u"", entry, 0);
        return true;
    }
    ForeignPlaylist read;
    // Types the foreign reader does not know go to the ASX reader, which is not given `outside`;
    // it stays 0 for them.
    const uint32_t type = GetMediaType(path_);
    if (IsForeignPlaylistType(type) ? !ReadForeignPlaylist(files_, path_, type, &read)
                                    : !ReadAsxFile(files_, path_, &read.references, &read.cut)) {
        return false;
    }
    const std::vector<std::u16string>& refs = read.references;
    if (read.cut) {
        diag::Report(
            "melodeck: the playlist %s is too long; its first %zu entries (at most %zu "
            "MiB) are taken",
            text::ToUtf8(path_).c_str(), refs.size(), kAsxMaxBytes >> 20);
    }
    if (read.outside) {
        diag::Report(
            "melodeck: the playlist %s names %zu files outside the device's folders; they are "
            "left out",
            text::ToUtf8(path_).c_str(), read.outside);
    }
    for (const auto& ref : refs) {
        // The type test needs only the name and stands first, so that just the songs cost file
        // lookups.
        if ((GetMediaType(ref) & MEDIA_ANY_SONG) && fs.Exists(ref) && !fs.IsFolder(ref)) {
            entries_->Add(u"", ref, 0);
        }
    }
    return true;
}

bool PlaylistFile::GetEntries(KeyedList* out) {
    if (!out || !EnsureLoaded()) return false;
    out->Assign(*entries_);
    return true;
}

bool PlaylistFile::SetEntries(const KeyedList& in) {
    if (!EnsureLoaded()) return false;
    entries_->Assign(in);
    changed_ = true;
    return true;
}

bool PlaylistFile::AppendPlaylist(PlaylistFile& other) {
    // Source and target would be the same list if a playlist were appended to itself.
    if (&other == this || !EnsureLoaded() || !other.EnsureLoaded()) return false;
    entries_->CopyAllFrom(*other.entries_);
    changed_ = true;
    return true;
}

bool PlaylistFile::AddEntry(std::u16string_view path) {
    if (!EnsureLoaded()) return false;
    changed_ = true;
    return entries_->Add(u"", path, 0) > 0;
}

// The order of the tests matters: an unchanged playlist whose file exists succeeds even when that
// file is read only, so the refusal and its message come only when something would be written. A
// file that is gone is written again even without changes. `changed_` is cleared only after the
// write succeeded, so a failed save can be repeated.
bool PlaylistFile::Save() {
    if (kind_ != PLAYLIST_OWN) return false;
    const DeviceFileSystem& fs = files_;
    // Unchanged: the file holds what it held, whatever that is.
    if (!changed_ && fs.Exists(path_)) return true;
    if (IsReadOnly()) {
        if (!toldReadOnly_) {
            diag::Report("melodeck: the playlist %s is read only; changes are not saved",
                         text::ToUtf8(path_).c_str());
            toldReadOnly_ = true;
        }
        return false;
    }
    if (!FileReplacement::WriteWhole(files_, path_, SerializeOwnPlaylist(Paths()))) {
        diag::Report("PlaylistFile::Save: %s not written", text::ToUtf8(path_).c_str());
        return false;
    }
    changed_ = false;
    // Taken after the write, so that ChangedOnDisk does not count this save as another program's
    // change.
    known_ = VersionOnDisk();
    return true;
}

bool PlaylistFile::IsReadOnly() const {
    return kind_ != PLAYLIST_OWN || files_.IsReadOnly(path_);
}

PlaylistFile::DiskVersion PlaylistFile::VersionOnDisk() const {
    DirEntry e;
    // A missing file gives the default version, so a deletion differs from the known version while
    // a file that is still missing does not.
    if (!files_.Stat(path_, &e)) return {};
    return {true, e.size, e.modifiedNs, e.device, e.inode};
}

bool PlaylistFile::ChangedOnDisk() const {
    return kind_ == PLAYLIST_OWN && known_ && !(*known_ == VersionOnDisk());
}

void PlaylistFile::Refresh() {
    if (!changed_ && ChangedOnDisk()) (void)Reload();  // an unreadable file is an empty playlist
}

int PlaylistFile::IsValid() {
    if (validByEntries_) EnsureLoaded();
    // Once loaded, the count replaces the flag: an own file of 40 bytes without one usable line
    // answers 1 before loading and 0 after it.
    return entries_ ? static_cast<int>(entries_->Count()) : (valid_ ? 1 : 0);
}

std::vector<std::u16string> PlaylistFile::Paths() {
    std::vector<std::u16string> out;
    // Save gets here without entries when the file of a playlist never loaded is missing; it then
    // writes an empty playlist.
    if (!entries_) return out;
    for (const auto& e : entries_->Snapshot()) out.push_back(e.value.value_or(u""));
    return out;
}

}  // namespace melodeck
