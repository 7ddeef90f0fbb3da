#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the session
// bus): each Show becomes one asynchronous Notify call, sent with NO_AUTO_START so that
// no service is started for the program, that replaces the notification the service
// answered the call before with (replaces_id). It carries the application name, the
// program's icon name, the desktop entry and the picture (image-path, as a file: URI)
// and expires after kExpireMs. The body is sent escaped (services may read it as
// markup); texts that are not UTF-8 are repaired.
//
// GDBus over a connection of its own, served by a thread of its own with its own main
// context, started by the first Show: the window's thread never waits for the bus.
// Without a session bus or a notification service every call fails quietly; a
// notification shown while the one before is still on its way waits for that answer
// (for its id), and only the newest of those waiting is sent.
//
// Threads: Show on any thread; Stop and the destructor on the thread that owns the
// notifier. Impl::mutex guards the waiting notification, the thread's start and the
// stop.
#include <memory>
#include <string>

#include "platform/notification/NotificationSink.h"

namespace melodeck {

class DesktopNotifier final : public NotificationSink {
  public:
    static constexpr int kExpireMs = 5000;

    // `appName` is the application name the desktop shows, `iconName` the program's
    // icon in the icon theme (its desktop entry's name, too).
    DesktopNotifier(std::string appName, std::string iconName);
    ~DesktopNotifier() override;  // Stop
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void Show(const Notification& notification) override;
    // Cancels what is on its way, closes the connection and joins the thread; nothing
    // is shown afterwards.
    void Stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace melodeck
