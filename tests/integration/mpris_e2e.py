#!/usr/bin/env python3
"""End-to-end on a session bus of its own (run under dbus-run-session): the real melodeck
(offscreen, fakesink) on a copy of the demo library, driven as a desktop drives it, over
MPRIS: playerctl for the transport, the volume, the position, the switches and the
metadata; gdbus for the interfaces and for bad input; dbus-monitor for the signals;
mpris-flood for a thousand requests at once. melodeckctl checks the program's own side.
Last, a start without a session bus: the program runs and says so once.

usage: mpris_e2e.py --bin BUILD_BIN --library DEMO_DIR
"""
import os
import statistics
import subprocess
import sys
import time

from remote_e2e import main_for

BUS = "org.mpris.MediaPlayer2.melodeck"
PATH = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"
INFO_KEY = r"HKLM\Software\Velmor\Melodeck\information"


def run_tool(m, *command, check=True):
    done = subprocess.run(command, env=m.env, capture_output=True, text=True, timeout=20)
    if check:
        assert done.returncode == 0, f"{' '.join(command)}: {done.stderr.strip()}"
    return done


def pc(m, *args):
    return run_tool(m, "playerctl", "-p", "melodeck", *args).stdout.strip()


def gdbus(m, method, *args):
    """(ok, output) of a method call on the service."""
    done = run_tool(m, "gdbus", "call", "--session", "--dest", BUS, "--object-path", PATH,
                    "--method", method, *args, check=False)
    return done.returncode == 0, (done.stdout + done.stderr).strip()


def send(m, method, *args):
    """(ok, output) of a raw call with dbus-send, which checks no types on its side."""
    done = run_tool(m, "dbus-send", "--session", "--print-reply", "--dest=" + BUS, PATH,
                    method, *args, check=False)
    return done.returncode == 0, (done.stdout + done.stderr).strip()


def set_property(m, name, value):
    """`value` as dbus-send writes it: variant:double:0.5."""
    return send(m, "org.freedesktop.DBus.Properties.Set", "string:" + PLAYER, "string:" + name,
                value)


def metadata(m, key):
    done = run_tool(m, "playerctl", "-p", "melodeck", "metadata", key, check=False)
    return done.stdout.strip() if done.returncode == 0 else ""


def position(m):
    return float(pc(m, "position"))


class Monitor:
    """dbus-monitor on the service's signals, its output in a file."""

    def __init__(self, m):
        self.path = os.path.join(m.work, "signals.log")
        self.out = open(self.path, "w")
        rule = f"type='signal',path='{PATH}'"
        self.process = subprocess.Popen(["dbus-monitor", "--session", rule], env=m.env,
                                        stdout=self.out, stderr=subprocess.DEVNULL)
        time.sleep(0.3)

    def text(self):
        self.out.flush()
        with open(self.path) as f:
            return f.read()

    def mark(self):
        return len(self.text())

    def since(self, mark):
        return self.text()[mark:]

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.out.close()


