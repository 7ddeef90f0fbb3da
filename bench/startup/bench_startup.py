#!/usr/bin/env python3
"""Start-up of melodeck against a desktop player of the field, under Xvfb.

On a generated library of 10,000 songs whose caches exist (a first run scans it and
closes), each timed run measures, from just before exec:
  melodeck  the first presented frame with the browser's list filled (the saved
            browse position is "All songs", so the list holds all 10,000 songs), and
            the resident memory one second later;
  peer      (Strawberry, else Rhythmbox, when installed) the time until its main
            window is mapped, and its resident memory one second later.
Goals: first frame under 300 ms, at least 5x faster than the peer, less memory.

usage: bench_startup.py [--bin BUILD_BIN] [--files N] [--runs R] [--keep DIR]
"""
import argparse
import os
import shutil
import signal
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


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def tree_rss_kb(pid):
    """Resident memory of a process and its children (a player may start helpers)."""
    total = rss_kb(pid)
    for child in subprocess.run(["pgrep", "-P", str(pid)], capture_output=True,
                                text=True).stdout.split():
        total += tree_rss_kb(int(child))
    return total


def mapped_window(env, pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                         env=env, capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Melodeck:
    def __init__(self, bin_dir, work, tree, env):
        self.bin = bin_dir
        self.tree = tree
        self.env = dict(env, XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"),
                        MELODECK_AUDIO_SINK="fakesink", SDL_AUDIODRIVER="dummy")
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
        p = subprocess.Popen(self.command(), env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        deadline = time.time() + 300
        while self.status() not in (2, 3, 4, 5) and time.time() < deadline:
            time.sleep(0.2)
        stop(p)
        # Start on "All songs": depth 1, the root's first row.
        for name, value in (("browser_path_deep", "1"), ("content_index_0", "0"),
                            ("content_viewindex_0", "0"), ("is_player_mode", "0")):
            self.reg("add", CONFIG_KEY, "/v", name, "/t", "REG_DWORD", "/d", value, "/f")

    def run(self):
        if os.path.exists(self.report):
            os.remove(self.report)
        env = dict(self.env, MELODECK_STARTUP_REPORT=self.report)
        start = time.monotonic_ns()
        p = subprocess.Popen(self.command(), env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while not os.path.exists(self.report) and time.time() < deadline:
            time.sleep(0.002)
        time.sleep(0.05)
        values = dict(line.split() for line in open(self.report))
        first_ms = (int(values["first_frame_monotonic_ns"]) - start) / 1e6
        time.sleep(1)
        memory = rss_kb(p.pid)
        stop(p)
        return first_ms, memory, int(values["browser_rows"])


def peer_command():
    for name, argv in (("Strawberry", ["strawberry"]), ("Rhythmbox", ["rhythmbox"])):
        if shutil.which(argv[0]):
            return name, argv
    return None, None


def run_peer(argv, work, env, index):
    home = os.path.join(work, f"peer-home-{index}")
    os.makedirs(home, exist_ok=True)
    env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM="xcb")
    start = time.monotonic_ns()
    p = subprocess.Popen(["dbus-run-session", "--", *argv], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    player = None
    deadline = time.time() + 60
    mapped_ms = None
    while time.time() < deadline and mapped_ms is None:
        if player is None:
            kids = subprocess.run(["pgrep", "-n", "-f", argv[0]], capture_output=True,
                                  text=True).stdout.split()
            player = int(kids[0]) if kids and int(kids[0]) != p.pid else None
        if player and mapped_window(env, player):
            mapped_ms = (time.monotonic_ns() - start) / 1e6
            break
        time.sleep(0.005)
    time.sleep(1)
    memory = tree_rss_kb(player) if player else 0
    if player:
        os.kill(player, signal.SIGTERM)
        for _ in range(100):
            if not os.path.exists(f"/proc/{player}"):
                break
            time.sleep(0.05)
    stop(p)
    return mapped_ms, memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="melodeck-startup-")
    tree = os.path.join(work, "tree")
    if not os.path.isdir(tree):
        subprocess.run([sys.executable, os.path.join(HERE, "..", "library", "make_tree.py"), tree,
                        "--files", str(args.files), "--cards", "0"], check=True)
    xvfb, display = start_xvfb(1280, 1024)
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    try:
        m = Melodeck(os.path.abspath(args.bin), work, tree, env)
        m.prepare()
        runs = [m.run() for _ in range(args.runs)]
        first = statistics.median(r[0] for r in runs)
        memory = statistics.median(r[1] for r in runs)
        print(f"melodeck, {args.files} songs with caches, {args.runs} runs (median):")
        print(f"  first frame with the list filled: {first:.0f} ms "
              f"(runs: {', '.join(f'{r[0]:.0f}' for r in runs)}); rows shown: {runs[0][2]}")
        print(f"  resident memory after start:      {memory / 1024:.1f} MiB")
        name, argv = peer_command()
        if not name:
            print("peer: neither Strawberry nor Rhythmbox is installed "
                  "(scripts/install-deps --bench)")
            return 0
        peer = [run_peer(argv, work, env, i) for i in range(min(args.runs, 3))]
        mapped = [p[0] for p in peer if p[0] is not None]
        if not mapped:
            print(f"{name}: its main window was not mapped within 60 s")
            return 1
        peer_ms = statistics.median(mapped)
        peer_memory = statistics.median(p[1] for p in peer)
        print(f"{name} (empty collection), {len(peer)} runs (median):")
        print(f"  main window mapped:               {peer_ms:.0f} ms "
              f"(runs: {', '.join(f'{v:.0f}' for v in mapped)})")
        print(f"  resident memory after start:      {peer_memory / 1024:.1f} MiB")
        print(f"melodeck is {peer_ms / first:.1f}x faster to its first frame and uses "
              f"{memory / max(peer_memory, 1):.2f}x the peer's memory")
    finally:
        xvfb.terminate()
        xvfb.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
