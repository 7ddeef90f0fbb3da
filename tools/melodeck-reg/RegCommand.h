#pragma once
// melodeck-reg: query, add and delete registry keys and values from a shell, with the
// command-line conventions of the classic reg tool:
//   melodeck-reg query KEY [/v NAME | /ve] [/s]
//   melodeck-reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEP] [/d DATA] [/f]
//   melodeck-reg delete KEY [/v NAME | /ve | /va] [/f]
// KEY starts with a root (HKLM, HKCU, HKCR or the long names). Exit code 0 on success,
// 1 for a missing key or value (named on stderr), a failed write or a cancelled prompt,
// 2 for bad arguments (the error names the argument).
// Single-threaded.
#include <iosfwd>
#include <string>
#include <vector>

namespace melodeck {

int RunRegCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace melodeck
