/*
 * Each object owns one uniquely named folder, and Write and Read resolve their names against it.
 */
#include "TempDir.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace melodeck::test {

TempDir::TempDir() {
    const char* base = std::getenv("MELODECK_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "melodeck-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern becomes the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes here, flushing the bytes before the return.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

std::string TempDir::Read(const std::string& relative) const {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace melodeck::test
