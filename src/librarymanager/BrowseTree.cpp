/*
 * Builds the tree of browse views from the root down, with titles from the text callback or the
 * English fallback. Builder makes each view and gives it the texts for songs without a value;
 * BuildBrowseTree attaches it and then adds the views below it. That order matters because
 * AddChild derives a child's depth from its parent's. Fixed items take the first indexes of a
 * list, so the child keys have to follow the order and number of the AddStaticItem calls.
 */
#include "librarymanager/BrowseTree.h"

#include <utility>

namespace melodeck {
namespace {

constexpr int kTextLibrary = 226, kTextPlaylists = 227, kTextArtists = 228, kTextAlbums = 229,
              kTextAllSongs = 230, kTextGenres = 231, kTextComposers = 232;

std::u16string Fallback(int id) {
    switch (id) {
        case kTextLibrary:
            return u"Music";
        case kTextPlaylists:
            return u"Playlists";
        case kTextArtists:
            return u"Artists";
        case kTextAlbums:
            return u"Albums";
        case kTextAllSongs:
            return u"All songs";
        case kTextGenres:
            return u"Genres";
        case kTextComposers:
            return u"Composers";
        case kTextUnknownArtist:
            return u"Unknown artist";
        case kTextUnknownAlbum:
            return u"Unknown album";
        case kTextUnknownGenre:
            return u"Unknown genre";
        default:
            return u"";
    }
}

// Sets hasQuery, which a plain ContentQuery{} leaves false; Refresh runs a library query only when
// it is set.
ContentQuery Q(int sort, int shows, std::vector<int32_t> filters = {}) {
    return ContentQuery{true, sort, shows, std::move(filters)};
}

class Builder {
  public:
    // Keeps a reference, so the callback has to outlive the builder; the views get finished
    // strings and do not need it later.
    explicit Builder(const BrowseText& text) : text_(text) {}

    std::u16string T(int id) const {
        // Covers both a callback that was never set and one that returns an empty text for the id.
        std::u16string s = text_ ? text_(id) : std::u16string();
        return s.empty() ? Fallback(id) : s;
    }
    // A view titled by a resource text.
    std::unique_ptr<ContentView> Fixed(int kind, int titleId, ContentQuery q,
                                       int viewClass = VIEW_CLASS_LIBRARY) const {
        // Title column -1 makes Refresh leave this title alone.
        return Made(std::make_unique<ContentView>(T(titleId), -1, kind, viewClass, std::move(q)),
                    -1);
    }
    // A view titled by the filter value of a column.
    std::unique_ptr<ContentView> ByColumn(int kind, int column, ContentQuery q,
                                          int viewClass = VIEW_CLASS_LIBRARY) const {
        // The title starts empty; each Refresh sets it from the path's filter value for the
        // column.
        return Made(std::make_unique<ContentView>(u"", column, kind, viewClass, std::move(q)),
                    column);
    }

  private:
    // Songs without an artist, album or genre are listed under the unknown one.
    std::u16string Unknown(int column) const {
        switch (column) {
            case COLUMN_ARTIST:
                return T(kTextUnknownArtist);
            case COLUMN_ALBUM:
                return T(kTextUnknownAlbum);
            case COLUMN_GENRE:
                return T(kTextUnknownGenre);
            // Composers, playlists and titles have no unknown text. The empty string makes Refresh
            // skip the check for songs without a value, so no such item is added.
            default:
                return {};
        }
    }
    std::unique_ptr<ContentView> Made(std::unique_ptr<ContentView> view, int titleColumn) const {
        // The two texts can differ: an artist's album list ends in "Unknown album" but is itself
        // titled "Unknown artist" when the artist filter is empty.
        view->SetUnknownTexts(Unknown(view->Query().displayColumn), Unknown(titleColumn));
        return view;
    }

    const BrowseText& text_;
};

}  // namespace

std::unique_ptr<ContentView> BuildBrowseTree(const BrowseText& text) {
    const Builder b(text);
    using M = ContentView::MatchType;
    auto root = b.Fixed(VIEW_CATEGORY_LIST, kTextLibrary, ContentQuery{});
    // The order here fixes the indexes 0 to 5 that the MATCH_INDEX keys of the root's children
    // use. Moving an entry means changing its key as well.
    for (int id :
         {kTextAllSongs, kTextPlaylists, kTextArtists, kTextAlbums, kTextGenres, kTextComposers}) {
        root->AddStaticItem(b.T(id));
    }

    root->AddChild(M::MATCH_INDEX, 0, b.Fixed(VIEW_SONG_LIST, kTextAllSongs, Q(0, COLUMN_TITLE)));

    // Both playlist views carry their own view class, which sends Refresh to the playlist manager
    // instead of a library query.
    auto* playlists = root->AddChild(
        M::MATCH_INDEX, 1,
        b.Fixed(VIEW_PLAYLISTS, kTextPlaylists, Q(0, COLUMN_PLAYLIST), VIEW_CLASS_PLAYLISTS));
    playlists->AddChild(
        M::MATCH_FROM, 0,
        b.ByColumn(VIEW_PLAYLIST_SONGS, COLUMN_PLAYLIST, Q(0, COLUMN_TITLE, {COLUMN_PLAYLIST}),
                   VIEW_CLASS_PLAYLIST_SONGS));

    auto* artists = root->AddChild(M::MATCH_INDEX, 2,
                                   b.Fixed(VIEW_CATEGORY_LIST, kTextArtists, Q(1, COLUMN_ARTIST)));
    auto* artist = artists->AddChild(
        M::MATCH_FROM, 0,
        b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_ARTIST, Q(2, COLUMN_ALBUM, {COLUMN_ARTIST})));
    // This fixed item takes index 0, so the albums start at 1. Item 0 opens the artist's whole
    // song list, and items 1, 2 and so on open the one album view, filtered by the chosen album.
    artist->AddStaticItem(b.T(kTextAllSongs));
    artist->AddChild(
        M::MATCH_INDEX, 0,
        b.ByColumn(VIEW_SONG_LIST, COLUMN_ARTIST, Q(1, COLUMN_TITLE, {COLUMN_ARTIST})));
    artist->AddChild(M::MATCH_FROM, 1,
                     b.ByColumn(VIEW_SONG_LIST, COLUMN_ALBUM,
                                Q(2, COLUMN_TITLE, {COLUMN_ARTIST, COLUMN_ALBUM})));