def bad_input(m):
    """Each bad request gets its MPRIS answer and leaves the player consistent."""
    pc(m, "pause")
    m.wait_for(lambda: pc(m, "status") == "Paused", "the pause")
    pc(m, "position", "1.5")
    m.wait_for(lambda: abs(position(m) - 1.5) < 0.2, "the position 1.5")
    track = metadata(m, "mpris:trackid")
    # (what, call, error name or None, check afterwards)
    cases = [
        ("Seek with a string", lambda: send(m, PLAYER + ".Seek", "string:far"),
         "InvalidArgs", None),
        ("SetPosition without its track", lambda: send(m, PLAYER + ".SetPosition", "int64:1"),
         "InvalidArgs", None),
        ("Volume as a string", lambda: set_property(m, "Volume", "variant:string:loud"),
         "InvalidArgs", None),
        ("Volume -3", lambda: set_property(m, "Volume", "variant:double:-3"), None,
         lambda: pc(m, "volume") == "0.000000" and m.ctl("volume") == "0"),
        ("Volume 7.5", lambda: set_property(m, "Volume", "variant:double:7.5"), None,
         lambda: pc(m, "volume") == "1.000000" and m.ctl("volume") == "100"),
        ("LoopStatus Sometimes",
         lambda: set_property(m, "LoopStatus", "variant:string:Sometimes"), "InvalidArgs",
         lambda: pc(m, "loop") == "Playlist"),
        ("a read-only property",
         lambda: set_property(m, "PlaybackStatus", "variant:string:Playing"),
         "not writable", lambda: pc(m, "status") == "Paused"),
        ("an unknown method", lambda: send(m, PLAYER + ".Eject"), "UnknownMethod", None),
        ("OpenUri", lambda: send(m, PLAYER + ".OpenUri", "string:file:///etc/passwd"),
         "NotSupported", lambda: metadata(m, "mpris:trackid") == track),
        ("SetPosition with a stale track",
         lambda: send(m, PLAYER + ".SetPosition",
                      "objpath:/org/mpris/MediaPlayer2/melodeck/track/0", "int64:0"), None,
         lambda: abs(position(m) - 1.5) < 0.2),
        ("Seek past the end: the next song",
         lambda: send(m, PLAYER + ".Seek", "int64:10000000000"), None,
         lambda: metadata(m, "mpris:trackid") not in ("", track)),
    ]
    for what, call, error, check in cases:
        ok, output = call()
        if error:
            assert not ok and error in output, f"{what}: wanted {error}, got {output}"
        else:
            assert ok, f"{what}: {output}"
        if check:
            m.wait_for(check, what, 5)


