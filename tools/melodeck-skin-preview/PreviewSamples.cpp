/*
 * Holds the fixed data that the preview's screens are filled with. The song list is built once and
 * shared by reference, while the row functions build a new vector on each call, which the caller
 * owns. Songs and rows are tied only by path: the browser row flagged as playing carries the path
 * of the first song.
 */
#include "PreviewSamples.h"

namespace melodeck::preview {

// The reference stays valid until the program ends, because the list is a function-local static
// built on the first call.
const std::vector<SampleSong>& Songs() {
    static const std::vector<SampleSong> songs{
        {u"\\My Documents\\Midnight Signal.mp3", u"Midnight Signal", u"Daybreak Collective",
         u"Lanterns and Static", u"Synthwave"},
        {u"\\My Documents\\Paper Lanterns.mp3", u"Paper Lanterns", u"Daybreak Collective",
         u"Lanterns and Static", u"Synthwave"},
    };
    return songs;
}

// Flags combine by OR: 0x21 is a playlist (0x20) with more below it (0x1). The playing row is at
// index 6, apart from the selection at 2.
std::vector<SampleRow> BrowserRows() {
    return {
        {u"All songs", 0x1},
        {u"Aurora Vale", 0x1},
        {u"Cobalt Harbour", 0x1},
        {u"Daybreak Collective", 0x1},
        {u"Emberline", 0x1 | 0x2},
        {u"Road Trip", 0x21},
        {u"Midnight Signal", 0x0, true, u"\\My Documents\\Midnight Signal.mp3"},
        {u"Juniper Street Orchestra and the Remarkably Long Name", 0x1},
        {u"Kestrel Bay", 0x1},
        {u"Lumen", 0x1},
        {u"Northern Static", 0x1},
        {u"Orchid Motel", 0x1},
    };
}

// Row 1, which kEditSelection selects, is also marked, so one row shows both states together.
std::vector<SampleRow> EditRows() {
    return {
        {u"Midnight Signal", 0x0},
        {u"Paper Lanterns", 0x200},
        {u"Harbour Lights", 0x0},
        {u"Slow Orbit", 0x200},
        {u"A Song With a Title Far Too Long for One Row", 0x0},
        {u"Quiet Engines", 0x0},
        {u"Undertow", 0x200},
        {u"Velvet Hour", 0x0},
        {u"Winter Mile", 0x0},
        {u"Yellow Room", 0x0},
        {u"Zephyr", 0x0},
    };
}

std::vector<SampleRow> CheckRows() {
    return {
        {u"Alpine Drive", 0x8},  {u"Blue Hour", 0x4},    {u"Cinder Road", 0x8},
        {u"Drift", 0x4},         {u"Echo Park", 0x4},    {u"Fable", 0x8},
        {u"Glass Harbour", 0x4}, {u"Hollow Pines", 0x4}, {u"Iron Lullaby", 0x4},
        {u"Jetstream", 0x8},     {u"Kite Season", 0x4},
    };
}

}  // namespace melodeck::preview