    auto* albums = root->AddChild(M::MATCH_INDEX, 3,
                                  b.Fixed(VIEW_CATEGORY_LIST, kTextAlbums, Q(3, COLUMN_ALBUM)));
    // There is no fixed item here, so item 0 is already an album and MATCH_FROM starts at 0. The
    // songs are filtered by the album owner as well as the album, so both filters have to be set
    // in the path.
    albums->AddChild(M::MATCH_FROM, 0,
                     b.ByColumn(VIEW_SONG_LIST, COLUMN_ALBUM,
                                Q(3, COLUMN_TITLE, {COLUMN_ALBUM, COLUMN_ALBUM_OWNER})));

    auto* genres = root->AddChild(M::MATCH_INDEX, 4,
                                  b.Fixed(VIEW_CATEGORY_LIST, kTextGenres, Q(4, COLUMN_GENRE)));
    auto* genre = genres->AddChild(
        M::MATCH_FROM, 0,
        b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_GENRE, Q(5, COLUMN_ARTIST, {COLUMN_GENRE})));
    genre->AddStaticItem(b.T(kTextAllSongs));
    genre->AddChild(M::MATCH_INDEX, 0,
                    b.Fixed(VIEW_SONG_LIST, kTextAllSongs, Q(4, COLUMN_TITLE, {COLUMN_GENRE})));
    // One level deeper than the artists branch: genre, artist, then album. Each view repeats the
    // filters of the level above and adds its own, since a query uses only the columns it names.
    auto* genreArtist =
        genre->AddChild(M::MATCH_FROM, 1,
                        b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_ARTIST,
                                   Q(6, COLUMN_ALBUM, {COLUMN_GENRE, COLUMN_ARTIST})));
    genreArtist->AddStaticItem(b.T(kTextAllSongs));
    genreArtist->AddChild(
        M::MATCH_INDEX, 0,
        b.Fixed(VIEW_SONG_LIST, kTextAllSongs, Q(5, COLUMN_TITLE, {COLUMN_GENRE, COLUMN_ARTIST})));
    genreArtist->AddChild(
        M::MATCH_FROM, 1,
        b.ByColumn(VIEW_SONG_LIST, COLUMN_ALBUM,
                   Q(6, COLUMN_TITLE, {COLUMN_GENRE, COLUMN_ARTIST, COLUMN_ALBUM})));

    auto* composers = root->AddChild(
        M::MATCH_INDEX, 5, b.Fixed(VIEW_CATEGORY_LIST, kTextComposers, Q(7, COLUMN_COMPOSER)));
    // This view has no query, so it shows just its three fixed items, each opened by its exact
    // index. Refresh disables an item when the view it opens comes out empty, for example "Albums"
    // for a composer whose album query gives nothing.
    auto* composer = composers->AddChild(
        M::MATCH_FROM, 0, b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_COMPOSER, ContentQuery{}));
    for (int id : {kTextAllSongs, kTextArtists, kTextAlbums}) composer->AddStaticItem(b.T(id));
    composer->AddChild(
        M::MATCH_INDEX, 0,
        b.Fixed(VIEW_SONG_LIST, kTextAllSongs, Q(7, COLUMN_TITLE, {COLUMN_COMPOSER})));
    // Titled by the composer although it lists artists; the song lists below it take the artist's
    // name.
    auto* composerArtists = composer->AddChild(
        M::MATCH_INDEX, 1,
        b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_COMPOSER, Q(8, COLUMN_ARTIST, {COLUMN_COMPOSER})));
    composerArtists->AddChild(M::MATCH_FROM, 0,
                              b.ByColumn(VIEW_SONG_LIST, COLUMN_ARTIST,
                                         Q(8, COLUMN_TITLE, {COLUMN_COMPOSER, COLUMN_ARTIST})));
    auto* composerAlbums = composer->AddChild(
        M::MATCH_INDEX, 2,
        b.ByColumn(VIEW_CATEGORY_LIST, COLUMN_COMPOSER, Q(7, COLUMN_ALBUM, {COLUMN_COMPOSER})));
    composerAlbums->AddChild(M::MATCH_FROM, 0,
                             b.ByColumn(VIEW_SONG_LIST, COLUMN_ALBUM,
                                        Q(9, COLUMN_TITLE, {COLUMN_COMPOSER, COLUMN_ALBUM})));
    return root;
}

}  // namespace melodeck
