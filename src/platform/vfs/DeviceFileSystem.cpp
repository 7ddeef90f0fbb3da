#include "platform/vfs/DeviceFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceConfigFile.h"
#include "platform/vfs/DeviceName.h"
#include "platform/vfs/FileReplacement.h"
#include "platform/vfs/ProgramShareFolder.h"

namespace melodeck {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Home() {
    std::string h = Env("HOME");
    return h.empty() ? "/tmp" : h;
}

std::string XdgDir(const char* var, const char* fallback) {
    std::string v = Env(var);
    return v.empty() ? Home() + "/" + fallback : v;
}

// Takes group and other access away from a folder of this user.
void MakePrivate(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
        ::chmod(folder.c_str(), st.st_mode & 07700);
    }
}

bool IsHostFolder(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HostExists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

bool MakeHostDirs(const std::string& path) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return IsHostFolder(path);
}

// The XDG music folder from user-dirs.dirs ("$HOME/Music" style values).
std::string XdgMusicDir() {
    std::ifstream in(XdgDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("XDG_MUSIC_DIR=", 0) != 0) continue;
        std::string v = line.substr(14);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = Home() + v.substr(5);
        return v;
    }
    return Home() + "/Music";
}

// "\Music\" -> "\Music"; "" -> "\". Device paths keep their case.
std::u16string NormalizeMountPath(std::u16string p) {
    if (p.empty() || p[0] != u'\\') p.insert(p.begin(), u'\\');
    while (p.size() > 1 && p.back() == u'\\') p.pop_back();
    return p;
}

struct Route {
    std::string host;
    bool exactFile = false;
};

}  // namespace

namespace {

// Splits a device path into segments, resolving "." and "..". False when the path is
// not a device path or climbs above the root, or a segment could change the host path.
bool SplitDevicePath(std::u16string_view path, std::vector<std::u16string>* segments) {
    if (path.empty() || path[0] != u'\\') return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        std::u16string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == u".") {
            // "\\" runs and "." are harmless
        } else if (seg == u"..") {
            if (segments->empty()) return false;
            segments->pop_back();
        } else {
            if (seg.find(u'/') != std::u16string_view::npos ||
                seg.find(u'\0') != std::u16string_view::npos) {
                return false;
            }
            segments->emplace_back(seg);
        }
        start = end + 1;
    }
    return true;
}

// The lookup key of split segments: each folded, joined by "\\" ("" for the root).
// Folding maps every character on its own and never makes a "\\", so the key of a
// path's first n segments is the key of the path cut before its (n+1)th "\\".
// Only the first `count` segments are taken (no mount lies deeper).
std::u16string FoldedKey(const std::vector<std::u16string>& segments,
                         std::size_t count = std::numeric_limits<std::size_t>::max()) {
    std::u16string joined;
    for (std::size_t i = 0; i < segments.size() && i < count; ++i) {
        joined += u'\\';
        joined += segments[i];
    }
    return text::FoldCase(joined);
}

DirEntry EntryOf(std::u16string name, const struct stat& st) {
    const auto ns = [](const timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {std::move(name),
            S_ISDIR(st.st_mode),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtime),
            static_cast<uint64_t>(st.st_dev),
            static_cast<uint64_t>(st.st_ino),
            ns(st.st_mtim),
            ns(st.st_ctim)};
}

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const {
        return std::hash<std::u16string_view>{}(s);
    }
};

}  // namespace

struct DeviceFileSystem::Impl {
    mutable std::shared_mutex mutex;  // guards everything below
    std::vector<DeviceMount> mounts;  // includes the root "\"
    // Folded key of each mount's device path -> its index in mounts (the first of equal
    // keys), and the most segments of any mount.
    std::unordered_map<std::u16string, std::size_t, KeyHash, std::equal_to<>> mountByKey;
    std::size_t deepestMount = 0;
    // Folded keys of the folders that hold a mount somewhere below them.
    std::unordered_set<std::u16string, KeyHash, std::equal_to<>> aboveMounts;
    std::vector<std::string> cardsDirs;
    mutable std::set<std::u16string> reportedCardClashes;  // guarded by mutex (unique lock)
};

