#pragma once
// Where the program hands what the desktop is to show in a notification: the desktop's
// notification service, or a recorder in tests. Each notification replaces the one
// shown before it.
//
// Threads: Show may be called from any thread.
#include <string>

namespace melodeck {

struct Notification {
    // UTF-8 texts; the body may be empty.
    std::string summary;
    std::string body;
    // The picture shown beside the texts (a host path); empty: none.
    std::string imagePath;

    bool operator==(const Notification&) const = default;
};

class NotificationSink {
  public:
    virtual ~NotificationSink() = default;
    virtual void Show(const Notification& notification) = 0;
};

}  // namespace melodeck
