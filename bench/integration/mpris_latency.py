#!/usr/bin/env python3
"""Latency of a desktop media key: from starting `playerctl -p NAME next` to the
PropertiesChanged signal that carries the new song (its xesam:url), as dbus-monitor
receives it. Melodeck (already running on this session bus, bench/integration/run starts
it) and, when --peer is given, the peer, started here on the same songs, take turns
command by command. Both repeat their queue and are paused, so that no song ends on its
own and next always finds a song; the commands are GAP ms apart, so that each comes
alone (after Melodeck's coalescing window and the silent switch of the one before).

usage: mpris_latency.py --songs DIR [--count N] [--peer COMMAND]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

GAP_S = 0.3
GOAL_MS = 15
PREFIX = "org.mpris.MediaPlayer2."


class Signals:
    """dbus-monitor on PropertiesChanged of the players' object; keeps (time, url) of
    each signal that names a song, per sender."""

    HEADER = re.compile(r"^signal time=(\d+\.\d+) sender=(\S+) ")

    def __init__(self):
        rule = ("type='signal',interface='org.freedesktop.DBus.Properties',"
                "member='PropertiesChanged',path='/org/mpris/MediaPlayer2'")
        self.process = subprocess.Popen(["dbus-monitor", "--session", rule],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, bufsize=1)
        self.changed = threading.Condition()
        self.songs = {}  # sender: [(time, url)]
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        sender, stamp, url_next = None, 0.0, False
        for line in self.process.stdout:
            header = self.HEADER.match(line)
            if header:
                stamp, sender, url_next = float(header.group(1)), header.group(2), False
            elif url_next:
                url_next = False
                value = re.search(r'string "(.*)"', line)
                if value and sender:
                    with self.changed:
                        self.songs.setdefault(sender, []).append((stamp, value.group(1)))
                        self.changed.notify_all()
            elif 'string "xesam:url"' in line:
                url_next = True

    def wait_for_new_song(self, sender, since, old_url, timeout=3.0):
        """The first (time, url) from `sender` at or after `since` with another url."""
        deadline = time.time() + timeout
        with self.changed:
            while True:
                for stamp, url in self.songs.get(sender, []):
                    if stamp >= since and url != old_url:
                        return stamp, url
                left = deadline - time.time()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def close(self):
        self.process.terminate()
        self.process.wait()


def playerctl(name, *args):
    done = subprocess.run(["playerctl", "-p", name, *args], capture_output=True, text=True,
                          timeout=10)
    return done.stdout.strip()


def players():
    done = subprocess.run(["playerctl", "-l"], capture_output=True, text=True, timeout=10)
    return set(done.stdout.split())


def owner(name):
    done = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner", "string:" + PREFIX + name],
        capture_output=True, text=True, timeout=10)
    found = re.search(r'string "(:[^"]+)"', done.stdout)
    return found.group(1) if found else None


def wait_until(check, what, timeout=30.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if check():
            return
        time.sleep(0.1)
    sys.exit(f"mpris_latency: timed out waiting for {what}")


class Side:
    def __init__(self, label, name, signals):
        self.label, self.name, self.signals = label, name, signals
        self.sender = owner(name)
        self.url = None
        self.ms = []
        self.missed = 0

    def prepare(self):
        playerctl(self.name, "loop", "Playlist")
        playerctl(self.name, "shuffle", "Off")
        self.bring_to("play", "Playing")
        self.bring_to("pause", "Paused")
        time.sleep(GAP_S)
        self.next(record=False)  # learns the current song from the signals

    def bring_to(self, command, status):
        """Repeats `command` until the status is reached (a player still starting up may
        drop one)."""
        for _ in range(15):
            playerctl(self.name, command)
            deadline = time.time() + 2
            while time.time() < deadline:
                if playerctl(self.name, "status") == status:
                    return
                time.sleep(0.1)
        sys.exit(f"mpris_latency: {self.label} does not get to {status}")

    def next(self, record=True):
        started = time.time()
        playerctl(self.name, "next")
        got = self.signals.wait_for_new_song(self.sender, started, self.url)
        if got is None:
            self.missed += 1
        else:
            stamp, self.url = got
            if record:
                self.ms.append((stamp - started) * 1000)
        time.sleep(GAP_S)


def start_peer(command, songs, work):
    """The peer on the songs, in a home of its own, without a display; its player name."""
    home = os.path.join(work, "peer-home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM="offscreen")
    before = players()
    log = open(os.path.join(work, "peer.log"), "w")
    process = subprocess.Popen([command, *songs], env=env, stdout=log, stderr=log)
    deadline = time.time() + 30
    while time.time() < deadline:
        new = sorted(players() - before)
        if new:
            return process, new[0]
        time.sleep(0.1)
    process.terminate()
    sys.exit("mpris_latency: the peer did not appear on the bus")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--songs", required=True, help="a folder of songs for the peer")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--peer", default="", help="the peer's command (none: Melodeck alone)")
    args = parser.parse_args()

    signals = Signals()
    work = tempfile.TemporaryDirectory(prefix="melodeck-mpris-latency-")
    peer_process = None
    sides = [Side("melodeck", "melodeck", signals)]
    try:
        if args.peer:
            songs = sorted(os.path.join(folder, f) for folder, _, files in os.walk(args.songs)
                           for f in files if f.lower().endswith(".mp3"))
            peer_process, peer_name = start_peer(args.peer, songs, work.name)
            wait_until(lambda: playerctl(peer_name, "status") in ("Stopped", "Paused", "Playing"),
                       "the peer's player")
            sides.append(Side("peer", peer_name, signals))
        for side in sides:
            side.prepare()
        load_before = os.getloadavg()[0]
        for i in range(args.count):
            for side in sides if i % 2 == 0 else reversed(sides):
                side.next()
        load_after = os.getloadavg()[0]
    finally:
        if peer_process:
            peer_process.terminate()
            peer_process.wait(20)
        signals.close()
        work.cleanup()

    print(f"playerctl next -> PropertiesChanged with the new song, {args.count} commands a side"
          f"{', alternating' if len(sides) > 1 else ''}, {GAP_S * 1000:.0f} ms apart; load "
          f"{load_before:.1f} -> {load_after:.1f} on {os.cpu_count()} cores:")
    for side in sides:
        if not side.ms:
            print(f"  {side.label}: no new song was signalled")
            continue
        goal = f" (goal: median < {GOAL_MS} ms)" if side.label == "melodeck" else ""
        missed = f", {side.missed} without a new song" if side.missed else ""
        print(f"  {side.label:8} median {statistics.median(side.ms):.1f} ms, p90 "
              f"{percentile(side.ms, 0.9):.1f} ms, min {min(side.ms):.1f} ms{missed}{goal}")
    if len(sides) == 1:
        print("  peer: none (not installed), Melodeck alone")
    return 0 if all(side.ms for side in sides) else 1


if __name__ == "__main__":
    sys.exit(main())
