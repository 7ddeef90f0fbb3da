/*
 * Turns one file-change event into calls on the database, choosing by the kind of event and by the
 * media types of both paths.
 */
#include "library/FileChangeRouter.h"

#include "mediainfo/MediaType.h"

namespace melodeck {

void RouteFileChange(LibraryDatabase& db, const FileChange& change,
                     const std::function<void()>& beforeCardRefresh) {
    const uint32_t oldType = GetMediaType(change.path);
    const uint32_t newType = GetMediaType(change.newPath);
    switch (change.event) {
        case FILE_CHANGE_NAME_CHANGED:
            // A rename within one media type is a move. Otherwise each end counts separately:
            // a.tmp to a.mp3 has no old type, so it is only an addition, while a song renamed to a
            // playlist is removed and then added.
            if (oldType && newType == oldType) {
                db.FileMoved(change.path, change.newPath);
            } else {
                if (oldType) db.FileRemoved(change.path);
                if (newType) db.FileAdded(change.newPath);
            }
            break;
        case FILE_CHANGE_CREATED:
        case FILE_CHANGE_UPDATED:
            if (oldType) db.FileAdded(change.path);
            break;
        case FILE_CHANGE_DELETED:
            if (oldType) db.FileRemoved(change.path);
            break;
        case FILE_CHANGE_MEDIA_INSERTED:
        case FILE_CHANGE_MEDIA_REMOVED:
        case FILE_CHANGE_DRIVE_REMOVED:
        case FILE_CHANGE_DRIVE_ADDED:
            // An empty function, which is the default argument, would throw if called.
            if (beforeCardRefresh) beforeCardRefresh();
            db.MediaChanged();
            break;
        case FILE_CHANGE_FOLDER_NAME_CHANGED:
            db.FolderMoved(change.path, change.newPath);
            break;
        default:
            break;
    }
}

}  // namespace melodeck
