/*
 * Keeps the last place and look noted for a part number and compares each new note with them.
 */
#include "screens/ChangedParts.h"

namespace melodeck {

bool ChangedParts::Note(int part, const Rect& where, std::u16string_view look,
                        std::vector<Rect>* dirty) {
    auto [it, added] = parts_.try_emplace(part, Shown{where, std::u16string(look)});
    Shown& shown = it->second;
    // A fresh entry already equals the arguments, so only `added` reveals a first note.
    if (!added && shown.where == where && shown.look == look) return false;
    if (dirty != nullptr) {
        if (!added && !shown.where.IsEmpty()) dirty->push_back(shown.where);
        if (!where.IsEmpty()) dirty->push_back(where);
    }
    shown = Shown{where, std::u16string(look)};
    return true;
}

}  // namespace melodeck
