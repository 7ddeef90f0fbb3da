#pragma once
// Routes one shell file-change event to the library the way the main window does on
// its file-change message: media paths (songs and playlists) become file added,
// removed or moved; a folder rename goes to FolderMoved; media and drive events
// refresh the storage cards, after `beforeCardRefresh` (the main window reports
// library event 1 to itself there). Other events and other files are ignored.
//
// Threads: the main thread (the notifier's thread posts the event there first).
#include <functional>

#include "library/LibraryDatabase.h"
#include "platform/notify/FileChange.h"

namespace melodeck {

void RouteFileChange(LibraryDatabase& db, const FileChange& change,
                     const std::function<void()>& beforeCardRefresh = {});

}  // namespace melodeck
