#pragma once
// The host folder of the program's shared files (skins, images, language modules, help),
// the folder "\Program Files\Melodeck" stands for. An installed program takes the share
// folder beside its own bin folder (<prefix>/bin/melodeck -> <prefix>/share/melodeck),
// wherever the prefix was moved; a program run from its build tree, which has no such
// folder, takes the source tree's assets.
//
// Threads: any.
#include <string>

namespace melodeck {

std::string ProgramShareFolder();

}  // namespace melodeck
