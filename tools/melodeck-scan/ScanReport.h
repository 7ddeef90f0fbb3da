#pragma once
// What melodeck-scan prints after a scan: songs per storage and values per list.
#include <cstdio>

#include "library/LibraryDatabase.h"

namespace melodeck::tools {

void PrintScanReport(LibraryDatabase& db, std::FILE* out);

}  // namespace melodeck::tools
