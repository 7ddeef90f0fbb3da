#pragma once
// The notification thread of one process: an inotify watch on the registry folder; when
// a hive file is replaced or rewritten, the thread re-reads it, compares every watched
// value of that root with the data it last saw and delivers the changes (see Registry.h
// for the rules callers rely on).
//
// Threads: Add, Close, HasOpen and Stop may be called from any thread, Close also from
// inside a delivery. mutex_ protects registrations_, delivering_, the inotify descriptor
// and the thread object; the snapshot comparison and the hive read it
// needs happen under mutex_ so that a registration never misses a change made after it
// read its first snapshot. Deliveries run on the thread without mutex_ held.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/UniqueFd.h"
#include "platform/posix/WakeEvent.h"
#include "platform/registry/Registry.h"

namespace melodeck {

class Hive;
class HiveStore;

class RegistryNotifier {
  public:
    explicit RegistryNotifier(HiveStore& store);
    ~RegistryNotifier();
    RegistryNotifier(const RegistryNotifier&) = delete;
    RegistryNotifier& operator=(const RegistryNotifier&) = delete;

    struct Target {
        RegistryCallback callback;    // set for a callback notification
        MessageSink* sink = nullptr;  // set for a window-message notification
        WindowHandle window = 0;
        uint32_t message = 0;
    };
    // `key` is normalized. Returns 0 when the watch cannot be set up.
    NotificationHandle Add(RegRoot root, std::u16string key, std::u16string name, Target target);
    bool Close(NotificationHandle handle);
    bool HasOpen() const;
    // Ends the thread when nothing is registered (before the folder changes); false
    // when notifications are open or when called on the notification thread.
    bool StopIfIdle();

  private:
    struct Registration {
        RegRoot root;
        std::u16string key;
        std::u16string name;
        Target target;
        std::optional<RegValue> last;
    };
    struct Delivery {
        NotificationHandle handle;
        std::shared_ptr<Registration> registration;
        std::optional<RegValue> value;
    };

    bool StartLocked(std::string* error);
    void StopLocked(std::unique_lock<std::mutex>& lock);
    void Run();
    // Returns the changes of `root` since the last check; called with mutex_ held.
    void CollectLocked(RegRoot root, std::vector<Delivery>* out);
    void Deliver(const Delivery& delivery);
    std::optional<RegValue> CurrentValue(const Registration& r, const Hive& hive) const;

    HiveStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable delivered_;
    std::map<NotificationHandle, std::shared_ptr<Registration>> registrations_;
    NotificationHandle nextHandle_ = 1;
    NotificationHandle delivering_ = 0;
    posix::UniqueFd inotify_;
    posix::WakeEvent wake_;  // ends the thread; drained after each stop
    std::thread thread_;
};

}  // namespace melodeck
