#!/usr/bin/env python3
"""Start-up of melodeck beside the peer (a desktop player of the field), under Xvfb.

Like with like: both sides start on the same two libraries, an empty one and a generated
one of N songs (10,000 by default) whose caches exist (a first run of each side scans it
and closes), in alternating runs (melodeck, peer, melodeck, peer...), each in a session
bus of its own (dbus-run-session). The clock starts when the program is executed (a
stamp taken just before exec, after the bus is up) and stops at
  melodeck  the first presented frame with the browser's list filled (the saved browse
            position is "All songs", so the list holds every song);
  peer      its main window mapped (the peer draws its collection later).
One second after that the kernel's accounting of the process and its children is read
(/proc/PID/status: VmRSS resident, VmHWM peak resident, Threads), and /proc/PID/maps
tells whether an OpenGL driver or LLVM is mapped.

Goals: first frame under 60 ms empty and under 100 ms at 10,000 songs; resident memory
under 60 MB empty and under 80 MB at 10,000 songs, with no GL driver loaded. Before these
goals the start took about 150 ms plus 1.6 ms per 1,000 songs and 127-137 MB.

usage: bench_startup.py [--bin BUILD_BIN] [--files N] [--runs R] [--keep DIR] [--no-peer]
"""
import argparse
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from e2e import start_xvfb  # noqa: E402
INFO_KEY = r"HKLM\Software\Velmor\Melodeck\information"
CONFIG_KEY = r"HKLM\Software\Velmor\Melodeck\Config"
# Runs inside the session bus: notes its pid and the time, then becomes the program.
STAMP = ("import os, sys, time\n"
         "with open(sys.argv[1], 'w') as f: f.write('%d %d' % (os.getpid(), time.monotonic_ns()))\n"
         "os.execvp(sys.argv[2], sys.argv[2:])\n")
GRAPHICS_LIBRARIES = ("libGL", "libEGL", "libGLX", "libglapi", "libLLVM", "_dri.so", "libgallium",
                      "libvulkan")
PEERS = (("the peer", "strawberry"),)


