#pragma once
// A registry of its own in a temporary folder for each test.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "platform/registry/Registry.h"

namespace melodeck::test {

class RegistryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(reg.Configure(Folder(), &error)) << error;
    }
    // What a child process with XDG_CONFIG_HOME = ConfigHome() uses.
    std::string ConfigHome() const { return tmp.str(); }
    std::string Folder() const { return tmp.str() + "/melodeck/registry"; }
    std::string HiveRelative(const char* root) const {
        return std::string("melodeck/registry/") + root + ".reg";
    }

    TempDir tmp;
    Registry reg;
};

}  // namespace melodeck::test
