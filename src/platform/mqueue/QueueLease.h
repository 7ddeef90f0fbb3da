#pragma once
// Keeps the name of a queue that several readers of this user share (a second Melodeck
// started with a layout of its own) while any of them runs: each reader holds a lock on
// one file (flock) as long as it reads. A reader that comes first (nobody else holds
// the file) holds it alone until Share, so that it may set the queue up (drop what an
// earlier reader left, choose a new name); the last to go (TakeLast: nobody else holds
// it) removes the name. A process that dies lets go with its descriptors.
//
// The file is opened read-write and created with mode 0600; a link in its place or a
// file of another user is refused.
//
// Threads: one owner. flock locks belong to the open file, so two leases of one process
// exclude each other as two processes do.
#include <string>

#include "platform/posix/UniqueFd.h"

namespace melodeck {

class QueueLease {
  public:
    // Holds the file: alone when nobody else holds it, else shared (waiting while
    // another reader is coming or going). False with *error when the file cannot be
    // used.
    bool Take(const std::string& path, std::string* error);
    bool IsHeld() const { return fd_.valid(); }
    // This reader came first and holds the file alone (until Share).
    bool IsFirst() const { return first_; }
    // Lets other readers hold it too.
    void Share();
    // True when no other reader holds it: this one then holds it alone until destroyed.
    bool TakeLast();

  private:
    posix::UniqueFd fd_;  // closing it lets go
    bool first_ = false;
};

}  // namespace melodeck
