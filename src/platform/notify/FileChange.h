#pragma once
// The shell's file-change events, with device paths.
//
// Threads: plain values.
#include <cstdint>
#include <string>

namespace melodeck {

enum FileChangeEvent : uint32_t {
    FILE_CHANGE_NAME_CHANGED = 0x1,     // path -> newPath (a file renamed or moved)
    FILE_CHANGE_CREATED = 0x2,          // not produced: creations arrive as updates
    FILE_CHANGE_DELETED = 0x4,          // path
    FILE_CHANGE_MEDIA_INSERTED = 0x20,  // path = the card's root "\<name>"
    FILE_CHANGE_MEDIA_REMOVED = 0x40,   // path = the card's root
    FILE_CHANGE_DRIVE_REMOVED = 0x80,
    FILE_CHANGE_DRIVE_ADDED = 0x100,
    FILE_CHANGE_UPDATED = 0x2000,               // path: created or written and closed
    FILE_CHANGE_FOLDER_NAME_CHANGED = 0x20000,  // path -> newPath; either may be empty
                                                // when the folder left or entered the
                                                // watched tree
};

// The message the main window receives them as.
inline constexpr uint32_t kFileChangeMessage = 0x8101;

struct FileChange {
    uint32_t event = 0;
    std::u16string path;
    std::u16string newPath;

    bool operator==(const FileChange&) const = default;
};

}  // namespace melodeck
