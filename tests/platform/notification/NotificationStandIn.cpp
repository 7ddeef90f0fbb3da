// A desktop notification service for the tests: owns org.freedesktop.Notifications on
// the session bus, answers Notify with new ids 1, 2, ... (or the replaced one), and
// prints "ready" once it owns the name, then one line per Notify:
//   notify<TAB>app=..<TAB>replaces=N<TAB>icon=..<TAB>summary=..<TAB>body=..<TAB>
//   image=..<TAB>timeout=N<TAB>autostart=0|1
// with the texts C-escaped (a newline is "\n"). Runs until it is ended by a signal.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

// GDBus checks incoming calls against this description and refuses a Notify whose arguments
// differ, so OnCall can unpack without checking types. The argument types here, the format string
// in OnCall and the reply tuples have to change together.
constexpr char kXml[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/></method>"
    "</interface></node>";

// Highest id given out so far. It starts at 0 because a replaces value of 0 means "replace
// nothing", so the first real id is 1. It needs no lock, as the calls arrive on the main loop's
// thread.
guint32 lastId = 0;

// Escaping tabs and newlines keeps a text from splitting a field or a line of the output. Bytes
// outside ASCII come out as octal, so "é" in UTF-8 prints as \303\251.
std::string Escaped(const char* text) {
    gchar* escaped = g_strescape(text, nullptr);
    std::string result(escaped);
    g_free(escaped);
    return result;
}

// Answers each call exactly once, since returning a value gives up the invocation. What is neither
// of the first two methods must be Notify, because kXml declares just three.
void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, void*) {
    if (g_strcmp0(method, "GetCapabilities") == 0) {
        const char* none[] = {nullptr};
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(^as)", const_cast<char**>(none)));
        return;
    }
    if (g_strcmp0(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "standin", "melodeck tests", "1", "1.2"));
        return;
    }
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    GVariant* hints = nullptr;
    // The & formats borrow strings from parameters, and the null skips the actions. Only hints
    // comes back as a reference to release.
    g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                  nullptr, &hints, &timeout);
    const char* image = "";
    // Without an "image-path" string the lookup leaves image as it was, hence the empty default. A
    // found string belongs to hints, so hints is released only after printing.
    g_variant_lookup(hints, "image-path", "&s", &image);
    GDBusMessage* message = g_dbus_method_invocation_get_message(invocation);
    const bool autostart =
        (g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_AUTO_START) == 0;
    std::printf(
        "notify\tapp=%s\treplaces=%u\ticon=%s\tsummary=%s\tbody=%s\timage=%s\ttimeout=%d\t"
        "autostart=%d\n",
        Escaped(app).c_str(), replaces, Escaped(icon).c_str(), Escaped(summary).c_str(),
        Escaped(body).c_str(), Escaped(image).c_str(), timeout, autostart ? 1 : 0);
    // Standard output is block-buffered when it is a pipe, so a reader waiting for this line would
    // get nothing without the flush.
    std::fflush(stdout);
    g_variant_unref(hints);
    // With lastId 1, replaces=1 returns 1 again and uses up no id, while replaces=0 or an unknown
    // 7 returns 2.
    const guint32 id = replaces != 0 && replaces <= lastId ? replaces : ++lastId;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
}

constexpr GDBusInterfaceVTable kVTable = {OnCall, nullptr, nullptr, {}};

}  // namespace

int main() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "notification-standin: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // The object is registered before the name is requested, so whoever sees "ready" can call
    // Notify at once.
    g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                      &kVTable, nullptr, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The second callback also runs when the name cannot be had, which ends the loop and the
    // process.
    g_bus_own_name_on_connection(
        bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const char*, void*) {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        [](GDBusConnection*, const char*, void* data) {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
        },
        loop, nullptr);
    g_main_loop_run(loop);
    return 0;
}
