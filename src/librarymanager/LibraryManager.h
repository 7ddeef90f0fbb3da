#pragma once
// The one library object of the process: owns the playback controller, the playlist
// manager, the library database with its worker, and the browse tree; keeps the current
// browse path and the playing-source path (the path of the list the player plays).
// Reports to one listener (the main window) with the database's codes forwarded
// unchanged (LibraryReport): 1 an update started, 2 the worker became idle after work,
// 3 playlists changed.
//
// Threads: construction, teardown and every browse operation on the main thread. The
// database reports on its worker (and on the main thread for playlist files); they are
// forwarded at once, so the listener runs on the thread that reported. MarkAllViewsStale
// and ReloadPlayerPlaylist may run on the worker; they touch only atomic stale flags and
// the controller, which guards itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "core/EventSource.h"
#include "library/LibraryHost.h"
#include "library/SongInfoReader.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManagerHost.h"
#include "platform/media/MediaPlayerFactory.h"
#include "playback/SongInfoProvider.h"
#include "settings/BrowsePathState.h"

namespace melodeck {

class Clock;
class DeviceFileSystem;
class LibraryDatabase;
class PlaybackController;
class PlaybackStateReport;
class PlaylistManager;
class Settings;
class StringList;
class StringTable;

class LibraryManager final : public EventSource,
                             public EventListener,
                             public LibraryHost,
                             public SongInfoProvider {
  public:
    struct Options {
        // Tag reader of the library; null = a DeviceSongInfoReader over the files.
        SongInfoReader* reader = nullptr;
        // Where the controller reports its state from the start (it must outlive the
        // manager); null = nowhere.
        PlaybackStateReport* report = nullptr;
        // The texts the browse tree names its categories with (it must outlive the
        // manager); null = unnamed categories.
        StringTable* texts = nullptr;
        // The locale the lists are collated in (the program: the environment's, read
        // once at start; "" the root order).
        std::string collationLocale;
    };

    // The object exists even when construction fails; IsReady tells. `media` makes the
    // player control (tests: a fake). `files` and `clock` must outlive the manager.
    LibraryManager(LibraryManagerHost* mainWindow, Settings* settings,
                   const DeviceFileSystem& files, Clock& clock, MediaPlayerFactory media);
    LibraryManager(LibraryManagerHost* mainWindow, Settings* settings,
                   const DeviceFileSystem& files, Clock& clock, MediaPlayerFactory media,
                   Options options);
    ~LibraryManager() override;
    LibraryManager(const LibraryManager&) = delete;
    LibraryManager& operator=(const LibraryManager&) = delete;

    bool IsReady() const { return ready_; }

    void StartUpdate();
    void Stop();
    void SaveCaches();

    PlaylistManager* Playlists() { return playlists_.get(); }
    PlaybackController* Player() { return player_.get(); }
    LibraryDatabase* Database() { return database_.get(); }

    // Browse operations.
    KeyedList* CurrentItems();
    KeyedList* AllSongsItems();
    int32_t CurrentKind() const;
    int32_t CurrentDepth() const;
    std::u16string CurrentTitle() const;
    int ItemCount(bool refresh);
    int32_t Index() const;
    int32_t ViewIndex() const;
    void SetPosition(int32_t index, int32_t viewIndex);
    bool GoUp(int32_t index, int32_t viewIndex);
    void GoToRoot(int32_t index, int32_t viewIndex);
    void Restore();
    bool Select(int32_t index, int32_t viewIndex);
    bool PlayAll(bool switchToPlayer);
    void GoToPlayingList();
    bool IsPlayingPath() const;
    // The root's list of every value of `column` (the Artists or the Albums list); null
    // when the tree has none.
    ContentView* CategoryView(int32_t column);
    // Makes the level of `value` in the category list of `column` current, as choosing it
    // there does (the way back up finds it selected). False when it is not listed.
    bool OpenCategoryValue(int32_t column, std::u16string_view value);
    // Hands `paths` to the player as its queue and plays entry `index` (a list that is
    // not one of the browse levels: no level counts as the one playing afterwards).
    bool PlaySongs(const StringList* paths, int32_t index);

    const BrowsePathState& CurrentPath() const { return current_; }
    const BrowsePathState& PlayingSourcePath() const { return playingSource_; }
    ContentView* Root() { return root_.get(); }
    ContentView* CurrentView() { return currentView_; }
    uint32_t PlayingListStamp() const { return playingStamp_; }

    // EventListener: the database's reports.
    void OnEvent(EventSource* source, uint32_t code, uintptr_t parameter, void* data) override;
    // LibraryHost.
    void MarkAllViewsStale() override;
    void MarkAllSongsViewsStale() override;
    void ReloadPlayerPlaylist() override;
    // SongInfoProvider (the controller's song information).
    int GetSongInfo(std::u16string_view path, SongInfo* info) override;

  private:
    bool Construct(MediaPlayerFactory media, const Options& options);
    bool HandToPlayer(ContentView* view, int32_t index, bool check);

    LibraryManagerHost* host_;
    Settings* settings_;
    const DeviceFileSystem& files_;
    Clock& clock_;
    std::unique_ptr<SongInfoReader> ownReader_;  // when the options give none
    std::unique_ptr<PlaybackController> player_;
    std::unique_ptr<PlaylistManager> playlists_;
    std::unique_ptr<LibraryDatabase> database_;
    std::unique_ptr<ContentView> root_;
    ContentView* currentView_ = nullptr;
    ContentView* allSongsView_ = nullptr;
    uint32_t playingStamp_ = 0;
    BrowsePathState current_;
    BrowsePathState playingSource_;
    bool ready_ = false;
};

}  // namespace melodeck
