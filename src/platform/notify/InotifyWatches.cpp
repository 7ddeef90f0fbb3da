/*
 * Turns raw inotify events into file-change events through one table that maps each watch
 * descriptor to a device folder and a host folder. AddTree and AddCardsFolder fill the table;
 * Process looks up each event's descriptor there, builds both paths and appends the resulting
 * changes to the caller's list. The table has to follow the disk, so folder events also add,
 * rename or drop watches. The two halves of a move meet in pending_ by their cookie, and
 * FlushPendingMoves settles the halves left alone, so it belongs after the events that could still
 * complete them.
 */
#include "platform/notify/InotifyWatches.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/vfs/DeviceName.h"

namespace melodeck {
namespace {

// IN_ONLYDIR makes adding the watch fail when the path is not a folder, and IN_EXCL_UNLINK ends
// events for files that are unlinked but still open.
constexpr uint32_t kTreeMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                               IN_MOVED_TO | IN_DELETE_SELF | IN_EXCL_UNLINK | IN_ONLYDIR;
constexpr uint32_t kCardsMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// The device name of a host name; false for an empty one.
bool DeviceName(const std::string& host, std::u16string* name) {
    if (host.empty()) return false;
    *name = devicename::FromHost(host);
    return true;
}

// The separator check keeps siblings apart: "\Music2" starts with "\Music", but its character at
// index 6 is "2", so it does not count as below.
bool IsBelowOrSame(const std::u16string& path, const std::u16string& folder) {
    if (folder == u"\\") return true;
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == u'\\');
}

}  // namespace

std::u16string JoinDevicePath(const std::u16string& folder, const std::u16string& name) {
    return (folder == u"\\" ? std::u16string() : folder) + u"\\" + name;
}

InotifyWatches::InotifyWatches() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!fd_.valid()) diag::Report("InotifyWatches: inotify_init1: %s", std::strerror(errno));
}

InotifyWatches::~InotifyWatches() = default;

void InotifyWatches::AddOne(const std::string& hostPath, const std::u16string& devicePath,
                            bool cardsFolder) {
    const int wd =
        inotify_add_watch(fd_.get(), hostPath.c_str(), cardsFolder ? kCardsMask : kTreeMask);
    if (wd < 0) {
        diag::Report("InotifyWatches::AddOne: %s: %s", hostPath.c_str(), std::strerror(errno));
        return;
    }
    // The same folder reached twice (a mount inside another mount) keeps its first name.
    watches_.emplace(wd, Watch{devicePath, hostPath, cardsFolder});
}

void InotifyWatches::AddTree(const std::string& hostPath, const std::u16string& devicePath,
                             bool reportExisting, std::vector<FileChange>* out) {
    if (!fd_.valid()) return;
    // The watch comes before the listing, so a file that arrives while the folder is being read
    // still raises an event; such a file may be reported twice, but is not missed.
    AddOne(hostPath, devicePath, false);
    std::error_code ec;
    std::filesystem::directory_iterator it(hostPath, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::u16string name;
        if (!DeviceName(it->path().filename().string(), &name)) continue;
        const std::u16string child = JoinDevicePath(devicePath, name);
        std::error_code sec;
        // The status of the entry itself, not of a link's target: linked folders are not entered,
        // so a link back to a parent cannot make the recursion endless.
        const auto status = it->symlink_status(sec);
        if (sec) continue;
        if (std::filesystem::is_directory(status)) {
            if (std::find(shadowed_.begin(), shadowed_.end(), child) != shadowed_.end()) continue;
            AddTree(it->path().string(), child, reportExisting, out);
        } else if (reportExisting && out && std::filesystem::is_regular_file(status)) {
            out->push_back({FILE_CHANGE_UPDATED, child, {}});
        }
    }
}

void InotifyWatches::AddCardsFolder(const std::string& hostPath) {
    if (fd_.valid()) AddOne(hostPath, u"", true);
}

void InotifyWatches::RemoveBelow(const std::u16string& devicePath) {
    for (auto it = watches_.begin(); it != watches_.end();) {
        // Cards folders stay in the table whatever the path, since their device path is empty and
        // a card must be noticed when it comes back.
        if (!it->second.cardsFolder && IsBelowOrSame(it->second.devicePath, devicePath)) {
            inotify_rm_watch(fd_.get(), it->first);
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
}

void InotifyWatches::RenameBelow(const std::u16string& from, const std::u16string& to,
                                 const std::string& hostTo) {
    // A watch stays with its folder when that is renamed, so only the stored paths need to change.
    // With from "\Music" and to "\Songs", the entry "\Music\Rock" leaves the rest "\Rock" and
    // becomes "\Songs\Rock", and its host path becomes hostTo + "/Rock".
    for (auto& [wd, w] : watches_) {
        if (w.cardsFolder || !IsBelowOrSame(w.devicePath, from)) continue;
        const std::u16string rest = w.devicePath.substr(from.size());
        w.devicePath = to + rest;
        w.hostPath = hostTo;
        // `rest` is empty or "\name..."; each name maps on its own.
        for (std::size_t at = 0; at < rest.size();) {
            const std::size_t end = std::min(rest.find(u'\\', at + 1), rest.size());
            w.hostPath += "/" + devicename::ToHost(rest.substr(at + 1, end - at - 1));
            at = end;
        }
    }
}

void InotifyWatches::CardsEvent(const Watch& w, uint32_t mask, const std::string& name,
                                std::vector<FileChange>* out) {
    std::u16string card;
    // Plain files lying beside the cards are ignored.
    if (!(mask & IN_ISDIR) || !DeviceName(name, &card)) return;
    const std::u16string root = u"\\" + card;
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        AddTree(w.hostPath + "/" + name, root, false, nullptr);
        out->push_back({FILE_CHANGE_MEDIA_INSERTED, root, {}});
    } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
        // A card folder that was moved away would keep sending events under its old name, because
        // its watches go with it.
        RemoveBelow(root);
        out->push_back({FILE_CHANGE_MEDIA_REMOVED, root, {}});
    }
}

