#!/usr/bin/env python3
"""A long session against a running Melodeck, run by hand (not in CTest).

Starts melodeck (offscreen, fakesink) on a private demo library of short songs, with
repeat on so that the queue never runs out, and drives it with melodeckctl the whole
time: next, previous, pause, play, stop, volume, status and metadata, one command
every --every seconds, while the songs also end by themselves. Once a minute it prints
the process's open descriptors, its memory, threads and CPU use over that minute, the
songs started (published title changes, as `melodeckctl --follow` sees them), the
commands sent, those that failed and the slowest. Memory is shown twice: anonymous (the
heap and the stacks, what a leak makes grow) and all that is resident, which includes
mapped libraries and shrinks when the machine runs short of memory. A program that gives
back what each song took shows flat descriptor and anonymous memory columns.

usage: python3 bench/soak/soak.py [--minutes 60] [--build build] [--seconds 1]
                                  [--every 0.25] [--nofile N]
  --nofile N   start melodeck with a descriptor limit of N (e.g. 128)
"""
import argparse
import itertools
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMMANDS = [["next"], ["metadata"], ["next"], ["pause"], ["play"], ["previous"],
            ["volume", "+5"], ["next"], ["stop"], ["play"], ["volume", "-5"], ["status"]]


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja"], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "melodeck", "melodeckctl"],
                   check=True, stdout=subprocess.DEVNULL)


class Process:
    """Descriptors, memory, threads and CPU time of one process, from /proc."""

    def __init__(self, pid):
        self.pid = pid
        self.ticks = os.sysconf("SC_CLK_TCK")

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.pid}/fd"))

    def status(self, field):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / self.ticks  # utime + stime


class SongCounter:
    """Counts the published title changes that `melodeckctl --follow` prints."""

    def __init__(self, ctl, env):
        self.follow = subprocess.Popen([ctl, "--follow"], env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
        self.lock = threading.Lock()
        self.count = 0
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.follow.stdout:
            if line.startswith("title\t"):
                with self.lock:
                    self.count += 1

    def take(self):
        with self.lock:
            count, self.count = self.count, 0
        return count

    def stop(self):
        self.follow.terminate()
        self.follow.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="build folder (the programs are built there first)")
    parser.add_argument("--seconds", type=int, default=1, help="length of each song")
    parser.add_argument("--every", type=float, default=0.25, help="seconds between commands")
    parser.add_argument("--nofile", type=int, default=0, help="melodeck's descriptor limit")
    args = parser.parse_args()
    build(os.path.abspath(args.build))
    bin_dir = os.path.join(os.path.abspath(args.build), "bin")
    ctl = os.path.join(bin_dir, "melodeckctl")

    work = tempfile.mkdtemp(prefix="melodeck-soak-")
    env = dict(os.environ)
    for name in ("runtime", "config", "data"):
        os.makedirs(os.path.join(work, name), mode=0o700)
    env.update(XDG_RUNTIME_DIR=f"{work}/runtime", XDG_CONFIG_HOME=f"{work}/config",
               XDG_DATA_HOME=f"{work}/data", MELODECK_AUDIO_SINK="fakesink",
               SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               MELODECK_QUEUE_TAG=f"soak-{os.getpid()}")
    subprocess.run([os.path.join(ROOT, "scripts", "make-demo-library"), "--seconds",
                    str(args.seconds), f"{work}/library"], check=True, stdout=subprocess.DEVNULL)

    def limit():
        if args.nofile:
            resource.setrlimit(resource.RLIMIT_NOFILE, (args.nofile, args.nofile))

    log = open(f"{work}/melodeck.log", "w")
    melodeck = subprocess.Popen(
        [os.path.join(bin_dir, "melodeck"), "--device-root", f"{work}/library/device",
         "--cards-dir", f"{work}/library/cards"],
        env=env, stdout=log, stderr=subprocess.STDOUT, preexec_fn=limit)

    def run(command):
        start = time.monotonic()
        try:
            done = subprocess.run([ctl] + command, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, timeout=30)
            result = done.returncode, done.stdout.strip()
        except subprocess.TimeoutExpired:
            result = -1, ""
        return result + (time.monotonic() - start,)

    try:
        for _ in range(100):
            if run(["status"])[1] in ("Stopped", "Playing", "Paused"):
                break
            time.sleep(0.2)
        else:
            print("soak: melodeck did not start")
            return 1
        run(["repeat", "on"])
        run(["play-pause"])  # at a fresh start, the whole library
        for _ in range(50):
            if run(["status"])[1] == "Playing":
                break
            time.sleep(0.2)
        songs = SongCounter(ctl, env)
        process = Process(melodeck.pid)
        print(f"soak: melodeck {melodeck.pid}, songs of {args.seconds} s, a command every "
              f"{args.every} s" + (f", descriptor limit {args.nofile}" if args.nofile else ""))
        print(" minute  descriptors  anon MB  rss MB  threads  cpu %  songs  commands  failed"
              "  slowest ms")
        end = time.monotonic() + args.minutes * 60
        minute_start, cpu_start = time.monotonic(), process.cpu_seconds()
        sent = failed = 0
        slowest = 0.0
        rows = []
        for command in itertools.cycle(COMMANDS):
            code, _, took = run(command)
            sent += 1
            failed += code != 0
            slowest = max(slowest, took)
            now = time.monotonic()
            if now - minute_start >= 60 or now >= end:
                cpu = process.cpu_seconds()
                row = (len(rows) + 1, process.descriptors(), process.status("RssAnon") / 1024,
                       process.status("VmRSS") / 1024, process.status("Threads"),
                       100 * (cpu - cpu_start) / (now - minute_start))
                rows.append(row)
                print(f"{row[0]:7d}  {row[1]:11d}  {row[2]:7.1f}  {row[3]:6.1f}  {row[4]:7d}"
                      f"  {row[5]:5.1f}  {songs.take():5d}  {sent:8d}  {failed:6d}"
                      f"  {slowest * 1000:10.0f}", flush=True)
                minute_start, cpu_start = now, cpu
                sent = failed = 0
                slowest = 0.0
            if now >= end or melodeck.poll() is not None:
                break
            time.sleep(args.every)
        if melodeck.poll() is not None:
            print(f"soak: melodeck ended early ({melodeck.returncode}); see {work}/melodeck.log")
            return 1
        first, last = rows[0], rows[-1]
        print(f"soak: from minute 1 to {last[0]}: descriptors {first[1]} -> {last[1]}, "
              f"anonymous memory {first[2]:.1f} -> {last[2]:.1f} MB")
        run(["quit"])
        melodeck.wait(timeout=30)
        songs.stop()
    finally:
        if melodeck.poll() is None:
            melodeck.kill()
            melodeck.wait()
        log.close()
        with open(f"{work}/melodeck.log") as f:
            lines = f.read().splitlines()
        if lines:
            print(f"soak: melodeck wrote {len(lines)} lines to stderr; the last ones:")
            for line in lines[-5:]:
                print("  " + line)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
