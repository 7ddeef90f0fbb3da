#pragma once
// melodeckctl: a command-line remote for a running Melodeck, for users and scripts.
// It speaks only the public protocol (MelodeckClient), so it does exactly what any other
// program could. Exit codes: 0 done, 1 Melodeck is not running or did not take the
// command, 2 usage.
#include <iosfwd>
#include <string>
#include <vector>

namespace melodeck {

class MelodeckClient;
class Registry;

int RunCtlCommand(const std::vector<std::string>& args, MelodeckClient& client, Registry& registry,
                  std::ostream& out, std::ostream& err);

}  // namespace melodeck
