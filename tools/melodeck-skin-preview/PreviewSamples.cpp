#include "PreviewSamples.h"

namespace melodeck::preview {

std::vector<SampleRow> BrowserRows() {
    return {
        {u"All songs", 0x1},
        {u"Aurora Vale", 0x1},
        {u"Cobalt Harbour", 0x1},
        {u"Daybreak Collective", 0x1},
        {u"Emberline", 0x1 | 0x2},
        {u"Road Trip.asx", 0x20},
        {u"Midnight Signal", 0x0, true},
        {u"Juniper Street Orchestra and the Remarkably Long Name", 0x1},
        {u"Kestrel Bay", 0x1},
        {u"Lumen", 0x1},
        {u"Northern Static", 0x1},
    };
}

std::vector<SampleRow> EditRows() {
    return {
        {u"Midnight Signal", 0x8},
        {u"Paper Lanterns", 0x8 | 0x200},
        {u"Harbour Lights", 0x4},
        {u"Slow Orbit", 0x4},
        {u"A Song With a Title Far Too Long for One Row", 0x8},
        {u"Quiet Engines", 0x4},
        {u"Undertow", 0x4 | 0x200},
        {u"Velvet Hour", 0x4},
        {u"Winter Mile", 0x8},
        {u"Yellow Room", 0x4},
    };
}

}  // namespace melodeck::preview
