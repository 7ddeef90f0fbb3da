#pragma once
// A temporary host folder for one test, removed with everything in it on destruction.
#include <filesystem>
#include <string>

namespace melodeck::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a host file (parents created) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;

  private:
    std::filesystem::path path_;
};

}  // namespace melodeck::test
