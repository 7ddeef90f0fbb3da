#pragma once
// A queue name that other users of the machine can neither predict nor make first:
// "/<base>-<uid>-<token>", the token being 32 random hex digits kept in a file of this
// user's private runtime folder (mode 0600). The reader of the queue makes the token
// (when the file is missing or damaged, or when asked to renew it because the name was
// found taken) while it holds the queue's lease alone; writers only read it.
//
// Threads: any; the file is replaced atomically (rename), so a reader never sees half
// a token.
#include <string>

namespace melodeck {

// The files of a queue's private name in `runtimeFolder`: "<folder>/<base>[-<tag>].name"
// (the token) and ".lock" (its lease), the tag being MELODECK_QUEUE_TAG when set.
std::string PrivateQueueFile(const std::string& runtimeFolder, const std::string& base,
                             const char* extension);

// Reads the token of `tokenFile`, or writes a new one when there is none, it is damaged
// or `renew` is set. False with *error when no token can be kept there.
bool MakePrivateQueueName(const std::string& tokenFile, const std::string& base, bool renew,
                          std::string* name, std::string* error);
// Only reads: false with *error when there is no token (no reader made one).
bool ReadPrivateQueueName(const std::string& tokenFile, const std::string& base, std::string* name,
                          std::string* error);
// The name a writer uses: the private one kept in `runtimeFolder`, or the plain per-user
// name (UserQueueName) when there is no runtime folder.
bool FindPrivateQueueName(const std::string& runtimeFolder, const std::string& base,
                          std::string* name, std::string* error);

}  // namespace melodeck
