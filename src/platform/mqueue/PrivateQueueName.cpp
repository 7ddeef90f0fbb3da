/*
 * Keeps a random token in a file and builds the queue's name from it, so processes that read the
 * same file arrive at the same name. MakePrivateQueueName reuses a readable token or has
 * WriteToken replace the file, while ReadPrivateQueueName fails without one and does not write. A
 * file that fails a check in ReadToken counts as having no token. FindPrivateQueueName chooses
 * between this name and the plain per-user one.
 */
#include "platform/mqueue/PrivateQueueName.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/mqueue/MessageQueue.h"
#include "platform/posix/UniqueFd.h"

namespace melodeck {
namespace {

constexpr std::size_t kTokenDigits = 32;

// MELODECK_QUEUE_TAG is not part of this name: it selects the token file in PrivateQueueFile, and
// another file holds a token of its own.
std::string NameOf(const std::string& base, const std::string& token) {
    return "/" + base + "-" + std::to_string(::getuid()) + "-" + token;
}

// The token of the file, empty when it is missing, damaged, or not this user's alone.
std::string ReadToken(const std::string& path) {
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        return {};
    }
    char text[kTokenDigits + 2] = {};
    const ssize_t got = ::read(fd.get(), text, sizeof text);
    if (got < static_cast<ssize_t>(kTokenDigits)) return {};
    for (std::size_t i = 0; i < kTokenDigits; ++i) {
        // strchr also finds the terminating null of the digit string, so a null byte needs its own
        // test.
        if (!std::strchr("0123456789abcdef", text[i]) || text[i] == '\0') return {};
    }
    // 32 digits pass alone or followed by a newline; a 33rd digit makes the token count as
    // damaged.
    if (got > static_cast<ssize_t>(kTokenDigits) && text[kTokenDigits] != '\n') return {};
    return std::string(text, kTokenDigits);
}

bool WriteToken(const std::string& path, std::string* token, std::string* error) {
    unsigned char bytes[kTokenDigits / 2];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        if (error) *error = std::string("no random bytes: ") + std::strerror(errno);
        return false;
    }
    token->clear();
    for (unsigned char b : bytes) {
        char hex[3];
        // Two digits for each byte, with a leading zero: 10 becomes "0a", so 16 bytes give exactly
        // 32 digits.
        std::snprintf(hex, sizeof hex, "%02x", b);
        *token += hex;
    }
    const std::string temporary = path + "." + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    // O_EXCL makes sure the file is new, so mode 0600 applies to it; opening an existing file
    // would leave its mode as it was.
    posix::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    const std::string line = *token + "\n";
    const bool written = fd.valid() && ::write(fd.get(), line.data(), line.size()) ==
                                           static_cast<ssize_t>(line.size());
    fd.Reset();
    // The rename waits until the whole line is written, so a failed or short write leaves the
    // former token file in place.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string PrivateQueueFile(const std::string& runtimeFolder, const std::string& base,
                             const char* extension) {
    std::string path = runtimeFolder + "/" + base;
    if (const char* tag = std::getenv("MELODECK_QUEUE_TAG"); tag && *tag) {
        path += "-";
        path += tag;
    }
    return path + extension;
}

bool MakePrivateQueueName(const std::string& tokenFile, const std::string& base, bool renew,
                          std::string* name, std::string* error) {
    // Renewing skips the read, and the empty token then takes the same path as a missing or
    // damaged one.
    std::string token = renew ? std::string() : ReadToken(tokenFile);
    if (token.empty() && !WriteToken(tokenFile, &token, error)) return false;
    *name = NameOf(base, token);
    return true;
}

bool ReadPrivateQueueName(const std::string& tokenFile, const std::string& base, std::string* name,
                          std::string* error) {
    const std::string token = ReadToken(tokenFile);
    if (token.empty()) {
        if (error) *error = "no queue name in " + tokenFile;
        return false;
    }
    *name = NameOf(base, token);
    return true;
}

bool FindPrivateQueueName(const std::string& runtimeFolder, const std::string& base,
                          std::string* name, std::string* error) {
    if (runtimeFolder.empty()) {
        *name = UserQueueName(base);
        return true;
    }
    return ReadPrivateQueueName(PrivateQueueFile(runtimeFolder, base, ".name"), base, name, error);
}

}  // namespace melodeck