DeviceFileSystem::DeviceFileSystem() : impl_(std::make_unique<Impl>()) {}
DeviceFileSystem::~DeviceFileSystem() = default;

bool DeviceFileSystem::Configure(const DeviceLayoutOptions& options, std::string* error) {
    std::string messages;
    auto complain = [&](const std::string& m) {
        if (!messages.empty()) messages += "\n";
        messages += m;
    };

    DeviceLayoutOptions merged;
    std::string config = options.configFile.empty()
                             ? XdgDir("XDG_CONFIG_HOME", ".config") + "/melodeck/device.conf"
                             : options.configFile;
    std::vector<std::string> problems;
    if (!ReadDeviceConfigFile(config, &merged, &problems) && !options.configFile.empty()) {
        complain("cannot read the config file " + options.configFile);
    }
    for (const auto& problem : problems) complain(problem);
    if (!options.deviceRoot.empty()) merged.deviceRoot = options.deviceRoot;
    if (!options.cardsDirs.empty()) merged.cardsDirs = options.cardsDirs;
    merged.mounts.insert(merged.mounts.end(), options.mounts.begin(), options.mounts.end());

    std::vector<DeviceMount> mounts;
    std::string root = merged.deviceRoot.empty()
                           ? XdgDir("XDG_DATA_HOME", ".local/share") + "/melodeck/device"
                           : merged.deviceRoot;
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    bool rootOk = MakeHostDirs(root);
    if (!rootOk) complain("cannot create the device root " + root + ": " + std::strerror(errno));
    for (const char* folder :
         {"My Documents", "Playlists", "Application Data", "Windows", "Windows/Rings"}) {
        if (rootOk) ::mkdir((root + "/" + folder).c_str(), 0700);
    }
    // The library and the saved playlists live below "Application Data": an older
    // install made it readable for everyone.
    if (rootOk) MakePrivate(root + "/Application Data");
    mounts.push_back({u"\\", root});

    const std::string assets = ProgramShareFolder();
    diag::Trace("DeviceFileSystem::Configure: program folder %s", assets.c_str());
    mounts.push_back({u"\\Program Files\\Melodeck", assets});
    if (HostExists(assets + "/Clipwright.xml")) {
        mounts.push_back({u"\\Windows\\Clipwright.xml", assets + "/Clipwright.xml"});
    }
    if (std::string music = XdgMusicDir(); IsHostFolder(music))
        mounts.push_back({u"\\Music", music});

    // A mount of a device path already mounted (ignoring case) replaces it; found by the
    // folded path, so that a tool mounting thousands of folders stays linear.
    std::unordered_map<std::u16string, std::size_t> mountIndex;
    for (std::size_t i = 0; i < mounts.size(); ++i)
        mountIndex.emplace(text::FoldCase(mounts[i].devicePath), i);
    for (const auto& m : merged.mounts) {
        DeviceMount mount{NormalizeMountPath(m.devicePath), m.hostPath};
        if (!HostExists(mount.hostPath)) {
            complain("mount " + text::ToUtf8(mount.devicePath) + ": the host folder " +
                     mount.hostPath + " does not exist; mount skipped");
            continue;
        }
        auto [at, added] = mountIndex.emplace(text::FoldCase(mount.devicePath), mounts.size());
        if (added) {
            mounts.push_back(std::move(mount));
        } else {
            mounts[at->second] = std::move(mount);
        }
    }

    std::vector<std::string> cards = merged.cardsDirs;
    if (cards.empty()) {
        std::string user = Env("USER");
        if (user.empty()) user = Env("LOGNAME");
        // Without USER or LOGNAME the account is the home folder's name (no NSS lookup, so
        // statically linked tools stay free of it).
        if (user.empty()) user = std::filesystem::path(Home()).filename().string();
        if (!user.empty()) cards = {"/media/" + user, "/run/media/" + user};
    }

    {
        std::unique_lock lock(impl_->mutex);
        impl_->mountByKey.clear();
        impl_->aboveMounts.clear();
        impl_->deepestMount = 0;
        for (std::size_t m = 0; m < mounts.size(); ++m) {
            std::vector<std::u16string> segments;
            SplitDevicePath(mounts[m].devicePath, &segments);
            impl_->mountByKey.emplace(FoldedKey(segments), m);
            impl_->deepestMount = std::max(impl_->deepestMount, segments.size());
            for (std::size_t depth = 1; depth < segments.size(); ++depth)
                impl_->aboveMounts.insert(FoldedKey(segments, depth));
        }
        impl_->mounts = std::move(mounts);
        impl_->cardsDirs = std::move(cards);
        impl_->reportedCardClashes.clear();
    }
    if (error) *error = messages;
    return messages.empty();
}