void InotifyWatches::Moved(const PendingMove& from, const std::u16string& toDevice,
                           const std::string& toHost, bool isFolder, std::vector<FileChange>* out) {
    if (isFolder) {
        RenameBelow(from.devicePath, toDevice, toHost);
        out->push_back({FILE_CHANGE_FOLDER_NAME_CHANGED, from.devicePath, toDevice});
    } else {
        out->push_back({FILE_CHANGE_NAME_CHANGED, from.devicePath, toDevice});
    }
}

void InotifyWatches::Process(const char* buffer, std::size_t length, std::vector<FileChange>* out) {
    std::size_t at = 0;
    // Records vary in length: a header, then ev.len bytes of name padded with zeros. For "a.mp3"
    // with ev.len 16, the position advances by 16 + 16 = 32, while strnlen cuts the name to 5
    // characters.
    while (at + sizeof(inotify_event) <= length) {
        inotify_event ev;
        // Copied out because the buffer is plain bytes and need not be aligned for the struct.
        std::memcpy(&ev, buffer + at, sizeof ev);
        const char* namePtr = buffer + at + sizeof(inotify_event);
        at += sizeof(inotify_event) + ev.len;
        if (at > length) break;
        const std::string hostName =
            ev.len ? std::string(namePtr, strnlen(namePtr, ev.len)) : std::string();
        // Tested before the lookup, as an overflow record carries descriptor -1 and belongs to no
        // watch.
        if (ev.mask & IN_Q_OVERFLOW) {
            diag::Report("InotifyWatches::Process: event queue overflow, changes lost");
            continue;
        }
        auto found = watches_.find(ev.wd);
        // Events still queued for a watch that RemoveBelow has dropped end here, including the
        // IN_IGNORED that inotify_rm_watch itself causes.
        if (found == watches_.end()) continue;
        // The kernel has already removed this watch, for example because its folder was deleted,
        // so only the table entry is left to erase.
        if (ev.mask & IN_IGNORED) {
            watches_.erase(found);
            continue;
        }
        // A copy, because the handlers below change the table while these paths are in use.
        const Watch w = found->second;
        if (w.cardsFolder) {
            CardsEvent(w, ev.mask, hostName, out);
            continue;
        }
        std::u16string name;
        // Events about the watched folder itself, such as IN_DELETE_SELF, have no name; its
        // parent's watch reports the deletion by name.
        if (hostName.empty() || !DeviceName(hostName, &name)) continue;
        const std::u16string device = JoinDevicePath(w.devicePath, name);
        const std::string host = w.hostPath + "/" + hostName;
        const bool isFolder = (ev.mask & IN_ISDIR) != 0;
        if (ev.mask & IN_MOVED_FROM) {
            // Nothing is reported yet: whether this is a rename or a departure depends on an
            // IN_MOVED_TO with the same cookie, which may come in a later buffer.
            pending_[ev.cookie] = PendingMove{device, host, isFolder};
        } else if (ev.mask & IN_MOVED_TO) {
            auto from = pending_.find(ev.cookie);
            if (from != pending_.end()) {
                Moved(from->second, device, host, isFolder, out);
                pending_.erase(from);
            } else if (isFolder) {
                // No first half is waiting, so the folder came from outside. Its tree is watched,
                // but unlike for a created folder the one folder event stands for all the files in
                // it.
                AddTree(host, device, false, nullptr);
                out->push_back({FILE_CHANGE_FOLDER_NAME_CHANGED, {}, device});
            } else {
                out->push_back({FILE_CHANGE_UPDATED, device, {}});
            }
        } else if (ev.mask & IN_CREATE) {
            // Files are reported when they are closed after writing; a new folder is
            // watched now and what already lies in it is reported.
            if (isFolder) AddTree(host, device, true, out);
        } else if (ev.mask & IN_CLOSE_WRITE) {
            out->push_back({FILE_CHANGE_UPDATED, device, {}});
        } else if (ev.mask & IN_DELETE) {
            out->push_back({FILE_CHANGE_DELETED, device, {}});
        }
    }
}

// Whatever still waits here has left the watched tree. A folder's watches must go too, or changes
// made at its new place would be reported under the old path.
void InotifyWatches::FlushPendingMoves(std::vector<FileChange>* out) {
    for (const auto& [cookie, move] : pending_) {
        if (move.isFolder) {
            RemoveBelow(move.devicePath);
            out->push_back({FILE_CHANGE_FOLDER_NAME_CHANGED, move.devicePath, {}});
        } else {
            out->push_back({FILE_CHANGE_DELETED, move.devicePath, {}});
        }
    }
    pending_.clear();
}

}  // namespace melodeck
