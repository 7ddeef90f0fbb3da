#!/usr/bin/env python3
"""Library scan benchmark against MPD, in one run on one generated tree.

bench_scan.py [--scan PATH/melodeck-scan] [--files 10000] [--runs 3] [--warm-turns 5]
              [--keep DIR]

Builds 10,000 tagged MP3 files (about 500 artists, 1,000 albums, 40 genres, 200
composers; nested folders; 2 cards) and lets their times settle (a rescan keeps only
records of files changed more than 2 s before it looked). Both sides are timed process
to process, page cache warm:
- cold scan: melodeck-scan on a new volume, exec until exit (every song stored and
  committed); MPD without a database, exec of mpd until its first update has stored
  the last song (one client connection waits on MPD's idle events: no polling);
- warm rescan, nothing changed: melodeck-scan against `mpc update --wait` (taking
  turns --warm-turns times in each run) and `mpc rescan --wait` (exec until exit);
  melodeck-scan --full (every file read again) is shown beside MPD's rescan;
- rescan after 1% of the files got new tags: melodeck-scan against `mpc update --wait`.
Each figure is the median of --runs runs (of runs x --warm-turns for the warm rescan
against MPD's update); both sides must find the same number of songs. Prints the
machine load, the figures, the goals and peak memory, and beside the wall-clock times
the CPU time each side spent (melodeck-scan's process; MPD's process over the same span
plus mpc's), which a loaded machine disturbs less.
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
SETTLE_S = 2.5
GOAL_COLD = 10.0  # melodeck at least 10x MPD's initial update
GOAL_WARM = 2.0  # the warm rescan at least 2x faster than MPD's update
GOAL_PEAK_KB = 20 * 1024


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


class Timed:
    """Wall and CPU seconds of one run of a command (exec until exit)."""

    def __init__(self, args):
        start = time.monotonic()
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.out = proc.stdout.read().decode()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        self.wall = time.monotonic() - start
        self.cpu = usage.ru_utime + usage.ru_stime
        if proc.returncode != 0:
            sys.exit("%s failed with %d" % (args[0], proc.returncode))


def run_scan(scan, tree, extra=()):
    """(songs, (wall, cpu) seconds from exec to exit, peak KB)."""
    args = [scan, "--device-root", os.path.join(tree, "device"),
            "--cards-dir", os.path.join(tree, "cards"),
            "--mount", "\\Music=" + os.path.join(tree, "device", "Music"),
            "--config", "/dev/null", *extra]
    run = Timed(args)
    songs = sum(int(m) for m in re.findall(r"songs\s+(\d+)", run.out))
    peak = int(re.search(r"^peak memory (\d+) KB", run.out, re.M).group(1))
    return songs, (run.wall, run.cpu), peak


def process_cpu(pid):
    """CPU seconds a running process has used."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class MpdClient:
    """One connection speaking MPD's protocol."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.file = self.sock.makefile("rb")
        self.file.readline()  # "OK MPD <version>"

    def command(self, line):
        self.sock.sendall(line.encode() + b"\n")
        answer = {}
        while True:
            reply = self.file.readline().decode()
            if not reply or reply.startswith("OK") or reply.startswith("ACK"):
                return answer
            key, _, value = reply.rstrip("\n").partition(": ")
            answer.setdefault(key, value)

    def close(self):
        self.sock.close()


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
                              text=True, check=True).stdout

    def cold_start(self):
        """(wall, cpu) seconds from the exec of mpd without a database until its update
        is done."""
        for f in ("db_file", "state_file"):
            try:
                os.remove(os.path.join(self.dir, f))
            except FileNotFoundError:
                pass
        start = time.monotonic()
        self.proc = subprocess.Popen(["mpd", "--no-daemon", self.conf],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Refused connections cost MPD nothing; once it listens, one connection waits.
        while True:
            try:
                client = MpdClient(self.port)
                break
            except OSError:
                time.sleep(0.001)
        # A missing database makes MPD update the whole tree at start. Idle events
        # accumulate from the connection on, so none is missed between the calls.
        while "updating_db" in client.command("status"):
            client.command("idle update database")
        took = time.monotonic() - start
        cpu = process_cpu(self.proc.pid)
        client.close()
        return took, cpu

    def timed(self, *args):
        """(wall, cpu) seconds of an mpc command, MPD's CPU over it included."""
        before = process_cpu(self.proc.pid)
        run = Timed(["mpc", "-p", str(self.port), *args])
        return run.wall, run.cpu + process_cpu(self.proc.pid) - before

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
            self.proc = None