bool DeviceFileSystem::ToHostPath(std::u16string_view devicePath, std::string* hostPath) const {
    std::vector<std::u16string> segments;
    if (!SplitDevicePath(devicePath, &segments)) return false;

    std::shared_lock lock(impl_->mutex);
    // The segment ends in the folded path: the key of the first n segments ends at
    // ends[n].
    const std::size_t deepest = std::min(segments.size(), impl_->deepestMount);
    const std::u16string key = FoldedKey(segments, deepest);
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (key[i] == u'\\') ends.push_back(i);
    ends.push_back(key.size());

    // Longest matching prefix among the mounts, then the cards (one segment deep).
    const DeviceMount* best = nullptr;
    std::size_t bestDepth = 0;
    for (std::size_t depth = deepest + 1; depth-- > 0;) {
        auto found = impl_->mountByKey.find(std::u16string_view(key).substr(0, ends[depth]));
        if (found != impl_->mountByKey.end()) {
            best = &impl_->mounts[found->second];
            bestDepth = depth;
            break;
        }
    }
    std::string base = best ? best->hostPath : "";
    if (bestDepth == 0 && !segments.empty()) {
        // A card shadows nothing: a folder of the device root with its name wins. The
        // root is tested first, so the common path costs one stat.
        const std::string first = devicename::ToHost(segments[0]);
        if (!HostExists(base + "/" + first)) {
            for (const auto& dir : impl_->cardsDirs) {
                std::string card = dir + "/" + first;
                if (IsHostFolder(card)) {
                    base = card;
                    bestDepth = 1;
                    break;
                }
            }
        }
    }
    if (base.empty()) return false;
    std::string host = base;
    for (std::size_t i = bestDepth; i < segments.size(); ++i)
        host += "/" + devicename::ToHost(segments[i]);
    *hostPath = host;
    return true;
}

namespace {

// An absolute host path as the names it holds, "." and ".." resolved as written (".."
// at the root stays there, as the system takes it). False when it is not absolute.
bool SplitHostPath(std::string_view path, std::vector<std::string_view>* names) {
    if (path.empty() || path[0] != '/') return false;
    for (std::size_t at = 1; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(at, end - at);
        if (name == "..") {
            if (!names->empty()) names->pop_back();
        } else if (!name.empty() && name != ".") {
            names->push_back(name);
        }
        at = end + 1;
    }
    return true;
}

std::string JoinHostPath(const std::vector<std::string_view>& names) {
    if (names.empty()) return "/";
    std::string path;
    for (std::string_view name : names) {
        path += '/';
        path += name;
    }
    return path;
}

// Whether the absolute host folder `folder` holds the names `names` from the first on;
// `depth` is then the number of names of the folder.
bool HoldsHostNames(std::string_view folder, const std::vector<std::string_view>& names,
                    std::size_t* depth) {
    std::vector<std::string_view> own;
    if (!SplitHostPath(folder, &own) || own.size() > names.size()) return false;
    *depth = own.size();
    return std::equal(own.begin(), own.end(), names.begin());
}

}  // namespace

