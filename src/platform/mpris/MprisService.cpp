/*
 * Puts the player on the session bus and passes the requests of clients to the CallSink. One
 * thread runs a GMainContext on which bus callbacks, signals and shutdown take place; other
 * threads store a state or a seek under the mutex and attach a source that wakes it. Flush then
 * compares the stored state with the last one signalled and sends the differences. Start launches
 * the thread and Stop joins it; a connection that fails ends the thread's work early.
 */
#include "platform/mpris/MprisService.h"

#include <gio/gio.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/dbus/SessionBus.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/mpris/MprisValues.h"

namespace melodeck {

struct MprisService::Impl {
    CallSink calls;
    std::thread thread;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GCancellable* cancel = g_cancellable_new();

    // The service's thread only.
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint rootId = 0;
    guint playerId = 0;
    guint ownerId = 0;
    MprisState signalled;  // what the last PropertiesChanged told
    // Keeps Say to one message until the bus name is gained.
    bool reported = false;

    // Written on the service's thread and read by IsOwned from others, hence atomic and outside
    // the mutex.
    std::atomic<bool> owned{false};

    std::mutex mutex;
    MprisState state;            // guarded by mutex
    int64_t stampUs = 0;         // guarded by mutex: when `state` was published
    std::vector<int64_t> seeks;  // guarded by mutex: Seeked signals to send
    bool flushPosted = false;    // guarded by mutex
    bool running = false;        // guarded by mutex: the thread may take sources