def status_of(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                name, _, rest = line.partition(":")
                if name in ("VmRSS", "VmHWM", "Threads"):
                    values[name] = int(rest.split()[0])
    except OSError:
        pass
    return values


def children(pid):
    out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout
    return [int(c) for c in out.split()]


def tree_status(pid):
    """VmRSS, VmHWM (KiB) and Threads summed over a process and its children."""
    total = {"VmRSS": 0, "VmHWM": 0, "Threads": 0}
    for name, value in status_of(pid).items():
        total[name] += value
    for child in children(pid):
        for name, value in tree_status(child).items():
            total[name] += value
    return total


def graphics_mapped(pid):
    found = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                path = line.split()[-1] if len(line.split()) >= 6 else ""
                if any(part in path for part in GRAPHICS_LIBRARIES):
                    found.add(os.path.basename(path))
    except OSError:
        pass
    return sorted(found)


def load():
    one, five, fifteen = os.getloadavg()
    return f"{one:.1f} / {five:.1f} / {fifteen:.1f}"


class Launch:
    """A program started in a session bus of its own, with its exec time stamped."""

    def __init__(self, argv, env, stamp):
        if os.path.exists(stamp):
            os.remove(stamp)
        self.session = subprocess.Popen(
            ["dbus-run-session", "--", sys.executable, "-c", STAMP, stamp, *argv], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                with open(stamp) as f:
                    fields = f.read().split()
                if len(fields) == 2:
                    self.pid, self.exec_ns = int(fields[0]), int(fields[1])
                    return
            except OSError:
                pass
            time.sleep(0.001)
        raise RuntimeError(f"{argv[0]} did not start")

    def alive(self):
        return os.path.exists(f"/proc/{self.pid}") and self.session.poll() is None

    def stop(self):
        for child in children(self.pid):
            os.kill(child, signal.SIGTERM)
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.session.wait(30)
        except subprocess.TimeoutExpired:
            self.session.kill()
            self.session.wait()


def measure_after(launch, ready_ms):
    time.sleep(1)
    figures = tree_status(launch.pid)
    figures["ms"] = ready_ms
    figures["graphics"] = graphics_mapped(launch.pid)
    launch.stop()
    return figures


class Melodeck:
    def __init__(self, bin_dir, work, tree, env):
        self.bin = bin_dir
        self.tree = tree
        self.work = work
        self.env = dict(env, XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"),
                        MELODECK_AUDIO_SINK="fakesink", SDL_AUDIODRIVER="dummy",
                        # A headset queue of its own, not that of other programs of the user.
                        MELODECK_QUEUE_TAG=f"bench-startup-{os.getpid()}")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.report = os.path.join(work, "startup.txt")

    def command(self):
        return [os.path.join(self.bin, "melodeck"), "--device-root",
                os.path.join(self.tree, "device"), "--cards-dir", os.path.join(self.tree, "cards")]

    def reg(self, *args):
        return subprocess.run([os.path.join(self.bin, "melodeck-reg"), *args], env=self.env,
                              capture_output=True, text=True).stdout

    def status(self):
        out = self.reg("query", INFO_KEY, "/v", "status")
        return int(out.split()[-1], 16) if "REG_DWORD" in out else 0

    def prepare(self):
        """A first run that scans the library and writes its caches."""
        self.reg("add", INFO_KEY, "/v", "status", "/t", "REG_DWORD", "/d", "0", "/f")
        launch = Launch(self.command(), self.env, os.path.join(self.work, "stamp"))
        deadline = time.time() + 300
        while self.status() not in (2, 3, 4, 5) and time.time() < deadline:
            time.sleep(0.2)
        launch.stop()
        # Start on "All songs": depth 1, the root's first row.
        for name, value in (("browser_path_deep", "1"), ("content_index_0", "0"),
                            ("content_viewindex_0", "0"), ("is_player_mode", "0")):
            self.reg("add", CONFIG_KEY, "/v", name, "/t", "REG_DWORD", "/d", value, "/f")

    def run(self):
        if os.path.exists(self.report):
            os.remove(self.report)
        env = dict(self.env, MELODECK_STARTUP_REPORT=self.report)
        launch = Launch(self.command(), env, os.path.join(self.work, "stamp"))
        deadline = time.time() + 30
        values = {}
        while "browser_rows" not in values and time.time() < deadline and launch.alive():
            time.sleep(0.002)
            try:
                with open(self.report) as f:
                    values = dict(line.split() for line in f if len(line.split()) == 2)
            except OSError:
                pass
        if "browser_rows" not in values:
            launch.stop()
            raise RuntimeError("melodeck reported no first frame")
        figures = measure_after(launch,
                                (int(values["first_frame_monotonic_ns"]) - launch.exec_ns) / 1e6)
        figures["rows"] = int(values["browser_rows"])
        return figures


class Peer:
    def __init__(self, command, work, tree, env):
        self.command = command
        self.tree = tree
        home = os.path.join(work, "home")
        self.database = os.path.join(home, ".local/share", command, command, command + ".db")
        # A temporary folder of its own: its one-instance socket lies there, and another
        # instance of this user's (another benchmark's) would take the start over.
        os.makedirs(os.path.join(home, "tmp"), mode=0o700, exist_ok=True)
        self.env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local/share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM="xcb",
                        TMPDIR=os.path.join(home, "tmp"))
        self.stamp = os.path.join(work, "stamp")

    def query(self, sql):
        try:
            db = sqlite3.connect(f"file:{self.database}?mode=ro", uri=True, timeout=1)
            try:
                return db.execute(sql).fetchone()[0]
            finally:
                db.close()
        except sqlite3.Error:
            return None

    def wait_for(self, condition, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return True
            time.sleep(0.5)
        return False

    def prepare(self, songs):
        """A first run makes its collection; with songs, a second one scans the tree."""
        launch = Launch([self.command], self.env, self.stamp)
        self.wait_for(lambda: self.query("SELECT count(*) FROM directories") is not None, 60)
        time.sleep(1)
        launch.stop()
        if not songs:
            return True
        db = sqlite3.connect(self.database)
        db.execute("DELETE FROM directories")
        db.execute("INSERT INTO directories (path, subdirs) VALUES (?, 1)",
                   (os.path.join(self.tree, "device"),))
        db.commit()
        db.close()
        launch = Launch([self.command], self.env, self.stamp)
        done = self.wait_for(lambda: (self.query("SELECT count(*) FROM songs") or 0) >= songs, 300)
        time.sleep(2)
        launch.stop()
        return done

    def run(self):
        launch = Launch([self.command], self.env, self.stamp)
        deadline = time.time() + 60
        while time.time() < deadline and launch.alive():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(launch.pid),
                                  "--name", "."], env=self.env, capture_output=True,
                                 text=True).stdout
            if out.split():
                return measure_after(launch, (time.monotonic_ns() - launch.exec_ns) / 1e6)
            time.sleep(0.002)
        launch.stop()
        return None


