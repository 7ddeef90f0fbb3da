#pragma once
// The device file system: all program logic names files by device paths, backslash
// paths from the root "\" ("\My Documents\song.mp3", "\Storage Card\x.mp3"); only this
// layer touches host paths.
//
// Layout: a mount table maps device folders (or single files) to host folders (or
// files); the longest matching device prefix wins (compared ignoring case), the rest of
// the path has "\" turned into "/". Host file names themselves are case-sensitive.
// Defaults (see Configure): "\" = $XDG_DATA_HOME/melodeck/device (created with
// "My Documents", "Playlists", "Application Data", "Windows\Rings"), "\Music" = the XDG
// music folder when it exists, "\Program Files\Melodeck" = the program's share folder
// (ProgramShareFolder), "\Windows\Clipwright.xml" = the shipped trimmer skin. Every
// folder directly inside a cards folder (default /media/$USER and /run/media/$USER) is a
// storage card "\<name>".
//
// Every host name has a device name, since a user sees every file in a file manager:
// one that is valid UTF-8 without "\" is its own text; any other (a Latin-1 name from
// an old copy, "AC\DC - Back.mp3") holds escapes for the bytes that cannot stand for
// themselves, which lead back to the same host bytes in every run (DeviceName.h).
// Enumeration lists such names too (it once skipped them), and every operation takes
// them.
//
// A path that leaves the device ("..", above "\", a host symlink loop) is refused: the
// operation fails and ToHostPath returns false.
//
// Only folders and regular files are device files: Open refuses anything else (a FIFO,
// a socket, a device node) without blocking on it (to read, it is opened and let go at
// once, unread; to write, it is not opened at all), and Enumerate leaves it out, so no
// reader waits for a writer that never comes.
//
// Folders this layer creates are private to the user (0700), like the registry's.
//
// The program's entry point (or a test) makes one, configures it and hands it to the
// components that touch files; they see it as const (the file operations).
//
// Threads: Configure is called at start-up (or by a test) before other threads use the
// layer; every other operation is thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

struct DeviceMount {
    std::u16string devicePath;  // "\Music" or "\" (no trailing backslash except the root)
    std::string hostPath;       // absolute host folder or file
};

struct DeviceLayoutOptions {
    std::string deviceRoot;              // empty: the default
    std::vector<DeviceMount> mounts;     // added to (and overriding) the defaults
    std::vector<std::string> cardsDirs;  // empty: the defaults
    std::string configFile;              // empty: $XDG_CONFIG_HOME/melodeck/device.conf if present
};

struct StorageCard {
    std::u16string name;        // folder name, e.g. u"Storage Card"
    std::u16string devicePath;  // u"\\Storage Card"
    std::string hostPath;
};

struct DirEntry {
    std::u16string name;  // file or folder name only
    bool isFolder = false;
    int64_t size = 0;
    int64_t modified = 0;  // seconds since the epoch
    // The host file it resolves to: equal for every name of one file (links, mounts).
    uint64_t device = 0;
    uint64_t inode = 0;
    // Nanoseconds since the epoch: the last change of the content, and of the content or
    // the file's status (set by the system on every change; no one can set it back).
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
};

enum class OpenMode {
    Read,          // existing file, read only
    ReadWrite,     // existing file, read and write
    CreateAlways,  // create or truncate, read and write
    OpenAlways,    // open or create, read and write, not truncated
    CreateNew,     // fail when it exists
};

enum class SeekOrigin { Begin, Current, End };

// An open file; move-only, closed on destruction.
class DeviceFile {
  public:
    DeviceFile() = default;
    // `openedSize`: the file's size when it was opened, for a file opened to be read.
    explicit DeviceFile(int fd, int64_t openedSize = -1) : fd_(fd), openedSize_(openedSize) {}
    DeviceFile(DeviceFile&& other) noexcept;
    DeviceFile& operator=(DeviceFile&& other) noexcept;
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    ~DeviceFile();

    bool IsOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return IsOpen(); }
    // Bytes read or written (may be short at the end of the file); -1 on error.
    int64_t Read(void* buffer, std::size_t bytes);
    // As Read, from `offset`, leaving the position where it was: one call into the
    // system where a seek and a read would take two.
    int64_t ReadAt(int64_t offset, void* buffer, std::size_t bytes);
    int64_t Write(const void* buffer, std::size_t bytes);
    // New position, or -1.
    int64_t Seek(int64_t offset, SeekOrigin origin);
    int64_t Tell();
    int64_t Size();
    // The size when Open or OpenFile opened the file for reading (-1 otherwise): a reader
    // that takes the file as it was then need not ask again.
    int64_t OpenedSize() const { return openedSize_; }
    // The reader takes a few small pieces (a song's tags), not the file from start to
    // end: the system then reads from the disk only the pages asked for, none ahead.
    void AdviseScatteredReads();
    bool Truncate(int64_t size);
    // Copies `bytes` bytes of `source` from `offset` to this file's position inside the
    // kernel, without passing them through this process; this file's position moves on
    // past them, `source`'s stays. Returns how many were copied: fewer at the end of
    // `source`, on an error, or where the kernel cannot copy between the two files (0
    // when it cannot at all); the caller copies the rest itself.
    int64_t CopyFrom(const DeviceFile& source, int64_t offset, int64_t bytes);
    bool Flush();  // fsync
    void Close();

  private:
    int fd_ = -1;
    int64_t openedSize_ = -1;
};

class DeviceFileSystem;