    ~Impl() {
        g_object_unref(cancel);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void Run();
    bool Connect();
    void Disconnect();
    void Say(const char* what, const GError* error);
    void PostFlushLocked();
    void Flush();
    int64_t PositionNow();
    bool Hand(const MprisCall& call, GError** error);
};

namespace {

using Impl = MprisService::Impl;

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// Runs on the service's thread. The method name is looked up in the table of its interface,
// arguments are read for the two methods that use them, and each path answers the invocation
// exactly once.
void OnMethodCall(GDBusConnection*, const char*, const char*, const char* interface,
                  const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  void* data) {
    auto* self = static_cast<Impl*>(data);
    MprisCall call;
    using Kind = MprisCall::Kind;
    struct Name {
        const char* name;
        Kind kind;
    };
    static constexpr Name kRoot[] = {{"Raise", Kind::Raise}, {"Quit", Kind::Quit}};
    static constexpr Name kPlayer[] = {
        {"Next", Kind::Next}, {"Previous", Kind::Previous},      {"Pause", Kind::Pause},
        {"Stop", Kind::Stop}, {"PlayPause", Kind::PlayPause},    {"Play", Kind::Play},
        {"Seek", Kind::Seek}, {"SetPosition", Kind::SetPosition}};
    const bool root = std::strcmp(interface, mpris::kRootInterface) == 0;
    bool known = false;
    for (const Name& entry : root ? std::span<const Name>(kRoot) : std::span<const Name>(kPlayer)) {
        if (std::strcmp(method, entry.name) == 0) {
            call.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        // OpenUri; the other names GDBus refuses itself.
        g_dbus_method_invocation_return_error_literal(
            invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
            "Melodeck plays the songs of its library and opens no other");
        return;
    }
    if (call.kind == Kind::Seek) {
        gint64 offset = 0;
        g_variant_get(parameters, "(x)", &offset);
        call.microseconds = offset;
    } else if (call.kind == Kind::SetPosition) {
        const char* track = nullptr;
        gint64 position = 0;
        // The & in the format lends the string out of parameters, so it is copied into the call
        // and not freed here.
        g_variant_get(parameters, "(&ox)", &track, &position);
        call.trackId = track;
        call.microseconds = position;
    }
    GError* error = nullptr;
    if (self->Hand(call, &error)) {
        // An empty reply, sent as soon as the sink has taken the request.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        // Takes ownership of the error, so there is nothing to free afterwards.
        g_dbus_method_invocation_take_error(invocation, error);
    }
}

GVariant* OnGetProperty(GDBusConnection*, const char*, const char*, const char* interface,
                        const char* name, GError** error, void* data) {
    auto* self = static_cast<Impl*>(data);
    GVariant* value = nullptr;
    if (std::strcmp(interface, mpris::kRootInterface) == 0) {
        value = mpris::RootProperty(name);
    } else {
        // PositionNow locks the mutex itself, and one thread cannot lock a std::mutex twice, so
        // this call has to come before the lock.
        const int64_t position = self->PositionNow();
        std::lock_guard lock(self->mutex);
        value = mpris::PlayerProperty(name, self->state, position);
    }
    if (!value) {
        // GDBus needs an error with a null return, which it sends to the client as the answer.
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    }
    return value;
}

gboolean OnSetProperty(GDBusConnection*, const char*, const char*, const char*, const char* name,
                       GVariant* value, GError** error, void* data) {
    auto* self = static_cast<Impl*>(data);
    MprisCall call;
    if (std::strcmp(name, "Volume") == 0) {
        call.kind = MprisCall::Kind::SetVolume;
        call.volume = g_variant_get_double(value);
    } else if (std::strcmp(name, "Shuffle") == 0) {
        call.kind = MprisCall::Kind::SetShuffle;
        call.on = g_variant_get_boolean(value);
    } else if (std::strcmp(name, "LoopStatus") == 0) {
        call.kind = MprisCall::Kind::SetLoop;
        if (!mpris::ParseLoopStatus(g_variant_get_string(value, nullptr), &call.loop)) {
            g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                "LoopStatus is None, Track or Playlist");
            return FALSE;
        }
    } else if (std::strcmp(name, "Rate") == 0) {
        return TRUE;  // always 1
    } else {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "%s is read only", name);
        return FALSE;
    }
    // True lets GDBus confirm the write; false makes it send the error that Hand filled in.
    return self->Hand(call, error);
}

constexpr GDBusInterfaceVTable kVTable = {OnMethodCall, OnGetProperty, OnSetProperty, {}};

gboolean FlushSource(void* data) {
    static_cast<Impl*>(data)->Flush();
    // Each posting runs once; a later change attaches a new source.
    return G_SOURCE_REMOVE;
}

gboolean QuitSource(void* data) {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

}  // namespace

bool Impl::Hand(const MprisCall& call, GError** error) {
    if (calls(call)) return true;
    g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_LIMITS_EXCEEDED,
                        "too many requests wait; try again");
    return false;
}

void Impl::Say(const char* what, const GError* error) {
    if (reported) return;
    reported = true;
    diag::Report("melodeck: %s%s%s; media keys and the desktop's player controls are off", what,
                 error ? ": " : "", error ? error->message : "");
}

void Impl::Run() {
    // GDBus delivers method calls and name events to the context that is the thread's default at
    // registration, so this has to precede Connect.
    g_main_context_push_thread_default(context);
    if (Connect()) {
        g_main_loop_run(loop);
    } else {
        std::lock_guard lock(mutex);
        running = false;  // nothing would send what is published
    }
    Disconnect();
    g_main_context_pop_thread_default(context);
}

bool Impl::Connect() {
    GError* error = nullptr;
    connection = dbus::ConnectSessionBus(cancel, &error);
    if (!connection) {
        // A cancelled attempt comes from Stop and is no problem to report.
        if (!g_cancellable_is_cancelled(cancel)) Say("no session bus", error);
        g_clear_error(&error);
        return false;
    }
    node = g_dbus_node_info_new_for_xml(mpris::kIntrospectionXml, nullptr);
    // Both interfaces are registered before the name is requested, so a client that sees the name
    // finds the object in place. An id of 0 means that the registration failed.
    rootId = g_dbus_connection_register_object(
        connection, mpris::kObjectPath,
        g_dbus_node_info_lookup_interface(node, mpris::kRootInterface), &kVTable, this, nullptr,
        &error);
    if (rootId) {
        playerId = g_dbus_connection_register_object(
            connection, mpris::kObjectPath,
            g_dbus_node_info_lookup_interface(node, mpris::kPlayerInterface), &kVTable, this,
            nullptr, &error);
    }
    if (!rootId || !playerId) {
        Say("the media-player object cannot be registered", error);
        g_clear_error(&error);
        return false;
    }
    // With DO_NOT_QUEUE a request for a name already taken fails at once and calls the second
    // handler, instead of waiting for the holder to leave. Connect has returned true by then or
    // will, so the loop runs on either way.
    ownerId = g_bus_own_name_on_connection(
        connection, mpris::kBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const char*, void* data) {
            auto* self = static_cast<Impl*>(data);
            self->owned = true;
            self->reported = false;  // a later loss is news again
        },
        [](GDBusConnection* bus, const char*, void* data) {
            auto* self = static_cast<Impl*>(data);
            // The old value tells a name that was held and lost from one that was never gained.
            // While the bus is open, the message below is for the second case.
            const bool had = self->owned.exchange(false);
            if (!bus || g_dbus_connection_is_closed(bus)) {
                self->Say("the session bus went away", nullptr);
            } else if (!had) {
                self->Say("another program holds the bus name org.mpris.MediaPlayer2.melodeck",
                          nullptr);
            }
        },
        this, nullptr);
    return true;
}

