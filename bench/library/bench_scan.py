#!/usr/bin/env python3
"""Library scan benchmark against MPD, in one run on one generated tree.

bench_scan.py [--scan PATH/melodeck-scan] [--files 10000] [--keep DIR]

Builds 10,000 tagged MP3 files (about 500 artists, 1,000 albums, 40 genres, 200
composers; nested folders; 2 cards), then times melodeck-scan's cold scan (no
volume), warm rescan (nothing changed) and rescan after 1% of the files got new
tags, and MPD's database update of the same tree (initial update, update with
nothing changed, update after the same 1% change; null audio output). Prints files
per second, the ratios and peak memory. Targets: cold scan at least 2x MPD's rate;
warm rescan under 1.5 s.
"""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_scan(scan, tree, extra=()):
    args = [scan, "--device-root", os.path.join(tree, "device"),
            "--cards-dir", os.path.join(tree, "cards"),
            "--mount", "\\Music=" + os.path.join(tree, "device", "Music"),
            "--config", "/dev/null", *extra]
    start = time.monotonic()
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    wall = time.monotonic() - start
    songs = sum(int(m) for m in re.findall(r"songs\s+(\d+)", out))
    scan_time = float(re.search(r"^time ([\d.]+) s", out, re.M).group(1))
    peak = int(re.search(r"^peak memory (\d+) KB", out, re.M).group(1))
    return songs, scan_time, wall, peak


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Mpd:
    def __init__(self, work, tree):
        self.port = free_port()
        self.dir = os.path.join(work, "mpd")
        os.makedirs(self.dir, exist_ok=True)
        self.conf = os.path.join(self.dir, "mpd.conf")
        with open(self.conf, "w") as f:
            f.write('music_directory "%s"\n' % tree)
            for key in ("db_file", "log_file", "pid_file", "state_file"):
                f.write('%s "%s"\n' % (key, os.path.join(self.dir, key)))
            f.write('bind_to_address "127.0.0.1"\nport "%d"\nauto_update "no"\n' % self.port)
            f.write('audio_output {\n type "null"\n name "null"\n}\n')
        self.proc = None

    def mpc(self, *args):
        return subprocess.run(["mpc", "-p", str(self.port), *args], capture_output=True,
                              text=True).stdout

    def start_and_wait_initial_update(self, expected):
        for f in ("db_file", "state_file"):
            try:
                os.remove(os.path.join(self.dir, f))
            except FileNotFoundError:
                pass
        start = time.monotonic()
        self.proc = subprocess.Popen(["mpd", "--no-daemon", self.conf],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.05).close()
                break
            except OSError:
                time.sleep(0.005)
        # A missing database makes MPD update the whole tree at start.
        while "Updating DB" in self.mpc("status") or self.songs() < expected:
            time.sleep(0.01)
        return time.monotonic() - start

    def update(self):
        start = time.monotonic()
        self.mpc("update", "--wait")
        return time.monotonic() - start

    def songs(self):
        m = re.search(r"Songs:\s+(\d+)", self.mpc("stats"))
        return int(m.group(1)) if m else 0

    def peak_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scan", default=os.path.join(HERE, "..", "..", "build", "bin", "melodeck-scan"))
    p.add_argument("--files", type=int, default=10000)
    p.add_argument("--keep")
    p.add_argument("--runs", type=int, default=3)
    a = p.parse_args()
    if not shutil.which("mpd") or not shutil.which("mpc"):
        sys.exit("mpd and mpc are needed (scripts/packages-bench.txt)")
    work = a.keep or tempfile.mkdtemp(prefix="melodeck-bench-")
    tree = os.path.join(work, "tree")
    try:
        shutil.rmtree(tree, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(a.files)], check=True)
        # Page-cache the tree for both.
        subprocess.run(["cat"] + [os.path.join(d, f) for d, _, fs in os.walk(tree) for f in fs],
                       stdout=subprocess.DEVNULL, check=False)
        n = a.files
        data = os.path.join(tree, "device", "Application Data")
        # Each figure is the median of --runs runs (the machine may be shared).
        colds, warms, mpd_colds, mpd_warms = [], [], [], []
        mpd = Mpd(work, tree)
        mpd_peak = 0
        for _ in range(a.runs):
            shutil.rmtree(data, ignore_errors=True)
            colds.append(run_scan(a.scan, tree))
            warms.append(run_scan(a.scan, tree))
            mpd_colds.append(mpd.start_and_wait_initial_update(n))
            mpd_songs = mpd.songs()
            mpd_warms.append(mpd.update())
            mpd_peak = max(mpd_peak, mpd.peak_kb())
            mpd.stop()
        mpd.start_and_wait_initial_update(n)
        time.sleep(1.1)  # a new modification time for MPD's change test
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(n), "--retag", "1"], check=True)
        changed = run_scan(a.scan, tree)
        mpd_changed = mpd.update()
        mpd.stop()

        def median(values, key=lambda v: v):
            return sorted(values, key=key)[len(values) // 2]

        cold = median(colds, key=lambda r: r[1])
        warm = median(warms, key=lambda r: r[1])
        mpd_cold = median(mpd_colds)
        mpd_warm = median(mpd_warms)

        def rate(seconds):
            return n / seconds if seconds > 0 else float("inf")

        print("files: %d (melodeck stored %d, MPD %d); medians of %d runs" % (n, cold[0], mpd_songs, a.runs))
        print("%-28s %10s %12s %10s" % ("", "seconds", "files/s", "peak KB"))
        print("%-28s %10.3f %12.0f %10d" % ("melodeck cold scan", cold[1], rate(cold[1]), cold[3]))
        print("%-28s %10.3f %12.0f %10d" % ("melodeck warm rescan", warm[1], rate(warm[1]), warm[3]))
        print("%-28s %10.3f %12.0f %10d" % ("melodeck rescan, 1% retag", changed[1], rate(changed[1]), changed[3]))
        print("%-28s %10.3f %12.0f %10d" % ("MPD initial update", mpd_cold, rate(mpd_cold), mpd_peak))
        print("%-28s %10.3f %12.0f" % ("MPD update, no change", mpd_warm, rate(mpd_warm)))
        print("%-28s %10.3f %12.0f" % ("MPD update, 1% retag", mpd_changed, rate(mpd_changed)))
        print("cold scan ratio melodeck/MPD: %.2fx (target >= 2x)" % (rate(cold[1]) / rate(mpd_cold)))
        print("warm rescan: %.3f s (target < 1.5 s); process wall time %.3f s" % (warm[1], warm[2]))
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
