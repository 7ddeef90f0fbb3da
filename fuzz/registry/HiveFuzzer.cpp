// Registry files are edited by people and other programs: the parser must accept any
// bytes, and what it keeps must format and read back to the same hive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/HiveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace melodeck;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Hive hive;
    std::vector<std::string> problems;
    ParseHive(text, RegRoot::LocalMachine, &hive, &problems);
    const std::string once = FormatHive(hive, RegRoot::LocalMachine);

    Hive again;
    problems.clear();
    ParseHive(once, RegRoot::LocalMachine, &again, &problems);
    if (!problems.empty() || FormatHive(again, RegRoot::LocalMachine) != once) std::abort();
    return 0;
}
