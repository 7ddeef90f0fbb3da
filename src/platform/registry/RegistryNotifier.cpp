/*
 * Turns changes of hive files into notifications for single values. Adding a registration starts
 * the thread if needed and records a snapshot of the value; after that an inotify event marks a
 * root as changed, its hive is read again, and values that differ from their snapshots are queued
 * and then delivered. Registrations and snapshots are shared under mutex_, which is released while
 * a callback or PostMessage runs. The watches stay on the folders seen at start, so the thread has
 * to be stopped before the folders change.
 */
#include "platform/registry/RegistryNotifier.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/registry/Hive.h"
#include "platform/registry/HiveStore.h"

namespace melodeck {

namespace {

// A file replaced by rename arrives as IN_MOVED_TO, one rewritten in place as IN_CLOSE_WRITE; the
// other two report a hive that disappears, which removes its values.
constexpr uint32_t kWatchMask = IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM;

}  // namespace

RegistryNotifier::RegistryNotifier(HiveStore& store) : store_(store) {}

RegistryNotifier::~RegistryNotifier() {
    std::unique_lock lock(mutex_);
    StopLocked(lock);
}

bool RegistryNotifier::StartLocked(std::string* error) {
    if (thread_.joinable()) return true;
    std::string why;
    // Creating the folders here lets a watch start before the first hive is written.
    if (!store_.EnsureFolders(&why)) {
        *error = why;
        return false;
    }
    posix::UniqueFd in(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!in.valid() || !wake_.valid()) {
        *error = std::string("inotify: ") + std::strerror(errno);
        return false;
    }
    // Both hives of a root have the same file name, so an event names the root either way.
    for (const std::string& folder : {store_.Folder(), store_.VolatileFolder()}) {
        if (folder.empty()) continue;
        if (::inotify_add_watch(in.get(), folder.c_str(), kWatchMask) < 0) {
            *error = "cannot watch " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    // Kept only once the watches are in place: an earlier return closes the local descriptor, and
    // the next Add starts afresh.
    inotify_ = std::move(in);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void RegistryNotifier::StopLocked(std::unique_lock<std::mutex>& lock) {
    if (!thread_.joinable()) return;
    wake_.Signal();
    std::thread thread = std::move(thread_);
    // The thread takes mutex_ to collect and deliver, so joining it with the lock held would
    // deadlock. inotify_ stays open until the join because Run polls a plain copy of the
    // descriptor.
    lock.unlock();
    thread.join();
    lock.lock();
    inotify_.Reset();
    // A signal left pending would end the next thread at its first poll.
    wake_.Drain();
}

bool RegistryNotifier::StopIfIdle() {
    std::unique_lock lock(mutex_);
    // The thread cannot wait for its own end (a callback that re-points the registry).
    if (!registrations_.empty() || thread_.get_id() == std::this_thread::get_id()) return false;
    StopLocked(lock);
    return true;
}

std::optional<RegValue> RegistryNotifier::CurrentValue(const Registration& r,
                                                       const Hive& hive) const {
    const HiveKey* key = hive.Find(r.key);
    const RegValue* value = key ? key->FindValue(r.name) : nullptr;
    if (!value) return std::nullopt;
    return *value;
}

NotificationHandle RegistryNotifier::Add(RegRoot root, std::u16string key, std::u16string name,
                                         Target target) {
    std::unique_lock lock(mutex_);
    std::string error;
    if (!StartLocked(&error)) {
        diag::Report("melodeck registry: no change notifications: %s", error.c_str());
        return 0;
    }
    auto r = std::make_shared<Registration>();
    r->root = root;
    r->key = std::move(key);
    r->name = std::move(name);
    r->target = std::move(target);
    // The watch exists already, so every later write wakes the thread after this read.
    r->last = CurrentValue(*r, store_.Read(root));
    NotificationHandle handle = nextHandle_++;
    // After 0xFFFFFFFF the counter wraps to 0, which means failure to callers, so numbering
    // resumes at 1.
    if (nextHandle_ == 0) nextHandle_ = 1;
    registrations_.emplace(handle, std::move(r));
    return handle;
}

bool RegistryNotifier::Close(NotificationHandle handle) {
    std::unique_lock lock(mutex_);
    if (registrations_.erase(handle) == 0) return false;
    // A delivery already under way finishes first, unless it is the caller itself.
    if (thread_.get_id() != std::this_thread::get_id()) {
        delivered_.wait(lock, [&] { return delivering_ != handle; });
    }
    return true;
}

bool RegistryNotifier::HasOpen() const {
    std::lock_guard lock(mutex_);
    return !registrations_.empty();
}

void RegistryNotifier::CollectLocked(RegRoot root, std::vector<Delivery>* out) {
    bool any = false;
    for (const auto& [handle, r] : registrations_) any = any || r->root == root;
    if (!any) return;
    Hive hive = store_.Read(root);
    for (const auto& [handle, r] : registrations_) {
        if (r->root != root) continue;
        std::optional<RegValue> now = CurrentValue(*r, hive);
        // Two missing values compare equal, so a value that stays absent is silent. With a
        // snapshot of 3, writes of 4 and then 5 before this read give one delivery of 5; writes of
        // 4 and then 3 give none.
        if (now == r->last) continue;
        r->last = now;
        out->push_back({handle, r, std::move(now)});
    }
}

void RegistryNotifier::Deliver(const Delivery& d) {
    {
        std::lock_guard lock(mutex_);
        if (!registrations_.contains(d.handle)) return;  // closed since it was collected
        // Set under the same lock as the check above: Close either erases the handle first and the
        // delivery is skipped, or it finds the handle here and waits.
        delivering_ = d.handle;
    }
    // The delivery shares ownership of the registration, so the target outlives a callback that
    // closes its own handle.
    const Target& t = d.registration->target;
    if (t.callback) {
        t.callback(d.handle, d.value ? &*d.value : nullptr);
    } else if (t.sink) {
        uint32_t dword = 0;
        if (d.value) d.value->GetDword(&dword);
        if (!t.sink->PostMessage(t.window, t.message, dword, 0)) {
            diag::Report("RegistryNotifier::Deliver: message 0x%x to window %#zx was not posted",
                         t.message, static_cast<std::size_t>(t.window));
        }
    }
    {
        std::lock_guard lock(mutex_);
        delivering_ = 0;
    }
    delivered_.notify_all();
}

void RegistryNotifier::Run() {
    int inFd, wakeFd;
    {
        std::lock_guard lock(mutex_);
        inFd = inotify_.get();
        wakeFd = wake_.fd();
    }
    std::array<std::string, kRegRootCount> names;
    for (int i = 0; i < kRegRootCount; ++i)
        names[i] = HiveStore::HiveFileName(static_cast<RegRoot>(i));
    alignas(inotify_event) char buf[8192];
    for (;;) {
        pollfd fds[2] = {{inFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            diag::Report("RegistryNotifier::Run: poll failed: %s", std::strerror(errno));
            return;
        }
        if (fds[1].revents) return;
        bool changed[kRegRootCount] = {};
        for (;;) {
            // Reads until the non-blocking descriptor is empty, so a burst of events leads to one
            // hive read per changed root.
            ssize_t n = ::read(inFd, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t pos = 0; pos < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + pos);
                // Records vary in length: a 16-byte header with a 16-byte padded name advances pos
                // by 32.
                pos += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    // The queue overflowed and events were lost, so every root is checked; the
                    // snapshots keep unchanged values quiet.
                    for (bool& c : changed) c = true;
                    continue;
                }
                if (ev->len == 0) continue;
                for (int i = 0; i < kRegRootCount; ++i)
                    changed[i] = changed[i] || names[i] == ev->name;
            }
        }
        std::vector<Delivery> deliveries;
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < kRegRootCount; ++i) {
                if (changed[i]) CollectLocked(static_cast<RegRoot>(i), &deliveries);
            }
        }
        // Runs after mutex_ is released, since a callback may call Add or Close, which lock it.
        for (const auto& d : deliveries) Deliver(d);
    }
}

}  // namespace melodeck
