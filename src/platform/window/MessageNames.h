#pragma once
// Registered window message names -> ids, the same in every process of the user: a
// table file in the runtime folder ("melodeck-messages", mode 0600), read and extended
// under a file lock; a link in its place is not followed. Names compare ignoring case.
// When the file cannot be used, an id is derived from the name's hash (the same in every process,
// collisions possible).
//
// Threads: any; the local cache is guarded by mutex_.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace melodeck {

class MessageNames {
  public:
    // An empty runtimeDir: no table file, ids from name hashes.
    explicit MessageNames(std::string runtimeDir);
    // 0 for an empty name or when the id range is used up.
    uint32_t Register(std::u16string_view name);

  private:
    uint32_t FromFile(const std::u16string& folded);
    std::string path_;
    std::mutex mutex_;
    std::map<std::u16string, uint32_t> cache_;  // folded name -> id; guarded by mutex_
};

}  // namespace melodeck
