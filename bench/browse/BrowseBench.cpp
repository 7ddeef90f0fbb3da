// The browse model on a generated library of 50,000 songs: 1,000 artists with 5 albums
// of 10 songs, 20 genres, 100 composers; the first song of every tenth artist's albums
// spells its album in capitals. The songs are empty files whose tags a reader derives
// from their names, scanned once by the real library worker into a real volume.
// The lists are in German order. Measures the root refresh (unchanged and stale), the
// artists list, one artist's albums, one album's songs (of one spelling and of two), all
// songs, the collation keys that only the first listing of all songs computes, the
// rebuild of the value lists after a change, and the select that hands 50,000 songs to
// the player (on the scripted control: the player's own work, not audio), and the
// search: its first reading of the lists, one keystroke that matches every song, and
// typing a query letter by letter. Goals, printed in the goal_ms column beside each
// figure: a category list or one album under 0.2 ms, all songs under 20 ms, the
// hand-over under 40 ms, a search keystroke under 10 ms. The machine's load is printed
// before and after, and the collation the lists are in (ICU's rules of the locale, or
// the case-folded order where ICU has no collation data: then the figures are not those
// of the user's alphabet).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "NoMixer.h"
#include "TempDir.h"
#include "library/CollationKeyCache.h"
#include "library/LibraryDatabase.h"
#include "library/SongInfoReader.h"
#include "librarymanager/LibraryManager.h"
#include "librarymanager/LibrarySearch.h"
#include "mediainfo/MediaType.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/mixer/Mixer.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/text/Collator.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/PlaybackController.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

constexpr int kArtists = 1000, kAlbums = 5, kSongsPerAlbum = 10;
constexpr const char* kLocale = "de_DE.UTF-8";  // the lists' collation

// "\My Documents\lib\a0042\b3\s7.mp3" -> artist 42, album 3, song 7.
class NameTags : public SongInfoReader {
  public:
    int Read(std::u16string_view path, SongInfo* info) override {
        const std::string p = text::ToUtf8(path);
        int artist = 0, album = 0, song = 0;
        if (std::sscanf(p.c_str(), "\\My Documents\\lib\\a%d\\b%d\\s%d.mp3", &artist, &album,
                        &song) != 3) {
            return 0;
        }
        info->Clear();
        info->title = text::U("Song " + std::to_string(artist) + "-" + std::to_string(album) + "-" +
                              std::to_string(song));
        const std::string albumName = (artist % 10 == 0 && song == 0 ? "ALBUM " : "Album ") +
                                      std::to_string(artist) + "-" + std::to_string(album);
        info->album = text::U(albumName);
        info->artist = text::U("Artist " + std::to_string(artist));
        info->genre = text::U("Genre " + std::to_string(artist % 20));
        info->composer = text::U("Composer " + std::to_string(artist % 100));
        info->type = MEDIA_MP3;
        return 1;
    }
};

using test::NoMixer;

// There is no screen behind this host: showing the player does nothing, so a timed select holds no
// painting.
class Host : public LibraryManagerHost {
  public:
    int BrowserPageRows() override { return 8; }
    void ShowPlayerScreen() override {}
};

struct World {
    test::TempDir dir;
    Registry registry;
    DeviceFileSystem files;
    SystemClock clock;
    NameTags reader;
    Host host;
    std::unique_ptr<LanguageModule> module;
    StringTable strings;
    SkinChoice skins{files};
    SoundEffects sound{std::make_unique<NoMixer>()};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<LibraryManager> manager;
    double scanSeconds = 0;

