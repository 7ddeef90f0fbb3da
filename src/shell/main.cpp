// Melodeck's entry point. Until the main window exists it resolves the device layout
// and prints it, so that a user can see where songs, cards, data and settings live.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace {

constexpr char16_t kDataFolder[] = u"\\Application Data\\Velmor\\Melodeck\\";

void PrintUsage() {
    std::printf(
        "usage: melodeck [minimize] [--device-root DIR] [--mount DEVICE=HOST]... "
        "[--cards-dir DIR]... [--config FILE]\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace melodeck;
    DeviceLayoutOptions options;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "melodeck: %s\n", error.c_str());
        PrintUsage();
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "minimize") != 0) {
            std::fprintf(stderr, "melodeck: unknown argument %s\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }

    // The platform services of the process live here and are handed down to the
    // components that use them; nothing fetches them from a global.
    DeviceFileSystem vfs;
    if (!vfs.Configure(options, &error)) std::fprintf(stderr, "melodeck: %s\n", error.c_str());
    Registry registry;
    if (!registry.Configure("", &error)) std::fprintf(stderr, "melodeck: %s\n", error.c_str());

    std::printf("Melodeck %s\n\nMounts:\n", MELODECK_VERSION);
    for (const auto& m : vfs.Mounts()) {
        std::printf("  %-28s %s\n", text::ToUtf8(m.devicePath).c_str(), m.hostPath.c_str());
    }
    std::printf("Cards folders:\n");
    for (const auto& d : vfs.CardsDirs()) std::printf("  %s\n", d.c_str());
    std::printf("Cards:\n");
    auto cards = vfs.Cards();
    if (cards.empty()) std::printf("  (none)\n");
    for (const auto& c : cards) {
        std::printf("  %-28s %s\n", text::ToUtf8(c.devicePath).c_str(), c.hostPath.c_str());
    }
    std::string data;
    vfs.ToHostPath(kDataFolder, &data);
    std::printf("Data folder:\n  %-28s %s\n", text::ToUtf8(kDataFolder).c_str(), data.c_str());
    std::printf("Registry folder:\n  %s\n", registry.RegistryFolder().c_str());
    return 0;
}
