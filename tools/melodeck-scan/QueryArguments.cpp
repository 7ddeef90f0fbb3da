/*
 * Turns the words after --query into a LibraryQuery. ParseQuery takes either a list name or a sort
 * order and a column, then the COLUMN=VALUE filters that follow. For a list name the sort order is
 * not typed but chosen by SortFor once all filters are known. Names are compared without regard to
 * case, and sort orders and columns may also be given by number.
 */
#include "QueryArguments.h"

#include <array>
#include <charconv>

#include "platform/text/Text.h"

namespace melodeck::tools {
namespace {

// Sort orders by their keys, as the library store numbers them.
const std::array<std::vector<int>, 10> kSortKeys = {{
    {COLUMN_FILEPATH},
    {COLUMN_ARTIST},
    {COLUMN_ARTIST, COLUMN_ALBUM},
    {COLUMN_ALBUM},
    {COLUMN_GENRE},
    {COLUMN_GENRE, COLUMN_ARTIST},
    {COLUMN_GENRE, COLUMN_ARTIST, COLUMN_ALBUM},
    {COLUMN_COMPOSER},
    {COLUMN_COMPOSER, COLUMN_ARTIST},
    {COLUMN_COMPOSER, COLUMN_ALBUM},
}};

// The index is the column number, so the order must stay that of the COLUMN_ constants; Column
// returns the index and SortName looks names up by key.
constexpr std::array<const char*, 6> kColumnNames = {"path",   "album", "title",
                                                     "artist", "genre", "composer"};

struct ListName {
    const char* name;
    int column;
};
constexpr ListName kLists[] = {{"songs", COLUMN_TITLE},
                               {"artists", COLUMN_ARTIST},
                               {"albums", COLUMN_ALBUM},
                               {"genres", COLUMN_GENRE},
                               {"composers", COLUMN_COMPOSER}};

// Accepts a whole number from 0 to max and nothing around it. Empty text, "3x", "+3", "-1" and a
// number too large for int all fail, and *out keeps its value.
bool Number(const std::string& s, int max, int* out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > max) return false;
    *out = v;
    return true;
}

bool Column(const std::string& s, int* column) {
    for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
        if (text::EqualsNoCase(text::U(s), text::U(kColumnNames[i]))) {
            *column = static_cast<int>(i);
            return true;
        }
    }
    return Number(s, COLUMN_COMPOSER, column);
}

// Joins the key names with +, so genre and artist give "genre+artist". Sort compares the user's
// text with this, which keeps the accepted names in step with kSortKeys.
std::string SortName(const std::vector<int>& keys) {
    std::string name;
    for (int key : keys) name += (name.empty() ? "" : "+") + std::string(kColumnNames[key]);
    return name;
}

bool Sort(const std::string& s, int* sortOrder) {
    for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
        if (text::EqualsNoCase(text::U(s), text::U(SortName(kSortKeys[i])))) {
            *sortOrder = static_cast<int>(i);
            return true;
        }
    }
    return Number(s, static_cast<int>(kSortKeys.size()) - 1, sortOrder);
}

// The sort order whose keys begin with the filter columns, preferring one whose next
// key is the shown column; -1 when none fits.
int SortFor(const ColumnFilters& filters, int column) {
    if (filters.empty()) return 0;  // the whole lists need no seek
    // The first order that fits is kept as a fallback while the search goes on for a better one.
    // For a genre filter and the artist column, genre (4) is kept, then genre+artist (5) is
    // returned because its next key is artist. For the title column no next key matches, and 4
    // remains.
    int found = -1;
    for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
        const std::vector<int>& keys = kSortKeys[i];
        if (keys.size() < filters.size()) continue;
        bool leads = true;
        // Filters are compared position by position, so their order counts: genre then artist fits
        // order 5, artist then genre fits none.
        for (std::size_t f = 0; f < filters.size() && leads; ++f)
            leads = keys[f] == filters[f].first;
        if (!leads) continue;
        if (keys.size() > filters.size() && keys[filters.size()] == column)
            return static_cast<int>(i);
        if (found < 0) found = static_cast<int>(i);
    }
    return found;
}

}  // namespace

const char* const kQueryNames =
    "  SORT    path, artist, artist+album, album, genre, genre+artist,\n"
    "          genre+artist+album, composer, composer+artist, composer+album (or 0 to 9)\n"
    "  COLUMN  path, album, title, artist, genre, composer (or 0 to 5)\n"
    "  LIST    songs, artists, albums, genres, composers: SORT and COLUMN in one\n";

// *at moves only on success, past the last filter taken, so the caller goes on with its own
// switches from there. On failure *query may already be partly filled.
bool ParseQuery(const std::vector<std::string>& args, std::size_t* at, LibraryQuery* query,
                std::string* error) {
    std::size_t i = *at;
    if (i >= args.size()) {
        *error = "--query needs SORT COLUMN or a LIST";
        return false;
    }
    const ListName* list = nullptr;
    for (const ListName& l : kLists) {
        if (text::EqualsNoCase(text::U(args[i]), text::U(l.name))) list = &l;
    }
    if (list) {
        query->column = list->column;
        ++i;
    } else {
        if (!Sort(args[i], &query->sortOrder)) {
            *error = "unknown sort order " + args[i];
            return false;
        }
        if (++i >= args.size() || !Column(args[i], &query->column)) {
            *error = i < args.size() ? "unknown column " + args[i] : "--query needs a COLUMN";
            return false;
        }
        ++i;
    }
    // The first argument without = ends the filters. Only the first = splits, so title=a=b filters
    // on the value a=b.
    for (; i < args.size() && args[i].find('=') != std::string::npos; ++i) {
        const std::size_t eq = args[i].find('=');
        int column = 0;
        if (!Column(args[i].substr(0, eq), &column)) {
            *error = "unknown column in " + args[i];
            return false;
        }
        query->filters.emplace_back(column, text::FromUtf8(args[i].substr(eq + 1)));
    }
    if (list) {
        // Fails for a filter that leads no order; title, for one, is not a key of any.
        query->sortOrder = SortFor(query->filters, list->column);
        if (query->sortOrder < 0) {
            *error = std::string("no sort order lists ") + list->name + " by these filters";
            return false;
        }
    }
    *at = i;
    return true;
}

}  // namespace melodeck::tools
