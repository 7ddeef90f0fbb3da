#include "platform/notification/DesktopNotifier.h"

#include <gio/gio.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/dbus/SessionBus.h"

namespace melodeck {

namespace {

constexpr char kBusName[] = "org.freedesktop.Notifications";
constexpr char kObjectPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// A service that does not answer in time loses this notification, not the next.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

struct DesktopNotifier::Impl {
    std::string appName;
    std::string iconName;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GCancellable* cancel = g_cancellable_new();

    // The notifier's thread only.
    GDBusConnection* connection = nullptr;
    bool calling = false;     // a Notify waits for its answer
    uint32_t replacesId = 0;  // the service's id of the last notification

    std::mutex mutex;
    std::thread thread;                   // guarded by mutex: started by the first Show
    std::optional<Notification> waiting;  // guarded by mutex
    bool flushPosted = false;             // guarded by mutex
    bool stopped = false;                 // guarded by mutex

    ~Impl() {
        g_object_unref(cancel);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void Run();
    void Flush();
    void Send(const Notification& notification);
    void Answered(GDBusConnection* bus, GAsyncResult* result);
};

namespace {

using Impl = DesktopNotifier::Impl;

gboolean FlushSource(void* data) {
    static_cast<Impl*>(data)->Flush();
    return G_SOURCE_REMOVE;
}

gboolean QuitSource(void* data) {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

void OnAnswer(GObject* bus, GAsyncResult* result, void* data) {
    static_cast<Impl*>(data)->Answered(G_DBUS_CONNECTION(bus), result);
}

}  // namespace

void Impl::Run() {
    g_main_context_push_thread_default(context);
    // Quiet: without a bus, or with one cancelled by Stop, what is shown is dropped.
    connection = dbus::ConnectSessionBus(cancel, nullptr);
    g_main_loop_run(loop);
    if (connection) g_dbus_connection_close_sync(connection, nullptr, nullptr);
    // The cancelled call's answer, and what else the loop did not run any more.
    while (g_main_context_iteration(context, FALSE)) {
    }
    if (connection) g_object_unref(connection);
    connection = nullptr;
    g_main_context_pop_thread_default(context);
}

void Impl::Flush() {
    std::optional<Notification> next;
    {
        std::lock_guard lock(mutex);
        flushPosted = false;
        if (calling || stopped) return;  // sent once the answer gives its id
        next.swap(waiting);
    }
    if (next && connection) Send(*next);
}

void Impl::Send(const Notification& notification) {
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(iconName.c_str()));
    if (!notification.imagePath.empty()) {
        if (gchar* uri = g_filename_to_uri(notification.imagePath.c_str(), nullptr, nullptr)) {
            g_variant_builder_add(&hints, "{sv}", "image-path", g_variant_new_string(uri));
            g_free(uri);
        }
    }
    // Texts that are not UTF-8 would make GLib refuse the whole message.
    auto valid = [](const std::string& text) {
        return g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    };
    gchar* summary = valid(notification.summary);
    // The body may be markup to the service: a tag's "<" or "&" is text.
    gchar* plain = valid(notification.body);
    gchar* body = g_markup_escape_text(plain, -1);
    g_free(plain);
    GVariant* parameters =
        g_variant_new("(susss@asa{sv}i)", appName.c_str(), replacesId, iconName.c_str(), summary,
                      body, g_variant_new_strv(nullptr, 0), &hints, DesktopNotifier::kExpireMs);
    g_free(summary);
    g_free(body);
    calling = true;
    g_dbus_connection_call(connection, kBusName, kObjectPath, kInterface, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs,
                           cancel, OnAnswer, this);
}

void Impl::Answered(GDBusConnection* bus, GAsyncResult* result) {
    calling = false;
    // No service, a refusal or a timeout: the next notification is a new one.
    GVariant* answer = g_dbus_connection_call_finish(bus, result, nullptr);
    if (answer) {
        g_variant_get(answer, "(u)", &replacesId);
        g_variant_unref(answer);
    }
    Flush();
}

DesktopNotifier::DesktopNotifier(std::string appName, std::string iconName)
    : impl_(std::make_unique<Impl>()) {
    impl_->appName = std::move(appName);
    impl_->iconName = std::move(iconName);
}

DesktopNotifier::~DesktopNotifier() {
    Stop();
}

void DesktopNotifier::Show(const Notification& notification) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->waiting = notification;
    if (!impl_->thread.joinable()) {
        impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
    }
    if (impl_->flushPosted) return;
    impl_->flushPosted = true;
    dbus::AttachIdle(impl_->context, FlushSource, impl_.get());
}

void DesktopNotifier::Stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
        if (!impl_->thread.joinable()) return;
    }
    g_cancellable_cancel(impl_->cancel);
    dbus::AttachIdle(impl_->context, QuitSource, impl_->loop);
    impl_->thread.join();
}

}  // namespace melodeck