def median(runs, name):
    return statistics.median(r[name] for r in runs) if runs else None


def runs_of(runs):
    return ", ".join("%.0f" % r["ms"] for r in runs)


def report(title, ours, peer, peer_name, goal_ms, goal_mb):
    print(title)
    print(f"  {'':38}{'melodeck':>12}{peer_name:>12}{'goal':>10}")

    def row(label, name, scale, unit, goal):
        mine = median(ours, name)
        theirs = median(peer, name)
        fmt = (lambda v: "-" if v is None else f"{v / scale:.0f}{unit}")
        print(f"  {label:38}{fmt(mine):>12}{fmt(theirs):>12}{goal:>10}")

    row("first frame, median", "ms", 1, " ms", f"< {goal_ms} ms")
    print(f"    melodeck runs: {runs_of(ours)} ms; rows listed: {ours[0]['rows']}")
    if peer:
        print(f"    {peer_name} runs (window mapped): {runs_of(peer)} ms")
    # The kernel counts in KiB; the goals are in MB.
    row("resident 1 s after (VmRSS), median", "VmRSS", 1e6 / 1024, " MB", f"< {goal_mb} MB")
    row("peak resident (VmHWM), median", "VmHWM", 1e6 / 1024, " MB", "")
    row("threads, median", "Threads", 1, "", "")
    print("  GL/LLVM libraries mapped (goal: none):")
    print(f"    melodeck: {', '.join(ours[0]['graphics']) or 'none'}")
    if peer:
        print(f"    {peer_name}: {', '.join(peer[0]['graphics']) or 'none'}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    parser.add_argument("--no-peer", action="store_true")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="melodeck-startup-")
    peer_name, peer_command = next(
        ((name, cmd) for name, cmd in PEERS if shutil.which(cmd) and not args.no_peer),
        (None, None))
    print(f"machine: {os.cpu_count()} cores, load {load()} (1/5/15 min) at the start")
    if not peer_name and not args.no_peer:
        print("the peer is not installed (scripts/install-deps --bench): melodeck alone")
    xvfb, display = start_xvfb(1280, 1024)
    env = dict(os.environ, DISPLAY=display)
    for name in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    try:
        for songs, goal_ms, goal_mb in ((0, 60, 60), (args.files, 100, 80)):
            place = os.path.join(work, f"songs-{songs}")
            tree = os.path.join(place, "tree")
            if not os.path.isdir(tree):
                subprocess.run([sys.executable, os.path.join(HERE, "..", "library", "make_tree.py"),
                                tree, "--files", str(songs), "--cards", "0"], check=True)
                os.makedirs(os.path.join(tree, "device"), exist_ok=True)
            ours = Melodeck(os.path.abspath(args.bin), os.path.join(place, "melodeck"), tree, env)
            os.makedirs(ours.work, exist_ok=True)
            ours.prepare()
            peer = None
            if peer_name:
                os.makedirs(os.path.join(place, "peer"), exist_ok=True)
                peer = Peer(peer_command, os.path.join(place, "peer"), tree, env)
                if not peer.prepare(songs):
                    print(f"{peer_name} did not take in the {songs} songs within 300 s")
            mine, theirs = [], []
            for _ in range(args.runs):
                mine.append(ours.run())
                if peer:
                    figures = peer.run()
                    if figures:
                        theirs.append(figures)
            if peer and len(theirs) < args.runs:
                print(f"{peer_name}: {args.runs - len(theirs)} of {args.runs} runs mapped no "
                      "window within 60 s")
            report(f"{songs} songs (caches written), {args.runs} alternating runs, "
                   f"load {load()}:", mine, theirs, peer_name or "peer", goal_ms, goal_mb)
    finally:
        xvfb.terminate()
        xvfb.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(f"machine: load {load()} (1/5/15 min) at the end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
