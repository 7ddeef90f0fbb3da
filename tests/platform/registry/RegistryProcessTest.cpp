// Several processes writing one hive at once lose nothing.
#include <gtest/gtest.h>

#include <memory>

#include "ChildProcess.h"
#include "RegistryFixture.h"

namespace melodeck {
namespace {

using test::ChildProcess;
using test::RegistryFixture;
using RegistryProcessTest = RegistryFixture;

// Four child processes and this one write the same key at the same time. A writer that rewrote the
// hive from an outdated copy would drop what the others had added, and the totals at the end would
// fall short.
TEST_F(RegistryProcessTest, ConcurrentReadModifyWriteFromTwoProcessesLosesNothing) {
    constexpr int kPerProcess = 200;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const char* prefix : {"a", "b"}) {
        children.push_back(std::make_unique<ChildProcess>(
            REGISTRY_TEST_CHILD,
            std::vector<std::string>{"increment", "Software\\Counter", "n",
                                     std::to_string(kPerProcess)},
            ConfigHome()));
        // Separate values written at the same time must survive each other's rewrites.
        children.push_back(std::make_unique<ChildProcess>(
            REGISTRY_TEST_CHILD,
            std::vector<std::string>{"set", "Software\\Counter", prefix,
                                     std::to_string(kPerProcess / 4)},
            ConfigHome()));
    }
    // This process increments too.
    for (int i = 0; i < kPerProcess; ++i) {
        // Reading and writing have to be one step under UpdateValue. With a separate query and
        // set, two processes could both read 5 and both write 6, losing one increment.
        ASSERT_TRUE(reg.UpdateValue(RegRoot::CurrentUser, u"Software\\Counter", u"n",
                                    [](const RegValue* current, RegValue* next) {
                                        uint32_t v = 0;
                                        if (current) current->GetDword(&v);
                                        *next = RegValue::Dword(v + 1);
                                        return true;
                                    }));
    }
    // The totals are final only when all children have ended. An exit code of 1 means that one of
    // a child's writes failed.
    for (auto& c : children) {
        ASSERT_TRUE(c->started());
        EXPECT_EQ(c->Wait(), 0);
    }
    uint32_t n = 0;
    ASSERT_TRUE(reg.QueryDword(RegRoot::CurrentUser, u"Software\\Counter", u"n", &n));
    // Two incrementing children and this process make 3 * 200 = 600.
    EXPECT_EQ(n, 3u * kPerProcess);
    std::vector<RegNamedValue> values;
    ASSERT_TRUE(reg.EnumValues(RegRoot::CurrentUser, u"Software\\Counter", &values));
    // The value n plus a0 to a49 and b0 to b49 make 101.
    EXPECT_EQ(values.size(), 1u + 2u * (kPerProcess / 4));
}

}  // namespace
}  // namespace melodeck
