/*
 * Prints one line for each storage's song table, the device first and then the cards in index
 * order, with its state, its number of songs and the lengths of its four value lists.
 */
#include "ScanReport.h"

#include "platform/text/Text.h"

namespace melodeck::tools {
namespace {

void PrintTable(SongTable& t, const char* state, std::FILE* out) {
    std::fprintf(out,
                 "%-20s %-8s songs %6lld  artists %5zu  albums %5zu  genres %4zu  composers %4zu\n",
                 text::ToUtf8(t.Name()).c_str(), state, static_cast<long long>(t.SongCount()),
                 t.ValueListCopy(COLUMN_ARTIST).size(), t.ValueListCopy(COLUMN_ALBUM).size(),
                 t.ValueListCopy(COLUMN_GENRE).size(), t.ValueListCopy(COLUMN_COMPOSER).size());
}

}  // namespace

void PrintScanReport(LibraryDatabase& db, std::FILE* out) {
    PrintTable(db.DeviceTable(), db.DeviceTable().IsReady() ? "device" : "not-ready", out);
    StorageCardSet& cards = db.Cards();
    // An absent card still has a table, so its line is printed too.
    for (int i = 0; i < cards.Count(); ++i) {
        PrintTable(*cards.Table(i), cards.IsPresent(i) ? "card" : "absent", out);
    }
}

}  // namespace melodeck::tools