def run(m):
    m.start()
    m.wait_for(lambda: "melodeck" in run_tool(m, "playerctl", "-l", check=False).stdout,
               "the service on the bus", 20)
    m.wait_for(lambda: m.status_is("Stopped", "Playing", "Paused"), "the first scan", 20)

    introspection = run_tool(m, "gdbus", "introspect", "--session", "--dest", BUS,
                             "--object-path", PATH).stdout
    for interface in ("org.mpris.MediaPlayer2", PLAYER):
        assert f"interface {interface} {{" in introspection, f"{interface} missing"
    assert "SetPosition(in  o TrackId," in introspection
    root = lambda name: run_tool(m, "gdbus", "call", "--session", "--dest", BUS,
                                 "--object-path", PATH, "--method",
                                 "org.freedesktop.DBus.Properties.Get",
                                 "org.mpris.MediaPlayer2", name).stdout.strip()
    assert root("Identity") == "(<'Melodeck'>,)"
    assert root("DesktopEntry") == "(<'melodeck'>,)"

    # Nothing is queued: Play plays everything.
    monitor = Monitor(m)
    pc(m, "play")
    m.wait_for(lambda: pc(m, "status") == "Playing" and metadata(m, "xesam:title"), "playback")
    # (The demo songs are short: the two sides agree once a change is through.)
    m.wait_for(lambda: metadata(m, "xesam:title") == m.value("title")
               and metadata(m, "xesam:artist") == m.value("artist"), "the same song")
    assert metadata(m, "xesam:url").startswith("file://" + m.work)
    assert int(metadata(m, "mpris:length")) > 1_000_000
    pc(m, "loop", "Playlist")  # the short demo songs keep coming round
    m.wait_for(lambda: pc(m, "loop") == "Playlist" and m.ctl("repeat") == "on", "repeat")

    # A song change is signalled with the new song's metadata (paused, so that no song
    # ends meanwhile).
    pc(m, "pause")
    m.wait_for(m.stays_paused, "a settled pause")
    first = metadata(m, "xesam:title")
    mark = monitor.mark()
    started = time.time()
    pc(m, "next")
    m.wait_for(lambda: metadata(m, "xesam:title") not in ("", first), "the next song")
    second = metadata(m, "xesam:title")
    m.wait_for(lambda: second in monitor.since(mark), "PropertiesChanged with the song", 5)
    signalled_ms = (time.time() - started) * 1000
    assert "PropertiesChanged" in monitor.since(mark) and "Metadata" in monitor.since(mark)
    m.wait_for(lambda: m.value("title") == metadata(m, "xesam:title"), "the same next song")
    pc(m, "previous")
    m.wait_for(lambda: metadata(m, "xesam:title") == first, "the previous song")

    # Position, volume, shuffle: the program's own values follow.
    m.wait_for(lambda: m.stays_paused() and pc(m, "status") == "Paused", "the pause")
    mark = monitor.mark()
    pc(m, "position", "1")
    m.wait_for(lambda: abs(position(m) - 1.0) < 0.2, "the position")
    m.wait_for(lambda: "member=Seeked" in monitor.since(mark), "Seeked")
    pc(m, "volume", "0.3")
    m.wait_for(lambda: m.ctl("volume") == "30" and pc(m, "volume") == "0.300000", "the volume")
    m.ctl("volume", "55")  # another path: the property follows
    m.wait_for(lambda: pc(m, "volume") == "0.550000", "the volume from melodeckctl")
    pc(m, "shuffle", "On")
    m.wait_for(lambda: m.ctl("shuffle") == "on" and pc(m, "shuffle") == "On", "shuffle")
    pc(m, "shuffle", "Off")
    m.wait_for(lambda: m.ctl("shuffle") == "off", "shuffle off")
    pc(m, "play")
    m.wait_for(lambda: pc(m, "status") == "Playing" and m.status_is("Playing"), "play")

    # How long a request takes (a property read, a method) from another process.
    timings = {}
    for name, args in (("volume read", ("volume",)), ("play", ("play",))):
        samples = []
        for _ in range(10):
            started = time.time()
            pc(m, *args)
            samples.append((time.time() - started) * 1000)
        timings[name] = statistics.median(samples)

    bad_input(m)

    # A thousand requests at once: each answered, the player consistent afterwards.
    flood = run_tool(m, os.path.join(m.bin, "mpris-flood"), "1000").stdout.strip()
    assert flood.startswith("answers 1000 errors 0 "), flood
    # Requests are carried out in order: a volume the flood never sets marks its end.
    started = time.time()
    set_property(m, "Volume", "variant:double:0.33")
    m.wait_for(lambda: m.ctl("volume") == "33" and pc(m, "volume") == "0.330000",
               "the volume after the flood", 20)
    drained_ms = (time.time() - started) * 1000
    pc(m, "play")
    m.wait_for(lambda: pc(m, "status") == "Playing" and m.status_is("Playing"),
               "playing after the flood")
    m.wait_for(lambda: metadata(m, "xesam:title") == m.value("title"),
               "the same song after the flood")
    monitor.close()

    ok, output = gdbus(m, "org.mpris.MediaPlayer2.Raise")
    assert ok, output
    # Quit closes as the window does: the queue and its song are saved, and the next
    # start comes back to the song last published.
    ok, output = gdbus(m, "org.mpris.MediaPlayer2.Quit")
    assert ok, output
    m.app.wait(20)
    assert m.app.returncode == 0, f"melodeck ended with {m.app.returncode}"
    assert m.tool("melodeckctl", "status")[0] == 1, "melodeckctl still finds Melodeck"
    rc, published = m.tool("melodeck-reg", "query", INFO_KEY, "/v", "title")
    assert rc == 0 and "REG_SZ" in published, published
    song = published.split("REG_SZ", 1)[1].strip()
    print(f"mpris e2e: playerctl median: volume read {timings['volume read']:.1f} ms, play "
          f"{timings['play']:.1f} ms; next to PropertiesChanged {signalled_ms:.0f} ms; "
          f"flood: {flood}, carried out {drained_ms:.0f} ms later")

    # No session bus: the program runs all the same and says so once.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY"):
        m.env.pop(name, None)
    m.start()
    m.wait_for(lambda: m.status_is("Stopped", "Playing", "Paused"), "a start without a bus", 20)
    m.wait_for(lambda: m.value("title") == song, "the song saved at quit")
    m.ctl("quit")
    m.app.wait(20)
    assert m.app.returncode == 0, f"melodeck without a bus ended with {m.app.returncode}"
    with open(os.path.join(m.work, "melodeck.log")) as log:
        said = log.read().count("no session bus")
    assert said == 1, f"'no session bus' said {said} times"


if __name__ == "__main__":
    sys.exit(main_for(run, "mpris"))