// An open folder, for walking a tree: its entries as Enumerate gives them, and its
// subfolders and files opened from it. In a folder with no mount below it (and not the
// root, where the cards are decided) nothing can change where a subfolder or file lies,
// so they are opened relative to the open folder without resolving their paths again
// from the root; elsewhere they are resolved as any path. Move-only; closed on
// destruction. Used by one thread at a time.
class DeviceFolder {
  public:
    DeviceFolder() = default;
    DeviceFolder(DeviceFolder&& other) noexcept;
    DeviceFolder& operator=(DeviceFolder&& other) noexcept;
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;
    ~DeviceFolder();

    bool IsOpen() const { return fd_ >= 0; }
    // As DeviceFileSystem::Enumerate of this folder (read from the start at every call).
    bool Enumerate(std::vector<DirEntry>* entries);
    // The host folder it is (as DirEntry's device and inode); false when not open.
    bool Id(uint64_t* device, uint64_t* inode) const;
    // The subfolder `name` (one of the entries); not open when it cannot be.
    DeviceFolder OpenFolder(std::u16string_view name) const;
    // The file `name` of this folder for reading, as DeviceFileSystem::Open.
    DeviceFile OpenFile(std::u16string_view name) const;

  private:
    friend class DeviceFileSystem;
    void Close();

    const DeviceFileSystem* files_ = nullptr;
    std::u16string path_;  // device path, "" for the root
    std::string host_;
    int fd_ = -1;                 // the host folder, read with getdents64
    bool read_ = false;           // an Enumerate moved the read position
    bool relativeBelow_ = false;  // subfolders may be opened relative to this one
};

class DeviceFileSystem {
  public:
    // Parses and removes --device-root DIR, --mount DEV=HOST (repeatable),
    // --cards-dir DIR (repeatable) and --config FILE from argv. False with a message for
    // a malformed option.
    static bool ParseOptions(int& argc, char** argv, DeviceLayoutOptions* options,
                             std::string* error);

    // Builds the layout from the defaults, the config file and the options; creates the
    // default device root folders. False with a message when a mount's host folder is
    // missing or the root cannot be created (the rest of the layout still applies).
    bool Configure(const DeviceLayoutOptions& options, std::string* error);

    // Device path -> host path. False when the path leaves the device or is not a
    // device path (must start with "\").
    bool ToHostPath(std::u16string_view devicePath, std::string* hostPath) const;
    // Host path -> device path: the one device path that ToHostPath leads back to this
    // host file, through the mount or card whose host folder holds it most closely; the
    // names below it become device names (DeviceName.h). The path must be absolute and is
    // taken as written ("." and ".." resolved, "//" collapsed; links are not followed).
    // False when no mount or card holds it, or when each that does is hidden by another
    // (a deeper mount, a device folder of a card's name).
    bool ToDevicePath(std::string_view hostPath, std::u16string* devicePath) const;

    DeviceFile Open(std::u16string_view path, OpenMode mode) const;
    bool Exists(std::u16string_view path) const;
    // True when both paths name one existing file (the same host device and inode),
    // however they are written: "..", two mounts of one host folder, host links.
    bool SameFile(std::u16string_view a, std::u16string_view b) const;
    // True when the file exists and this process may not write it, or no one may by its
    // mode (which a process of root could override).
    bool IsReadOnly(std::u16string_view path) const;
    bool IsFolder(std::u16string_view path) const;
    // What Enumerate tells of the file or folder at `path`; false when it is missing.
    bool Stat(std::u16string_view path, DirEntry* entry) const;
    // -1 when missing or a folder.
    int64_t FileSize(std::u16string_view path) const;
    bool CreateFolder(std::u16string_view path) const;  // one level; true when it exists
    bool DeleteFile(std::u16string_view path) const;
    bool RemoveFolder(std::u16string_view path) const;  // empty folders only
    bool Move(std::u16string_view from,
              std::u16string_view to) const;  // rename; fails if `to` exists
    // Replaces `to` atomically (for the write-new-then-rename saves).
    bool Replace(std::u16string_view from, std::u16string_view to) const;
    // Writes the copy as a FileReplacement: `to` changes only when the whole copy is
    // written, and never when it is `from` itself or not a regular file.
    bool Copy(std::u16string_view from, std::u16string_view to, bool failIfExists) const;
    // Entries of a folder without "." and ".." (names as DeviceName.h maps them);
    // entries that are neither folders nor regular files are skipped. A link to the
    // folder itself or to a folder above it is skipped too. False when the folder
    // cannot be read. A file's entry tells its size, times and id; a folder's may leave
    // them 0 (the folder opened tells its id: DeviceFolder::Id), which spares a walk a
    // status call per folder.
    bool Enumerate(std::u16string_view folder, std::vector<DirEntry>* entries) const;
    // The folder opened for a walk (not open when it cannot be read).
    DeviceFolder OpenFolder(std::u16string_view folder) const;

    // Cards present now, in name order.
    std::vector<StorageCard> Cards() const;
    // The personal documents folder ("\My Documents") and the program folder.
    std::u16string PersonalFolder() const;
    std::u16string ProgramFolder() const;

    std::vector<DeviceMount> Mounts() const;
    std::vector<std::string> CardsDirs() const;

    DeviceFileSystem();
    ~DeviceFileSystem();
    DeviceFileSystem(const DeviceFileSystem&) = delete;
    DeviceFileSystem& operator=(const DeviceFileSystem&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace melodeck
