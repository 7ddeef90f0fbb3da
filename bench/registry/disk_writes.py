#!/usr/bin/env python3
"""Whether the disk can sleep while melodeck plays.

Starts melodeck headless on the demo library, plays, and for SECONDS counts the
changes (writes, creations, renames) inside its configuration folder, where the stored
registry lives, and inside the runtime folder, where the published values go. A
baseline run does the same while melodeck only sits in the library. Goal: 0 changes
under the configuration folder while playing.

usage: disk_writes.py [--bin BUILD_BIN] [--seconds N]
"""
import argparse
import ctypes
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
INFO_KEY = r"HKLM\Software\Velmor\Melodeck\information"

IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x2, 0x8, 0x80, 0x100, 0x200
MASK = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE


class Watch:
    """inotify over a folder and every folder below it."""

    def __init__(self, top):
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK)
        self.events = 0
        for folder, _, _ in os.walk(top):
            libc.inotify_add_watch(self.fd, folder.encode(), MASK)

    def take(self):
        data = os.read(self.fd, 65536)
        pos = 0
        while pos < len(data):
            _, _, _, length = struct.unpack_from("iIII", data, pos)
            pos += 16 + length
            self.events += 1


def count(tops, seconds):
    """The changes in each folder during `seconds`."""
    watches = [Watch(top) for top in tops]
    by_fd = {w.fd: w for w in watches}
    deadline = time.time() + seconds
    while time.time() < deadline:
        ready, _, _ = select.select(list(by_fd), [], [], max(0.0, deadline - time.time()))
        for fd in ready:
            by_fd[fd].take()
    for w in watches:
        os.close(w.fd)
    return [w.events for w in watches]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="melodeck-disk-")
    try:
        library = os.path.join(work, "library")
        subprocess.run([os.path.join(ROOT, "scripts", "make-demo-library"), "--seconds", "30",
                        library], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ)
        for name in ("config", "runtime", "data"):
            os.makedirs(os.path.join(work, name), mode=0o700)
        env.update({"XDG_CONFIG_HOME": os.path.join(work, "config"),
                    "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
                    "XDG_DATA_HOME": os.path.join(work, "data"),
                    "MELODECK_AUDIO_SINK": "fakesink", "SDL_VIDEODRIVER": "offscreen",
                    "SDL_AUDIODRIVER": "dummy", "MELODECK_QUEUE_TAG": os.path.basename(work)})

        def reg(*argv):
            return subprocess.run([os.path.join(args.bin, "melodeck-reg"), *argv], env=env,
                                  capture_output=True, text=True).stdout

        app = subprocess.Popen([os.path.join(args.bin, "melodeck"), "--device-root",
                                os.path.join(library, "device"), "--cards-dir",
                                os.path.join(library, "cards")], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.time() + 30
            while "0x2" not in reg("query", INFO_KEY, "/v", "status") and time.time() < deadline:
                time.sleep(0.1)
            time.sleep(1)  # the first scan's caches are written
            rows = []
            for phase in ("idle in the library", "playing"):
                if phase == "playing":
                    # Command 2 of the published key: play everything.
                    reg("add", INFO_KEY, "/v", "command", "/t", "REG_DWORD", "/d", "2", "/f")
                    time.sleep(1.5)
                    status = reg("query", INFO_KEY, "/v", "status")
                    if "0x4" not in status:
                        print("disk_writes: melodeck does not play:", status.strip())
                        return 1
                stored, published = count([os.path.join(work, "config"),
                                           os.path.join(work, "runtime")], args.seconds)
                rows.append((phase, stored, published))
        finally:
            app.terminate()
            app.wait(30)
        load = os.getloadavg()[0]
        print(f"changes in {args.seconds:.0f} s (load {load:.1f}, {os.cpu_count()} cores)")
        print(f"{'':24}{'configuration folder':>22}{'runtime folder':>16}")
        for phase, stored, published in rows:
            print(f"{phase:24}{stored:>22}{published:>16}")
        goal = rows[-1][1] == 0
        print(f"goal: 0 changes in the configuration folder while playing: "
              f"{'met' if goal else 'NOT met'}")
        return 0 if goal else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
