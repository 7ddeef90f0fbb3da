#pragma once
// The arguments of melodeck-scan --query: SORT COLUMN [COLUMN=VALUE...] by number or by
// name, or a list name that stands for both (songs, artists, albums, genres, composers;
// with filters it takes the sort order that the filters lead, as the browser does).
//
//   sort orders  0 path, 1 artist, 2 artist+album, 3 album, 4 genre, 5 genre+artist,
//                6 genre+artist+album, 7 composer, 8 composer+artist, 9 composer+album
//   columns      0 path, 1 album, 2 title, 3 artist, 4 genre, 5 composer
//
// Threads: the main thread.
#include <string>
#include <vector>

#include "library/LibraryColumn.h"

namespace melodeck::tools {

struct LibraryQuery {
    int sortOrder = 0;
    int column = COLUMN_TITLE;
    ColumnFilters filters;
};

// Parses args[at...]; `at` ends after the last argument taken. False with `error`
// naming the argument that is wrong.
bool ParseQuery(const std::vector<std::string>& args, std::size_t* at, LibraryQuery* query,
                std::string* error);

// The lines of the usage text that name the sort orders and columns.
extern const char* const kQueryNames;

}  // namespace melodeck::tools
