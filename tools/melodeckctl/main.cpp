// melodeckctl: drives a running Melodeck through its public protocol (see CtlCommand.h).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CtlCommand.h"
#include "MelodeckClient.h"
#include "platform/registry/Registry.h"
#include "platform/window/WindowSystem.h"

int main(int argc, char** argv) {
    using namespace melodeck;
    std::vector<std::string> args(argv + 1, argv + argc);
    Registry registry;
    std::string error;
    if (!registry.Configure("", &error)) {
        std::fprintf(stderr, "melodeckctl: %s\n", error.c_str());
        return 1;
    }
    WindowSystemOptions options;
    options.display = DisplayKind::Headless;
    WindowSystem windows(options);
    if (!windows.Start(&error)) {
        std::fprintf(stderr, "melodeckctl: %s\n", error.c_str());
        return 1;
    }
    MelodeckClient client(windows, registry);
    return RunCtlCommand(args, client, registry, std::cout, std::cerr);
}
