#pragma once
// The player on the session bus as an MPRIS 2 media player: bus name
// "org.mpris.MediaPlayer2.melodeck", object /org/mpris/MediaPlayer2, interfaces
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player. Media keys, the desktop's
// media widget, headset buttons forwarded by the desktop and playerctl all speak it.
//
// GDBus over a connection of the service's own (a bus that goes away never ends the
// program, as the shared connection would), served by a thread of its own with its own
// main context: the program's UI loop never waits for the bus, and the bus never waits
// for the UI loop.
//
// Requests (methods and property writes) are handed to `calls` on the service's thread
// and answered there at once: a method returns as soon as it is handed over and its
// effect shows in the properties later, as MPRIS allows. `calls` returning false (too
// many waiting) answers org.freedesktop.DBus.Error.LimitsExceeded. OpenUri answers
// NotSupported (songs come from the library); a Rate write is ignored (the rate is
// always 1); a LoopStatus other than None, Track or Playlist is InvalidArgs. Argument
// and property types are checked by GDBus against the introspection data (InvalidArgs).
// Properties are read from the last published state; Position moves on from the
// published position by the time passed since, while playing.
//
// The bus is the one DBUS_SESSION_BUS_ADDRESS names, else $XDG_RUNTIME_DIR/bus; none is
// started for the player. Without a session bus, or when another process holds the
// name, the service says so once on stderr and stays idle.
//
// Threads: Start, Stop and the destructor on the thread that owns the service (the UI
// thread); Publish, EmitSeeked and IsOwned on any thread; `calls` runs on the service's
// thread and must not block. Impl::mutex guards the published state and the signals
// waiting to be sent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/mpris/MprisCall.h"
#include "platform/mpris/MprisStateSink.h"

namespace melodeck {

class MprisService final : public MprisStateSink {
  public:
    using CallSink = std::function<bool(const MprisCall& call)>;

    MprisService();
    ~MprisService() override;  // Stop
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Starts the service's thread, which connects and asks for the name; returns at once.
    void Start(CallSink calls);
    // Gives the name up, closes the connection and joins the thread; no call is handed
    // over afterwards.
    void Stop();
    // True while the service holds its bus name.
    bool IsOwned() const;

    void Publish(const MprisState& state) override;
    void EmitSeeked(int64_t positionUs) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// The file: URI of a host path (xesam:url, mpris:artUrl); empty when it has none.
std::string MprisFileUri(const std::string& hostPath);

}  // namespace melodeck