bool DeviceFileSystem::ToDevicePath(std::string_view hostPath, std::u16string* devicePath) const {
    std::vector<std::string_view> names;
    if (hostPath.find('\0') != std::string_view::npos || !SplitHostPath(hostPath, &names))
        return false;
    struct Candidate {
        std::size_t depth;  // names of the host folder it was found by
        std::u16string path;
    };
    std::vector<Candidate> candidates;
    const auto add = [&](std::size_t depth, std::u16string path) {
        for (std::size_t i = depth; i < names.size(); ++i) {
            if (path.back() != u'\\') path += u'\\';
            path += devicename::FromHost(names[i]);
        }
        candidates.push_back({depth, std::move(path)});
    };
    std::size_t depth = 0;
    for (const DeviceMount& m : Mounts()) {
        if (HoldsHostNames(m.hostPath, names, &depth)) add(depth, m.devicePath);
    }
    for (const std::string& dir : CardsDirs()) {
        if (HoldsHostNames(dir, names, &depth) && depth < names.size())
            add(depth + 1, u"\\" + devicename::FromHost(names[depth]));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    // The closest holder may be hidden: the path it gives resolves to another file.
    const std::string wanted = JoinHostPath(names);
    for (Candidate& c : candidates) {
        std::string host;
        std::vector<std::string_view> back;
        if (ToHostPath(c.path, &host) && SplitHostPath(host, &back) &&
            JoinHostPath(back) == wanted) {
            *devicePath = std::move(c.path);
            return true;
        }
    }
    return false;
}

namespace {
int OpenFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::Read:
            return O_RDONLY;
        case OpenMode::ReadWrite:
            return O_RDWR;
        case OpenMode::CreateAlways:
            return O_RDWR | O_CREAT | O_TRUNC;
        case OpenMode::OpenAlways:
            return O_RDWR | O_CREAT;
        case OpenMode::CreateNew:
            return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// `host` opened as a regular file only (relative to the folder `at`, or AT_FDCWD).
// Opening to write or create looks first: a device node is left alone (a new file only
// is created: it opens nothing that exists). Opening to read, as every tag read and play
// does, opens at once (a status call on the path first costs as much as the read) and
// lets go of anything but a regular file before reading from it: O_NONBLOCK keeps a FIFO
// or a device from holding the open up, O_NOCTTY keeps a terminal from becoming this
// process's. O_NONBLOCK also covers a FIFO put in the place of a file meanwhile (a
// regular file ignores it).
DeviceFile OpenRegular(int at, const char* host, OpenMode mode) {
    struct stat st {};
    if (mode != OpenMode::Read && mode != OpenMode::CreateNew && ::fstatat(at, host, &st, 0) == 0 &&
        !S_ISREG(st.st_mode))
        return DeviceFile();
    int fd = ::openat(at, host, OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return DeviceFile();
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return DeviceFile();
    }
    return DeviceFile(fd, mode == OpenMode::Read ? static_cast<int64_t>(st.st_size) : -1);
}

// The entries of an open host folder from its start, straight from the kernel: a DIR
// would cost a status call and flag calls for every folder of a walk. A read error ends
// the list as its end would.
class HostFolderReader {
  public:
    explicit HostFolderReader(int fd) : fd_(fd) {}
    const dirent64* Next() {
        if (at_ == got_) {
            got_ = done_ ? 0 : ::getdents64(fd_, buffer_, sizeof buffer_);
            at_ = 0;
            if (got_ <= 0) {
                done_ = true;
                got_ = 0;
                return nullptr;
            }
        }
        const auto* e = reinterpret_cast<const dirent64*>(buffer_ + at_);
        at_ += e->d_reclen;
        return e;
    }

  private:
    int fd_;
    bool done_ = false;
    ssize_t got_ = 0;
    ssize_t at_ = 0;
    alignas(dirent64) char buffer_[32 * 1024];
};

// A name that stands for itself inside a folder (no "." or "..", no separator).
bool IsPlainName(std::u16string_view name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/") == std::u16string_view::npos &&
           name.find(u'\0') == std::u16string_view::npos;
}

}  // namespace

DeviceFile DeviceFileSystem::Open(std::u16string_view path, OpenMode mode) const {
    std::string host;
    if (!ToHostPath(path, &host)) return DeviceFile();
    return OpenRegular(AT_FDCWD, host.c_str(), mode);
}

bool DeviceFileSystem::Exists(std::u16string_view path) const {
    std::string host;
    return ToHostPath(path, &host) && HostExists(host);
}

bool DeviceFileSystem::SameFile(std::u16string_view a, std::u16string_view b) const {
    std::string hostA, hostB;
    struct stat stA {};
    struct stat stB {};
    return ToHostPath(a, &hostA) && ToHostPath(b, &hostB) && ::stat(hostA.c_str(), &stA) == 0 &&
           ::stat(hostB.c_str(), &stB) == 0 && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

bool DeviceFileSystem::IsReadOnly(std::u16string_view path) const {
    std::string host;
    struct stat st {};
    // The mode counts too: for root, access() would call every file writable.
    return ToHostPath(path, &host) && ::stat(host.c_str(), &st) == 0 &&
           ((st.st_mode & 0222) == 0 || ::access(host.c_str(), W_OK) != 0);
}

bool DeviceFileSystem::IsFolder(std::u16string_view path) const {
    std::string host;
    return ToHostPath(path, &host) && IsHostFolder(host);
}

bool DeviceFileSystem::Stat(std::u16string_view path, DirEntry* entry) const {
    std::string host;
    struct stat st {};
    if (!ToHostPath(path, &host) || ::stat(host.c_str(), &st) != 0) return false;
    const std::size_t slash = path.rfind(u'\\');
    *entry = EntryOf(
        std::u16string(path.substr(slash == std::u16string_view::npos ? 0 : slash + 1)), st);
    return true;
}

int64_t DeviceFileSystem::FileSize(std::u16string_view path) const {
    std::string host;
    struct stat st {};
    if (!ToHostPath(path, &host) || ::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return st.st_size;
}

bool DeviceFileSystem::CreateFolder(std::u16string_view path) const {
    std::string host;
    if (!ToHostPath(path, &host)) return false;
    return ::mkdir(host.c_str(), 0755) == 0 || IsHostFolder(host);
}

bool DeviceFileSystem::DeleteFile(std::u16string_view path) const {
    std::string host;
    return ToHostPath(path, &host) && !IsHostFolder(host) && ::unlink(host.c_str()) == 0;
}

bool DeviceFileSystem::RemoveFolder(std::u16string_view path) const {
    std::string host;
    return ToHostPath(path, &host) && ::rmdir(host.c_str()) == 0;
}

bool DeviceFileSystem::Move(std::u16string_view from, std::u16string_view to) const {
    std::string a, b;
    if (!ToHostPath(from, &a) || !ToHostPath(to, &b) || !HostExists(a)) return false;
    if (HostExists(b)) return false;
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EXDEV || IsHostFolder(a)) return false;
    // Across host file systems (a card): copy, then remove the original.
    return Copy(from, to, true) && DeleteFile(from);
}

bool DeviceFileSystem::Replace(std::u16string_view from, std::u16string_view to) const {
    std::string a, b;
    if (!ToHostPath(from, &a) || !ToHostPath(to, &b)) return false;
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool DeviceFileSystem::Copy(std::u16string_view from, std::u16string_view to,
                            bool failIfExists) const {
    DeviceFile in = Open(from, OpenMode::Read);
    if (!in || (failIfExists && Exists(to))) return false;
    FileReplacement out(*this);
    if (!out.Begin(to, from)) return false;
    char buffer[64 * 1024];
    for (;;) {
        int64_t n = in.Read(buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0)
            return out.Commit(failIfExists ? FileReplacement::kKeepExisting
                                           : FileReplacement::kReplaceExisting);
        if (out.File().Write(buffer, static_cast<std::size_t>(n)) != n) return false;
    }
}

bool DeviceFileSystem::Enumerate(std::u16string_view folder, std::vector<DirEntry>* entries) const {
    DeviceFolder open = OpenFolder(folder);
    return open.Enumerate(entries);
}

DeviceFolder DeviceFileSystem::OpenFolder(std::u16string_view folder) const {
    DeviceFolder out;
    const std::u16string_view path = folder.empty() ? std::u16string_view(u"\\") : folder;
    std::vector<std::u16string> segments;
    if (!SplitDevicePath(path, &segments) || !ToHostPath(path, &out.host_)) return out;
    out.fd_ = ::open(out.host_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out.fd_ < 0) return out;
    out.files_ = this;
    out.path_ = segments.empty() ? std::u16string() : std::u16string(folder);
    std::shared_lock lock(impl_->mutex);
    // A folder with no mount below it (at least one segment deep, where the cards are
    // decided) holds only what its host folder holds.
    out.relativeBelow_ = !segments.empty() && (segments.size() >= impl_->deepestMount ||
                                               !impl_->aboveMounts.contains(FoldedKey(segments)));
    return out;
}

DeviceFolder::DeviceFolder(DeviceFolder&& other) noexcept
    : files_(other.files_),
      path_(std::move(other.path_)),
      host_(std::move(other.host_)),
      fd_(std::exchange(other.fd_, -1)),
      read_(other.read_),
      relativeBelow_(other.relativeBelow_) {}

DeviceFolder& DeviceFolder::operator=(DeviceFolder&& other) noexcept {
    if (this != &other) {
        Close();
        files_ = other.files_;
        path_ = std::move(other.path_);
        host_ = std::move(other.host_);
        fd_ = std::exchange(other.fd_, -1);
        read_ = other.read_;
        relativeBelow_ = other.relativeBelow_;
    }
    return *this;
}

DeviceFolder::~DeviceFolder() {
    Close();
}

void DeviceFolder::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DeviceFolder::Id(uint64_t* device, uint64_t* inode) const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    *device = static_cast<uint64_t>(st.st_dev);
    *inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

DeviceFolder DeviceFolder::OpenFolder(std::u16string_view name) const {
    if (fd_ < 0) return {};
    std::u16string child = path_;
    child += u'\\';
    child += name;
    if (!relativeBelow_ || !IsPlainName(name)) return files_->OpenFolder(child);
    DeviceFolder out;
    const std::string hostName = devicename::ToHost(name);
    out.fd_ = ::openat(fd_, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out.fd_ < 0) return out;
    out.files_ = files_;
    out.path_ = std::move(child);
    out.host_ = host_ + "/" + hostName;
    out.relativeBelow_ = true;
    return out;
}

DeviceFile DeviceFolder::OpenFile(std::u16string_view name) const {
    if (fd_ < 0) return {};
    if (!relativeBelow_ || !IsPlainName(name)) {
        std::u16string path = path_;
        path += u'\\';
        path += name;
        return files_->Open(path, OpenMode::Read);
    }
    return OpenRegular(fd_, devicename::ToHost(name).c_str(), OpenMode::Read);
}

bool DeviceFolder::Enumerate(std::vector<DirEntry>* entries) {
    if (fd_ < 0) return false;
    if (read_ && ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    read_ = true;
    HostFolderReader reader(fd_);
    // The folder's real path, worked out at the first link to a folder only.
    std::string self;
    entries->clear();
    while (const dirent64* e = reader.Next()) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (e->d_type == DT_DIR) {
            entries->push_back({devicename::FromHost(name), true});
            continue;
        }
        // Relative to the open folder: the kernel does not walk the folder's path again.
        struct stat st {};
        if (::fstatat(fd_, e->d_name, &st, 0) != 0) continue;  // dangling link or loop
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode) && e->d_type == DT_LNK) {
            // A link to this folder or one above it would make walkers circle forever.
            if (self.empty()) {
                char real[PATH_MAX];
                self = ::realpath(host_.c_str(), real) ? real : host_;
            }
            const std::string child = host_ + "/" + e->d_name;
            char target[PATH_MAX];
            if (!::realpath(child.c_str(), target)) continue;
            const std::string t = target;
            if (self == t || t == "/" ||
                (self.size() > t.size() && self.compare(0, t.size(), t) == 0 &&
                 self[t.size()] == '/')) {
                continue;
            }
        }
        entries->push_back(EntryOf(devicename::FromHost(name), st));
    }

    // The root also shows the mount points and the cards as folders.
    if (path_.empty()) {
        auto has = [&](const std::u16string& n) {
            return std::any_of(entries->begin(), entries->end(),
                               [&](const DirEntry& d) { return text::EqualsNoCase(d.name, n); });
        };
        for (const auto& m : files_->Mounts()) {
            std::vector<std::u16string> mseg;
            SplitDevicePath(m.devicePath, &mseg);
            if (!mseg.empty() && !has(mseg[0])) entries->push_back({mseg[0], true, 0, 0});
        }
        for (const auto& c : files_->Cards()) {
            if (!has(c.name)) entries->push_back({c.name, true, 0, 0});
        }
    }
    return true;
}

std::vector<StorageCard> DeviceFileSystem::Cards() const {
    std::vector<StorageCard> cards;
    std::string root;
    std::vector<std::string> dirs;
    std::vector<std::u16string> mountNames;
    {
        std::shared_lock lock(impl_->mutex);
        dirs = impl_->cardsDirs;
        for (const auto& m : impl_->mounts) {
            if (m.devicePath == u"\\") root = m.hostPath;
            std::vector<std::u16string> mseg;
            SplitDevicePath(m.devicePath, &mseg);
            if (!mseg.empty()) mountNames.push_back(mseg[0]);
        }
    }
    std::vector<std::u16string> clashes;
    for (const auto& dir : dirs) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string host = dir + "/" + name;
            if (!IsHostFolder(host)) continue;
            std::u16string wide = devicename::FromHost(name);
            bool clash =
                HostExists(root + "/" + name) ||
                std::any_of(mountNames.begin(), mountNames.end(),
                            [&](const std::u16string& m) { return text::EqualsNoCase(m, wide); }) ||
                std::any_of(cards.begin(), cards.end(),
                            [&](const StorageCard& c) { return text::EqualsNoCase(c.name, wide); });
            if (clash) {
                clashes.push_back(wide);
                continue;
            }
            cards.push_back({wide, u"\\" + wide, host});
        }
        ::closedir(d);
    }
    if (!clashes.empty()) {
        std::unique_lock lock(impl_->mutex);
        for (const auto& c : clashes) {
            if (impl_->reportedCardClashes.insert(c).second) {
                diag::Report(
                    "melodeck: the card \"%s\" has the name of a device folder and is not shown",
                    text::ToUtf8(devicename::Readable(c)).c_str());
            }
        }
    }
    std::sort(cards.begin(), cards.end(), [](const StorageCard& a, const StorageCard& b) {
        return text::CompareNoCase(a.name, b.name) < 0;
    });
    return cards;
}

std::u16string DeviceFileSystem::PersonalFolder() const {
    return u"\\My Documents";
}
std::u16string DeviceFileSystem::ProgramFolder() const {
    return u"\\Program Files\\Melodeck";
}

std::vector<DeviceMount> DeviceFileSystem::Mounts() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->mounts;
}

std::vector<std::string> DeviceFileSystem::CardsDirs() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->cardsDirs;
}

}  // namespace melodeck
