// mpris-flood N [MIX]: sends N requests to the media-player service at once over one
// session bus connection, taken in turn from MIX (digits: 0 Next, 1 Previous, 2 Seek by
// 1 ms, 3 PlayPause, 4 a Volume write, 5 a Position read; default 012345), waits for every
// answer and prints "answers A errors E ms T" ("errors" counts
// D-Bus errors, by name, after it). Exit 0 when every request was answered.
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr char kBus[] = "org.mpris.MediaPlayer2.melodeck";
constexpr char kPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// Shared by all the pending calls through a pointer, so it has to outlive the main loop. It needs
// no lock: GIO delivers the answers on the thread that runs that loop.
struct Tally {
    int answers = 0;
    int wanted = 0;
    std::map<std::string, int> errors;
    GMainLoop* loop = nullptr;
};

// Called once for each request, whether it succeeded, failed or timed out, which is why counting
// the calls is enough to know when to stop.
void OnAnswer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* tally = static_cast<Tally*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        g_variant_unref(reply);
    } else {
        // Null when the error did not come from the other side, such as a timeout in GIO itself;
        // the message then serves as the key. The map copies the text, so both can be freed right
        // after.
        gchar* name = g_dbus_error_get_remote_error(error);
        ++tally->errors[name ? name : error->message];
        g_free(name);
        g_error_free(error);
    }
    if (++tally->answers == tally->wanted) g_main_loop_quit(tally->loop);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    // An empty MIX also falls back to the default, since the choice below divides by its length.
    const std::string mix = argc > 2 && *argv[2] ? argv[2] : "012345";
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "mpris-flood: %s\n", error->message);
        return 2;
    }
    Tally tally;
    tally.wanted = count;
    tally.loop = g_main_loop_new(nullptr, FALSE);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const char* interface = kPlayer;
        const char* method = nullptr;
        GVariant* arguments = nullptr;
        // Request i takes digit i modulo the length, so "03" alternates Next and PlayPause. A
        // character outside 0 to 4 ends up as a Position read.
        switch (mix[static_cast<std::size_t>(i) % mix.size()] - '0') {
            case 0:
                method = "Next";
                break;
            case 1:
                method = "Previous";
                break;
            case 2:
                method = "Seek";
                arguments = g_variant_new("(x)", static_cast<gint64>(1000));
                break;
            case 3:
                method = "PlayPause";
                break;
            case 4:
                interface = kProperties;
                method = "Set";
                // Writes go through 0, 0.25, 0.5, 0.75 and 1 according to the request number. With
                // the default mix, requests 4, 10 and 16 write 1, 0 and 0.25.
                arguments =
                    g_variant_new("(ssv)", kPlayer, "Volume", g_variant_new_double((i % 5) / 4.0));
                break;
            default:
                interface = kProperties;
                method = "Get";
                arguments = g_variant_new("(ss)", kPlayer, "Position");
                break;
        }
        // Returns without waiting, and takes over the floating arguments, so they are not released
        // here. The limit of 20000 ms turns a missing reply into an error, so the loop still ends.
        g_dbus_connection_call(bus, kBus, kPath, interface, method, arguments, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, OnAnswer, &tally);
    }
    // Answers are delivered only while the loop runs, so none is counted before this point. With
    // no requests nothing would ever quit the loop, hence the check.
    if (count > 0) g_main_loop_run(tally.loop);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    int errors = 0;
    for (const auto& [name, n] : tally.errors) errors += n;
    std::printf("answers %d errors %d ms %lld", tally.answers, errors, static_cast<long long>(ms));
    for (const auto& [name, n] : tally.errors) std::printf(" %s=%d", name.c_str(), n);
    std::printf("\n");
    g_main_loop_unref(tally.loop);
    g_object_unref(bus);
    return tally.answers == count ? 0 : 1;
}