void Impl::Disconnect() {
    // The name goes first, then the objects behind it, and the flush sends what is still queued
    // before the connection closes. The ids show how far Connect got, so a half-finished one is
    // undone as well.
    if (ownerId) g_bus_unown_name(ownerId);
    ownerId = 0;
    owned = false;
    if (connection) {
        if (rootId) g_dbus_connection_unregister_object(connection, rootId);
        if (playerId) g_dbus_connection_unregister_object(connection, playerId);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        // Makes Flush return early when a leftover source calls it in the loop below.
        connection = nullptr;
    }
    rootId = playerId = 0;
    if (node) g_dbus_node_info_unref(node);
    node = nullptr;
    // What the loop did not run any more it drops with the context.
    while (g_main_context_iteration(context, FALSE)) {
    }
}

void Impl::PostFlushLocked() {
    // Changes made before the source runs share it: three Publish calls in a row can end in one
    // Flush, which sends the last state. Seek positions are all kept.
    if (!running || flushPosted) return;
    flushPosted = true;
    dbus::AttachIdle(context, FlushSource, this);
}

void Impl::Flush() {
    MprisState now;
    std::vector<int64_t> jumps;
    {
        std::lock_guard lock(mutex);
        // Cleared under the same lock that copies the state, so a Publish right after this block
        // posts a flush of its own and its change is not missed.
        flushPosted = false;
        now = state;
        jumps.swap(seeks);
    }
    if (!connection) return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
    // With changes, g_variant_new uses up the builder; without any, it has to be cleared or its
    // memory leaks. The null passed for "as" gives an empty list of invalidated properties.
    if (mpris::AddChangedProperties(signalled, now, &changed) > 0) {
        g_dbus_connection_emit_signal(
            connection, nullptr, mpris::kObjectPath, kPropertiesInterface, "PropertiesChanged",
            g_variant_new("(sa{sv}as)", mpris::kPlayerInterface, &changed, nullptr), nullptr);
    } else {
        g_variant_builder_clear(&changed);
    }
    signalled = now;
    for (int64_t position : jumps) {
        g_dbus_connection_emit_signal(connection, nullptr, mpris::kObjectPath,
                                      mpris::kPlayerInterface, "Seeked",
                                      g_variant_new("(x)", position), nullptr);
    }
}

// Carries the published position forward while playing. Published at 10,000,000 and asked
// 2,500,000 microseconds later it gives 12,500,000, or 12,000,000 if that is the length; when not
// playing it stays at 10,000,000. A length of 0 sets no cap.
int64_t Impl::PositionNow() {
    const int64_t now = g_get_monotonic_time();
    std::lock_guard lock(mutex);
    int64_t position = state.positionUs;
    if (state.playback == MprisPlayback::Playing) position += now - stampUs;
    if (state.metadata.lengthUs > 0 && position > state.metadata.lengthUs) {
        position = state.metadata.lengthUs;
    }
    return position < 0 ? 0 : position;
}

MprisService::MprisService() : impl_(std::make_unique<Impl>()) {}

MprisService::~MprisService() {
    // The thread works on a raw pointer to the Impl, so it has to be joined before impl_ is
    // destroyed.
    Stop();
}

void MprisService::Start(CallSink calls) {
    if (impl_->thread.joinable()) return;
    // Set before the thread exists, so Hand can read it without the mutex.
    impl_->calls = std::move(calls);
    {
        std::lock_guard lock(impl_->mutex);
        // Has to come before the thread starts: a failed Connect sets it to false, and that must
        // not be overwritten.
        impl_->running = true;
        // A stamp other than 0 shows that a state was published before Start, when PostFlushLocked
        // did nothing, so its flush is posted now.
        if (impl_->stampUs != 0) impl_->PostFlushLocked();
    }
    impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

void MprisService::Stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        // From here on Publish and EmitSeeked attach no more sources.
        impl_->running = false;
    }
    g_cancellable_cancel(impl_->cancel);
    // Quitting goes through the context because g_main_loop_quit has no lasting effect before
    // g_main_loop_run has begun, whereas an attached source waits for the loop. The cancel above
    // cuts short a connection attempt still under way.
    dbus::AttachIdle(impl_->context, QuitSource, impl_->loop);
    impl_->thread.join();
}

bool MprisService::IsOwned() const {
    return impl_->owned;
}

void MprisService::Publish(const MprisState& state) {
    std::lock_guard lock(impl_->mutex);
    // Stored even while the service is not running, so that Start finds it.
    impl_->state = state;
    impl_->stampUs = g_get_monotonic_time();
    impl_->PostFlushLocked();
}

void MprisService::EmitSeeked(int64_t positionUs) {
    std::lock_guard lock(impl_->mutex);
    // Without a running thread nothing would empty the list, so the seek is dropped.
    if (!impl_->running) return;
    impl_->seeks.push_back(positionUs);
    impl_->PostFlushLocked();
}

std::string MprisFileUri(const std::string& hostPath) {
    gchar* uri = g_filename_to_uri(hostPath.c_str(), nullptr, nullptr);
    if (!uri) return {};
    std::string text(uri);
    g_free(uri);
    return text;
}

}  // namespace melodeck
