// melodeck-trim: the ringtone maker's trimming engine on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "TrimCommand.h"
#include "platform/vfs/DeviceFileSystem.h"

// The argument list is built after ParseOptions has run, because Run expects it without the device
// options. A bad device option exits with 2, like TrimCommand's own usage errors.
int main(int argc, char** argv) {
    melodeck::DeviceLayoutOptions options;
    std::string error;
    if (!melodeck::DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "melodeck-trim: " << error << "\n";
        return melodeck::TrimCommand::kUsage;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    return melodeck::TrimCommand().Run(options, args, std::cout, std::cerr);
}
