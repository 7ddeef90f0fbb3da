#pragma once
// Our own path canonicaliser for device paths: "." segments go, each ".." removes the
// segment before it (nothing above the root), empty segments inside the path collapse.
// A leading "\" stays.
//
// Threads: pure function.
#include <string>
#include <string_view>

namespace melodeck {

std::u16string CanonicalizePath(std::u16string_view path);

}  // namespace melodeck
