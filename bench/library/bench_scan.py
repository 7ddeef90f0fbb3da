#!/usr/bin/env python3
"""Library scan benchmark against MPD, in one run on one generated tree.

bench_scan.py [--scan PATH/melodeck-scan] [--files 10000] [--runs 3] [--warm-turns 5]
              [--synthetic | --mixed] [--keep DIR]

Builds 10,000 songs of real length, encoded by lame and tagged by real taggers
(make_tree.py --real; --synthetic: the small made-up files of make_tree.py; --mixed:
MP3, WMA, AAC, FLAC, Ogg Vorbis, Opus and M4A songs in turn, each kind tagged by its
own real taggers, make_tree.py --mixed) with about
500 artists, 1,000 albums, 40 genres and 200 composers, in nested folders and on 2
cards, and lets their times settle (a rescan keeps only records of files changed more
than 2 s before it looked). Both sides are timed process to process, taking turns
(which goes first alternates from run to run):
- cold scan: melodeck-scan on a new volume, exec until exit (every song stored and
  committed), against MPD without a database, exec of mpd until its first update has
  stored the last song (one client connection waits on MPD's idle events: no
  polling). The page cache is dropped before each side's cold scan where the machine
  allows it (writing /proc/sys/vm/drop_caches); elsewhere only the databases are new
  and the tree is as the page cache holds it after writing, which the output says;
- warm rescan, nothing changed: melodeck-scan against `mpc update --wait`, page cache
  warm (taking turns --warm-turns times in each run);
- every file read again: melodeck-scan --full against `mpc rescan --wait`;
- rescan after 1% of the files got new tags: melodeck-scan against `mpc update --wait`.
Each figure is the median of --runs runs (of runs x --warm-turns for the warm rescan);
both sides must find the same number of songs. Prints the machine load, the figures,
the goals, beside the wall-clock times the CPU time each side spent (melodeck-scan's
process; MPD's process over the same span plus mpc's), which a loaded machine disturbs
less, and the bytes each side read per song file in its cold scan (read calls, and
from the disk) and its peak memory, all from the kernel's accounting of the process:
melodeck-scan's peak from wait4 in GNU time (a child of this script would carry this
script's own peak through exec), MPD's from its VmHWM.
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
DROP_CACHES = "/proc/sys/vm/drop_caches"


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def drop_caches():
    """True when the page cache was dropped (it needs the privilege)."""
    os.sync()
    try:
        with open(DROP_CACHES, "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def io_counts(pid="self"):
    """(bytes of read calls, bytes read from the disk) of a process; for this script,
    those of its reaped children too."""
    with open("/proc/%s/io" % pid) as f:
        io = dict(line.split(": ") for line in f.read().splitlines())
    return int(io["rchar"]), int(io["read_bytes"])


class Timed:
    """Wall and CPU seconds of one run of a command (exec until exit); with `peak`, its
    peak memory too, as GNU time reads it from wait4, and its reads."""

    def __init__(self, args, peak=False):
        report = None
        if peak:
            report = tempfile.NamedTemporaryFile(prefix="melodeck-peak-")
            args = ["time", "-f", "%M", "-o", report.name, *args]
        before = io_counts()
        start = time.monotonic()
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        self.wall = time.monotonic() - start
        after = io_counts()
        self.out = out.decode()
        self.cpu = usage.ru_utime + usage.ru_stime
        # What this script read meanwhile: the child's output.
        self.read = after[0] - before[0] - len(out), after[1] - before[1]
        self.peak_kb = int(report.read().split()[-1]) if report else 0
        if proc.returncode != 0:
            sys.exit("%s failed with %d" % (args[0], proc.returncode))


def run_scan(scan, tree, extra=(), peak=False):
    """(songs, the Timed run)."""
    args = [scan, "--device-root", os.path.join(tree, "device"),
            "--cards-dir", os.path.join(tree, "cards"),
            "--mount", "\\Music=" + os.path.join(tree, "device", "Music"),
            "--config", "/dev/null", *extra]
    run = Timed(args, peak)
    songs = sum(int(m) for m in re.findall(r"songs\s+(\d+)", run.out))
    return songs, run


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
        is done; self.read: what it read meanwhile (as io_counts)."""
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
        self.read = io_counts(self.proc.pid)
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
    p.add_argument("--synthetic", action="store_true")
    p.add_argument("--mixed", action="store_true")
    a = p.parse_args()
    for tool in ("mpd", "mpc", "time"):
        if not shutil.which(tool):
            sys.exit("%s is needed (scripts/packages-bench.txt)" % tool)
    work = a.keep or tempfile.mkdtemp(prefix="melodeck-bench-")
    tree = os.path.join(work, "tree")
    n = a.files
    real = [] if a.synthetic else ["--real", "--mixed"] if a.mixed else ["--real"]
    mpd = Mpd(work, tree)
    try:
        shutil.rmtree(tree, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(n), *real], check=True)
        time.sleep(SETTLE_S)
        cold_dropped = drop_caches()
        print("load at the start: %s" % load())
        data = os.path.join(tree, "device", "Application Data")
        cold, warm, full, peak, reads = [], [], [], 0, []
        mpd_cold, mpd_update, mpd_rescan, mpd_peak, mpd_reads = [], [], [], 0, []

        def melodeck_cold():
            nonlocal peak
            shutil.rmtree(data, ignore_errors=True)
            drop_caches()
            songs, run = run_scan(a.scan, tree, peak=True)
            cold.append((run.wall, run.cpu))
            reads.append(run.read)
            peak = max(peak, run.peak_kb)
            return songs

        def mpd_cold_start():
            mpd.stop()
            drop_caches()
            mpd_cold.append(mpd.cold_start())
            mpd_reads.append(mpd.read)

        for r in range(a.runs):
            # Sides take turns going first, so that the machine's speed changing
            # meanwhile meets both alike.
            first = r % 2 == 0
            if first:
                songs = melodeck_cold()
            mpd_cold_start()
            if not first:
                songs = melodeck_cold()
            check_counts("cold scan", songs, mpd.songs(), n)
            for t in range(a.warm_turns):
                if (r + t) % 2:
                    mpd_update.append(mpd.timed("update", "--wait"))
                songs, run = run_scan(a.scan, tree)
                warm.append((run.wall, run.cpu))
                if (r + t) % 2 == 0:
                    mpd_update.append(mpd.timed("update", "--wait"))
                check_counts("warm rescan", songs, mpd.songs(), n)
            if not first:
                mpd_rescan.append(mpd.timed("rescan", "--wait"))
            songs, run = run_scan(a.scan, tree, ["--full"])
            full.append((run.wall, run.cpu))
            if first:
                mpd_rescan.append(mpd.timed("rescan", "--wait"))
            check_counts("full rescan", songs, mpd.songs(), n)
            mpd_peak = max(mpd_peak, mpd.peak_kb())
        time.sleep(1.1)  # a new modification time for MPD's change test
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree,
                        "--files", str(n), "--retag", "1", *real], check=True)
        mpd_changed = mpd.timed("update", "--wait")
        songs, run = run_scan(a.scan, tree)
        changed = (run.wall, run.cpu)
        check_counts("rescan after the retag", songs, mpd.songs(), n)
        mpd.stop()

        cold, warm, full = median(cold), median(warm), median(full)
        mpd_cold, mpd_update, mpd_rescan = median(mpd_cold), median(mpd_update), median(mpd_rescan)
        print("files: %d %s, stored by both; medians of %d runs (warm rescan: %d), process to"
              " process, sides taking turns" % (n, "made-up 2 KB MP3s" if a.synthetic else
                                                "songs of real length by real taggers" +
                                                (" (MP3, WMA, AAC, FLAC, Ogg, Opus, M4A)"
                                                 if a.mixed else ""),
                                                a.runs, a.runs * a.warm_turns))
        print("cold scans: %s" % ("page cache dropped before each" if cold_dropped else
                                  "page cache NOT dropped (no privilege): only the databases"
                                  " are new, the songs are read from the page cache"))
        print("%-34s %9s %9s %8s   %9s %9s %8s" % ("", "melodeck", "MPD", "ratio", "CPU mel.",
                                                  "CPU MPD", "ratio"))
        rows = [
            ("cold scan (MPD: first update)", cold, mpd_cold, "goal >= %.0fx" % GOAL_COLD),
            ("warm rescan vs MPD update", warm, mpd_update, "goal >= %.0fx" % GOAL_WARM),
            ("--full rescan vs MPD rescan", full, mpd_rescan, "both read every file"),
            ("rescan after 1% retag vs update", changed, mpd_changed, ""),
        ]
        for name, mine, theirs, goal in rows:
            print("%-34s %8.3fs %8.3fs %7.2fx   %8.3fs %8.3fs %7.2fx  %s"
                  % (name, mine[0], theirs[0], theirs[0] / mine[0], mine[1], theirs[1],
                     theirs[1] / max(mine[1], 1e-9), goal))
        mine, theirs = median(reads), median(mpd_reads)
        print("cold scan, bytes read per song file (whole process, its database and"
              " libraries too):")
        print("  read calls: melodeck %.0f, MPD %.0f (its songs are read through io_uring, which"
              " this leaves out);  from the disk: melodeck %.0f, MPD %.0f"
              % (mine[0] / n, theirs[0] / n, mine[1] / n, theirs[1] / n))
        print("peak memory (kernel's accounting): melodeck cold scan %d KB (goal < %d KB),"
              " MPD %d KB" % (peak, GOAL_PEAK_KB, mpd_peak))
        print("load at the end: %s" % load())
    finally:
        mpd.stop()
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
