#pragma once
// A connection of its own to the user's session bus, for a service that runs on a
// thread of its own (a bus that goes away never ends the program, as GLib's shared
// connection would). The bus is the one DBUS_SESSION_BUS_ADDRESS names, else
// $XDG_RUNTIME_DIR/bus; never one started for the program, as GLib's autolaunch would
// (a daemon left behind).
//
// Threads: any; the connection dispatches in the thread-default main context of the
// caller.
#include <gio/gio.h>

namespace melodeck::dbus {

// A new connection (the caller's reference, exit-on-close off), or null with the reason
// in `error` (null when there is no bus to connect to) when there is none or `cancel`
// fired.
GDBusConnection* ConnectSessionBus(GCancellable* cancel, GError** error);

// Runs `function(data)` once on the thread that runs `context` (any thread may ask).
void AttachIdle(GMainContext* context, GSourceFunc function, void* data);

}  // namespace melodeck::dbus
