// melodeckctl: drives a running Melodeck through its public protocol (see CtlCommand.h).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CtlCommand.h"
#include "MelodeckClient.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageNames.h"
#include "platform/window/RemoteWindows.h"

int main(int argc, char** argv) {
    using namespace melodeck;
    std::vector<std::string> args(argv + 1, argv + argc);
    Registry registry;
    std::string error;
    if (!registry.Configure("", &error)) {
        std::fprintf(stderr, "melodeckctl: %s\n", error.c_str());
        return 1;
    }
    const std::string runtime = DefaultRuntimeFolder();
    if (runtime.empty()) return 1;  // said why
    // This process publishes no window, so nothing is ever delivered to it.
    RemoteWindows windows(
        runtime, [](const std::u16string&, RemoteRequest, uint32_t, uint64_t, int64_t) -> intptr_t {
            return 0;
        });
    MessageNames names(runtime);
    MelodeckClient client(windows, names, registry);
    return RunCtlCommand(args, client, registry, std::cout, std::cerr);
}
