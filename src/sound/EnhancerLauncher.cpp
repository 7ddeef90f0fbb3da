/*
 * Reads a host command from the registry and enters it in a process table under the enhancer's
 * device path. The configured check and the launch both use that entry, so Configure must come
 * before them.
 */
#include "sound/EnhancerLauncher.h"

#include <string>

#include "platform/process/ProcessTable.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {

EnhancerLauncher::EnhancerLauncher(ProcessTable& table) : table_(table) {}

void EnhancerLauncher::Configure(Registry& registry, std::u16string_view configKey) {
    std::u16string line;
    if (!registry.QueryString(RegRoot::LocalMachine, configKey, kEnhancerCommandValue, &line)) {
        line.clear();
    }
    table_.Map(kEnhancerExecutable, SplitCommand(text::ToUtf8(line)));
}

bool EnhancerLauncher::IsConfigured() const {
    return table_.IsMapped(kEnhancerExecutable);
}

void EnhancerLauncher::LaunchEnhancer() const {
    table_.Start(kEnhancerExecutable, u"");
}

}  // namespace melodeck
