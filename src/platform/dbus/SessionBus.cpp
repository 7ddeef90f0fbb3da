/*
 * Finds the address of the user's session bus and opens a private connection to it, and hands work
 * to a thread that runs a main context. It keeps no state between calls.
 */
#include "platform/dbus/SessionBus.h"

namespace melodeck::dbus {
namespace {

// The caller frees the result with g_free. Variables that are set but empty count as unset, and
// the fallback socket must exist.
gchar* SessionBusAddress() {
    const char* given = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given && *given) return g_strdup(given);
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return nullptr;
    gchar* socket = g_build_filename(runtime, "bus", nullptr);
    gchar* address = nullptr;
    if (g_file_test(socket, G_FILE_TEST_EXISTS)) {
        // Characters with a meaning in D-Bus addresses, such as a comma in the path, have to be
        // escaped.
        gchar* escaped = g_dbus_address_escape_value(socket);
        address = g_strconcat("unix:path=", escaped, nullptr);
        g_free(escaped);
    }
    g_free(socket);
    return address;
}

}  // namespace

GDBusConnection* ConnectSessionBus(GCancellable* cancel, GError** error) {
    gchar* address = SessionBusAddress();
    if (!address) return nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancel, error);
    g_free(address);
    if (connection) g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

// `function` must return G_SOURCE_REMOVE to run just once. `data` has no destroy notify, so
// freeing it is up to the function or the caller. The context holds its own reference to the
// source after attaching.
void AttachIdle(GMainContext* context, GSourceFunc function, void* data) {
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, function, data, nullptr);
    g_source_attach(source, context);
    g_source_unref(source);
}

}  // namespace melodeck::dbus