def median(values):
    """The median wall time and the median CPU time of (wall, cpu) pairs."""
    return (sorted(v[0] for v in values)[len(values) // 2],
            sorted(v[1] for v in values)[len(values) // 2])


def check_counts(what, melodeck, mpd, expected):
    if melodeck != expected or mpd != expected:
        sys.exit("%s: melodeck stored %d songs, MPD %d, the tree has %d"
                 % (what, melodeck, mpd, expected))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--scan", default=os.path.join(HERE, "..", "..", "build", "bin", "melodeck-scan"))
    p.add_argument("--files", type=int, default=10000)
    p.add_argument("--keep")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--warm-turns", type=int, default=5)
    a = p.parse_args()
    if not shutil.which("mpd") or not shutil.which("mpc"):
        sys.exit("mpd and mpc are needed (scripts/packages-bench.txt)")
    work = a.keep or tempfile.mkdtemp(prefix="melodeck-bench-")
    tree = os.path.join(work, "tree")
    n = a.files
    mpd = Mpd(work, tree)
    try:
        shutil.rmtree(tree, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(n)], check=True)
        subprocess.run(["cat"] + [os.path.join(d, f) for d, _, fs in os.walk(tree) for f in fs],
                       stdout=subprocess.DEVNULL, check=False)
        time.sleep(SETTLE_S)
        print("load at the start: %s" % load())
        data = os.path.join(tree, "device", "Application Data")
        cold, warm, full, peak = [], [], [], 0
        mpd_cold, mpd_update, mpd_rescan, mpd_peak = [], [], [], 0
        for _ in range(a.runs):
            shutil.rmtree(data, ignore_errors=True)
            songs, took, kb = run_scan(a.scan, tree)
            cold.append(took)
            peak = max(peak, kb)
            mpd_cold.append(mpd.cold_start())
            check_counts("cold scan", songs, mpd.songs(), n)
            # The short warm runs take turns several times, so that the machine's speed
            # changing meanwhile meets both sides alike.
            for _ in range(a.warm_turns):
                songs, took, _ = run_scan(a.scan, tree)
                warm.append(took)
                mpd_update.append(mpd.timed("update", "--wait"))
                check_counts("warm rescan", songs, mpd.songs(), n)
            songs, took, _ = run_scan(a.scan, tree, ["--full"])
            full.append(took)
            mpd_rescan.append(mpd.timed("rescan", "--wait"))
            check_counts("full rescan", songs, mpd.songs(), n)
            mpd_peak = max(mpd_peak, mpd.peak_kb())
            mpd.stop()
        mpd.cold_start()
        time.sleep(1.1)  # a new modification time for MPD's change test
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(n), "--retag", "1"], check=True)
        songs, changed, _ = run_scan(a.scan, tree)
        mpd_changed = mpd.timed("update", "--wait")
        check_counts("rescan after the retag", songs, mpd.songs(), n)
        mpd.stop()

        cold, warm, full = median(cold), median(warm), median(full)
        mpd_cold, mpd_update, mpd_rescan = median(mpd_cold), median(mpd_update), median(mpd_rescan)
        print("files: %d, stored by both; medians of %d runs (warm rescan vs update: %d),"
              " process to process" % (n, a.runs, a.runs * a.warm_turns))
        print("%-34s %9s %9s %8s   %9s %9s %8s" % ("", "melodeck", "MPD", "ratio", "CPU mel.",
                                                  "CPU MPD", "ratio"))
        rows = [
            ("cold scan (MPD: first update)", cold, mpd_cold, "goal >= %.0fx" % GOAL_COLD),
            ("warm rescan vs MPD update", warm, mpd_update, "goal >= %.0fx" % GOAL_WARM),
            ("warm rescan vs MPD rescan", warm, mpd_rescan, ""),
            ("--full rescan vs MPD rescan", full, mpd_rescan, ""),
            ("rescan after 1% retag vs update", changed, mpd_changed, ""),
        ]
        for name, mine, theirs, goal in rows:
            print("%-34s %8.3fs %8.3fs %7.2fx   %8.3fs %8.3fs %7.2fx  %s"
                  % (name, mine[0], theirs[0], theirs[0] / mine[0], mine[1], theirs[1],
                     theirs[1] / max(mine[1], 1e-9), goal))
        print("peak memory: melodeck cold scan %d KB (goal < %d KB), MPD %d KB"
              % (peak, GOAL_PEAK_KB, mpd_peak))
        print("load at the end: %s" % load())
    finally:
        mpd.stop()
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
