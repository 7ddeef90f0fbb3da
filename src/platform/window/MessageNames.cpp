/*
 * Maps message names to ids in three steps: this object's cache, the shared table file, then a
 * hash of the name. Register folds the case first, so all three work on the same key. FromFile
 * answers 0 whenever it has no id to give, a used-up range included, and Register then turns to
 * HashId. mutex_ is held throughout, file access included, so threads sharing the object take
 * turns.
 */
#include "platform/window/MessageNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/FileLock.h"
#include "platform/text/Text.h"
#include "platform/window/Messages.h"

namespace melodeck {
namespace {

// FNV-1a over UTF-16 units instead of bytes, reduced to the 0x4000 registered ids: a hash whose
// low 14 bits are 0x1234 gives 0xD234.
uint32_t HashId(const std::u16string& folded) {
    uint32_t h = 2166136261u;
    for (char16_t c : folded) {
        h ^= c;
        h *= 16777619u;
    }
    return kFirstRegisteredMessage + h % (kLastRegisteredMessage - kFirstRegisteredMessage + 1);
}

}  // namespace

MessageNames::MessageNames(std::string runtimeDir)
    : path_(runtimeDir.empty() ? std::string() : runtimeDir + "/melodeck-messages") {}

uint32_t MessageNames::Register(std::u16string_view name) {
    if (name.empty()) return 0;
    std::u16string folded = text::FoldCase(name);
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(folded); it != cache_.end()) return it->second;
    uint32_t id = FromFile(folded);
    if (id == 0) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            diag::Report("MessageNames::Register: %s unusable, ids come from name hashes",
                         path_.c_str());
        }
        id = HashId(folded);
    }
    // Hash ids are cached too, so a name keeps its id for this object's life.
    cache_.emplace(folded, id);
    return id;
}

// The table: one "id name" line per message, the name in UTF-8, ids counting up from
// the first registered id. Read and extended under an exclusive lock of the file.
uint32_t MessageNames::FromFile(const std::u16string& folded) {
    if (path_.empty()) return 0;
    posix::FileLock lock(path_);
    const int fd = lock.fd();
    struct stat st {};
    if (!lock.held() || fstat(fd, &st) != 0 || st.st_uid != getuid()) return 0;
    std::string contents;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, static_cast<size_t>(n));
    std::string wanted = text::ToUtf8(folded);
    // One below the range, so an empty table hands out 0xC000 first; a highest id of 0xC004 makes
    // the next one 0xC005.
    uint32_t highest = kFirstRegisteredMessage - 1;
    uint32_t found = 0;
    std::istringstream lines(contents);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        unsigned long id = std::strtoul(line.c_str(), nullptr, 16);
        if (id < kFirstRegisteredMessage || id > kLastRegisteredMessage) continue;
        highest = std::max(highest, static_cast<uint32_t>(id));
        if (line.compare(space + 1, std::string::npos, wanted) == 0)
            found = static_cast<uint32_t>(id);
    }
    // A newline would split the record into two lines, so such a name is left to the hash.
    if (found == 0 && highest < kLastRegisteredMessage && wanted.find('\n') == std::string::npos) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%04X ", highest + 1);
        std::string record = entry + wanted + "\n";
        if (lseek(fd, 0, SEEK_END) >= 0 &&
            write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size())) {
            found = highest + 1;
        }
    }
    return found;
}

}  // namespace melodeck
