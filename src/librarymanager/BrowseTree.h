#pragma once
// Builds the fixed browse tree: the root with its six categories and every view below
// them, with their kinds, titles, fixed items, queries and children.
//
// Threads: the main thread (library manager construction).
#include <functional>
#include <memory>
#include <string>

#include "librarymanager/ContentView.h"

namespace melodeck {

// Texts of the resource string ids 226 to 232 (title and fixed items); an empty text
// falls back to English.
using BrowseText = std::function<std::u16string(int id)>;

std::unique_ptr<ContentView> BuildBrowseTree(const BrowseText& text);

}  // namespace melodeck