    World() {
        std::string error;
        registry.Configure(dir.str() + "/registry", &error);
        DeviceLayoutOptions options;
        options.deviceRoot = dir.str() + "/root";
        options.cardsDirs = {dir.str() + "/cards"};
        options.mounts = {{u"\\Program Files\\Melodeck", dir.str() + "/program"},
                          {u"\\Music", dir.str() + "/music"}};
        options.configFile = dir.Write("none.conf", "").string();
        dir.Write("program/mm_skin.xml", "<?xml version=\"1.0\"?>\n<skin/>\n");
        dir.Write("program/mmr_skin.xml", "<?xml version=\"1.0\"?>\n<skin/>\n");
        std::filesystem::create_directories(dir.path() / "cards");
        std::filesystem::create_directories(dir.path() / "music");
        files.Configure(options, &error);
        for (int a = 0; a < kArtists; ++a) {
            for (int b = 0; b < kAlbums; ++b) {
                const auto folder = dir.path() / "root/My Documents/lib" /
                                    ("a" + std::to_string(a)) / ("b" + std::to_string(b));
                std::filesystem::create_directories(folder);
                for (int s = 0; s < kSongsPerAlbum; ++s) {
                    std::ofstream(folder / ("s" + std::to_string(s) + ".mp3"));
                }
            }
        }
        module = LanguageModule::FromJson(R"({"strings": {"230": "All songs"}})", &error);
        settings = std::make_unique<Settings>(registry, files, strings, skins, sound);
        (void)settings->LoadSettings(module.get());  // no skin: only the values are needed
        LibraryManager::Options o;
        o.reader = &reader;
        o.texts = &strings;
        o.collationLocale = kLocale;
        auto media = [] { return std::make_unique<FakeMediaPlayerControl>(); };
        manager = std::make_unique<LibraryManager>(&host, settings.get(), files, clock, media, o);
        if (!manager->Player()->CreatePlayer()) std::abort();
        const auto start = std::chrono::steady_clock::now();
        manager->StartUpdate();
        LibraryDatabase* db = manager->Database();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!db->IsIdle() || db->PendingWork() != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        scanSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Follows child views down from the root: View({2, 0}) takes the root's child for item 2, the
// artists, then that view's child for item 0. An empty list gives the root itself. Neither
// GoToRoot nor Select is called on the way.
ContentView* View(std::initializer_list<int> items) {
    ContentView* v = TheWorld().manager->Root();
    for (int i : items) v = v->ChildFor(i);
    return v;
}

void BM_RootRefreshUnchanged(benchmark::State& state) {
    LibraryManager& m = *TheWorld().manager;
    m.GoToRoot(0, 0);
    // This first call does any refresh that is due, so the loop times only calls that find nothing
    // changed.
    m.CurrentItems();
    for (auto _ : state) benchmark::DoNotOptimize(m.CurrentItems()->Count());
}
BENCHMARK(BM_RootRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// Stale: the root re-reads every category to mark empty ones, all songs included.
void BM_RootRefreshStale(benchmark::State& state) {
    LibraryManager& m = *TheWorld().manager;
    m.GoToRoot(0, 0);
    for (auto _ : state) {
        // Marking is inside the timed loop, so its cost is part of the figure.
        m.MarkAllViewsStale();
        benchmark::DoNotOptimize(m.CurrentItems()->Count());
    }
}
BENCHMARK(BM_RootRefreshStale)->Unit(benchmark::kMillisecond);

void BM_ArtistsList(benchmark::State& state) {
    ContentView* artists = View({2});
    const BrowsePathState path = TheWorld().manager->CurrentPath();
    for (auto _ : state) {
        artists->MarkStale(false);
        artists->Refresh(path);
        // Exactly 1,000 rows: unlike an artist's albums, this list has no extra row.
        if (artists->Items().Count() != kArtists) state.SkipWithError("wrong artist count");
    }
    state.counters["goal_ms"] = 0.2;
}
BENCHMARK(BM_ArtistsList)->Unit(benchmark::kMicrosecond);

void BM_OneArtistsAlbums(benchmark::State& state) {
    ContentView* artist = View({2, 0});
    BrowsePathState path = TheWorld().manager->CurrentPath();
    // The view was reached through item 0, but the filter in this private copy of the path names
    // the artist to list.
    path.filter[COLUMN_ARTIST] = u"Artist 517";
    for (auto _ : state) {
        artist->MarkStale(false);
        artist->Refresh(path);
        // Six rows are expected: the five albums and one more.
        if (artist->Items().Count() != 1 + kAlbums) state.SkipWithError("wrong album count");
    }
    state.counters["goal_ms"] = 0.2;
}
BENCHMARK(BM_OneArtistsAlbums)->Unit(benchmark::kMicrosecond);

// The songs of one album, spelled one way (517) or two ways (510).
void BM_OneAlbumsSongs(benchmark::State& state) {
    ContentView* album = View({3, 0});
    BrowsePathState path = TheWorld().manager->CurrentPath();
    path.filter[COLUMN_ALBUM] = text::U("Album " + std::to_string(state.range(0)) + "-2");
    for (auto _ : state) {
        album->MarkStale(false);
        album->Refresh(path);
        if (album->Items().Count() != kSongsPerAlbum) state.SkipWithError("wrong song count");
    }
    state.counters["goal_ms"] = 0.2;
}
BENCHMARK(BM_OneAlbumsSongs)->Arg(517)->Arg(510)->Unit(benchmark::kMicrosecond);

// After every batch of changes: the four value lists from all 50,000 records.
void BM_RebuildValueLists(benchmark::State& state) {
    SongTable& table = TheWorld().manager->Database()->DeviceTable();
    for (auto _ : state) table.RebuildValueLists();
}
BENCHMARK(BM_RebuildValueLists)->Unit(benchmark::kMillisecond);

void BM_AllSongs(benchmark::State& state) {
    ContentView* all = View({0});
    const BrowsePathState path = TheWorld().manager->CurrentPath();
    for (auto _ : state) {
        all->MarkStale(false);
        all->Refresh(path);
        if (all->Items().Count() != kArtists * kAlbums * kSongsPerAlbum) {
            state.SkipWithError("wrong song count");
        }
    }
    state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_AllSongs)->Unit(benchmark::kMillisecond);

// What the first listing of all songs after start adds to a later one: the collation
// key of every title (the later listings find them computed). The songs come in reverse
// order, as a gathered list comes in no particular one.
void BM_AllSongsFirstKeys(benchmark::State& state) {
    const std::vector<KeyedEntry> songs = View({0})->Items().Snapshot();
    for (auto _ : state) {
        state.PauseTiming();
        KeyedList list(TextStorage::Pooled, songs.size(), 8192);
        for (auto e = songs.rbegin(); e != songs.rend(); ++e) list.Add(e->key, e->value, 0);
        CollationKeyCache cache(kLocale);
        state.ResumeTiming();
        cache.Sort(&list);
    }
}
BENCHMARK(BM_AllSongsFirstKeys)->Unit(benchmark::kMillisecond);

// Choosing a song in all songs: the 50,000 paths become the player's queue and its
// playlist. The previous queue is cleared first (not timed) so each hand-over is real.
void BM_SelectHandsAllSongsToThePlayer(benchmark::State& state) {
    LibraryManager& m = *TheWorld().manager;
    for (auto _ : state) {
        state.PauseTiming();
        m.Player()->ClearQueue();
        m.GoToRoot(0, 0);
        m.CurrentItems();
        // Item 0 of the root is all songs, so this enters the list that the timed select chooses
        // from.
        m.Select(0, 0);
        m.MarkAllSongsViewsStale();
        m.CurrentItems();  // a fresh list: the select must hand it over
        state.ResumeTiming();
        if (!m.Select(123, 120)) state.SkipWithError("select refused");
        state.PauseTiming();
        // All 50,000 must be queued, not just the chosen song. The queue was cleared above, so the
        // count cannot be left over from the round before.
        if (m.Player()->QueueCount() != kArtists * kAlbums * kSongsPerAlbum) {
            state.SkipWithError("queue not handed over");
        }
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 40;
}
// The count is fixed because each round also pays for an untimed refresh of all songs, which the
// library's own choice of iterations would not take into account.
BENCHMARK(BM_SelectHandsAllSongsToThePlayer)->Unit(benchmark::kMillisecond)->Iterations(10);

LibrarySearch MakeSearch() {
    return LibrarySearch(*TheWorld().manager, {u"Artists", u"Albums", u"Songs"});
}

// Opening the search: the three lists read and folded (the later openings find them
// read unless the library changed).
void BM_SearchPrepare(benchmark::State& state) {
    for (auto _ : state) {
        LibrarySearch search = MakeSearch();
        search.Prepare();
    }
}
BENCHMARK(BM_SearchPrepare)->Unit(benchmark::kMillisecond);

// The first letter, which every song title holds ("s" of "Song"): 50,000 song rows.
void BM_SearchKeystrokeMatchingAll(benchmark::State& state) {
    LibrarySearch search = MakeSearch();
    search.Prepare();
    for (auto _ : state) {
        search.Update(u"");
        search.Update(u"s");
        if (search.Rows().Count() < kArtists * kAlbums * kSongsPerAlbum) {
            state.SkipWithError("not every song found");
        }
    }
    state.counters["goal_ms"] = 10;
}
BENCHMARK(BM_SearchKeystrokeMatchingAll)->Unit(benchmark::kMillisecond);

// "artist 517" typed from the empty field; per_key is the time of one keystroke.
void BM_SearchTyping(benchmark::State& state) {
    LibrarySearch search = MakeSearch();
    search.Prepare();
    const std::u16string typed = u"artist 517";
    for (auto _ : state) {
        search.Update(u"");
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            search.Update(std::u16string_view(typed).substr(0, n));
        }
        // The artist's heading and row, and the albums' and songs' of no one else.
        if (search.Rows().Count() != 2) state.SkipWithError("wrong results");
    }
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations() * typed.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_ms"] = 10;
}
BENCHMARK(BM_SearchTyping)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace melodeck

namespace {

void PrintLoad(const char* when) {
    double load[3] = {};
    // The return value is the number of averages obtained; with fewer than three nothing is
    // printed.
    if (getloadavg(load, 3) == 3) {
        std::printf("load %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PrintLoad("at start");
    const melodeck::text::Collator collator(melodeck::kLocale);
    if (collator.IsOpen()) {
        // German takes the root rules as they are: "root" is ICU's answer, not a fallback.
        std::printf("collation: ICU for %s (its rules: %s)\n", melodeck::kLocale,
                    collator.RulesLocale().c_str());
    } else {
        std::printf("collation: NOT ICU (no collation data): case-folded order\n");
    }
    const double scan = melodeck::TheWorld().scanSeconds;
    std::printf("library of %d songs scanned in %.1f s\n",
                melodeck::kArtists * melodeck::kAlbums * melodeck::kSongsPerAlbum, scan);
    benchmark::RunSpecifiedBenchmarks();
    PrintLoad("at end");
    melodeck::TheWorld().manager.reset();
    benchmark::Shutdown();
    return 0;
}
