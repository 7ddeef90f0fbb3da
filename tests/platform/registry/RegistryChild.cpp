// A second process for the registry tests:
//   registry_test_child increment KEY NAME COUNT   read-modify-write COUNT times
//   registry_test_child set KEY PREFIX COUNT       COUNT separate values PREFIX0..
// Uses the default registry folder, i.e. the XDG_CONFIG_HOME the test gives it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

using namespace melodeck;

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    std::string mode = argv[1];
    std::u16string key = text::U(argv[2]);
    std::u16string name = text::U(argv[3]);
    int count = std::atoi(argv[4]);
    Registry reg;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        if (mode == "increment") {
            ok = reg.UpdateValue(RegRoot::CurrentUser, key, name,
                                 [](const RegValue* current, RegValue* next) {
                                     uint32_t v = 0;
                                     if (current) current->GetDword(&v);
                                     *next = RegValue::Dword(v + 1);
                                     return true;
                                 });
        } else if (mode == "set") {
            ok = reg.SetDword(RegRoot::CurrentUser, key, name + text::U(std::to_string(i)),
                              static_cast<uint32_t>(i));
        }
        if (!ok) {
            std::fprintf(stderr, "registry_test_child: %s %d failed\n", mode.c_str(), i);
            return 1;
        }
    }
    return 0;
}
