#!/usr/bin/env python3
"""Tags end to end: melodeck-tags against TagLib on the same 5,000 files, process to
process (exec until exit, all files named on one command line), page cache warm.

bench_tags_tool.py --bin BUILD/bin [--files 5000] [--runs 5]

BUILD/bin holds melodeck-tags, mediainfo_taglib_peer and mediainfo_read_floor
(bench/mediainfo/run builds them with the project's flags). The files are the library benchmark's tagged MP3s
(bench/library/make_tree.py). Both sides must give the same title, album, artist and
genre for every file (TagLib's tag interface has no composer; melodeck-tags prints it
as well). Prints the machine load, both times (median of --runs) with their user and
system time, the ratio and the goal, and as the bound of any ratio the time of only
opening, reading and closing every file (mediainfo_read_floor).
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 4.0
FIELDS = ("title", "album", "artist", "genre")


def timed(args):
    """(wall, user, system) seconds of one run, and its result."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    took = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (took, after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime), r


def median(runs):
    """The run of median wall time (wall, user, system)."""
    return sorted(runs)[len(runs) // 2]


def parse(out, quoted):
    """{file: {field: text}} from either tool's output."""
    tags, current = {}, None
    field = re.compile(r'^  (%s):\s+(.*)$' % "|".join(FIELDS))
    for line in out.splitlines():
        if not line.startswith(" "):
            current = tags.setdefault(line, {})
            continue
        m = field.match(line)
        if m and current is not None:
            value = m.group(2)
            current[m.group(1)] = value[1:-1] if quoted else value
    return tags


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--files", type=int, default=5000)
    p.add_argument("--runs", type=int, default=5)
    a = p.parse_args()
    tags_tool = os.path.join(a.bin, "melodeck-tags")
    peer = os.path.join(a.bin, "mediainfo_taglib_peer")
    floor_tool = os.path.join(a.bin, "mediainfo_read_floor")
    for tool in (tags_tool, peer, floor_tool):
        if not os.access(tool, os.X_OK):
            sys.exit("missing %s" % tool)
    work = tempfile.mkdtemp(prefix="melodeck-tags-bench-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "..", "library", "make_tree.py"),
                        work, "--files", str(a.files), "--cards", "0"], check=True)
        files = sorted(os.path.join(d, f) for d, _, fs in os.walk(work) for f in fs
                       if f.endswith(".mp3"))
        subprocess.run(["cat", *files], stdout=subprocess.DEVNULL, check=True)
        mel_args = [tags_tool, "--config", "/dev/null", "--", *files]
        peer_args = [peer, "--print", *files]
        # Opening, reading and closing each file with nothing parsed: no tag reader can be
        # faster end to end, so TagLib's time over this bounds any tool's ratio.
        floor_args = [floor_tool, *files]
        mel_times, peer_times, floor_times = [], [], []
        for _ in range(a.runs):
            floor_times.append(timed(floor_args)[0])
            took, mel = timed(mel_args)
            mel_times.append(took)
            took, tag = timed(peer_args)
            peer_times.append(took)
        if mel.returncode != 0 or tag.returncode != 0:
            sys.exit("a tool failed: melodeck-tags %d, peer %d\n%s%s" %
                     (mel.returncode, tag.returncode, mel.stderr[-2000:], tag.stderr[-2000:]))
        mine, theirs = parse(mel.stdout, True), parse(tag.stdout, False)
        differ = [f for f in files if mine.get(f) != theirs.get(f)]
        if len(mine) != len(files) or differ:
            for f in differ[:5]:
                print("different: %s\n  melodeck %s\n  taglib   %s" % (f, mine.get(f), theirs.get(f)))
            sys.exit("the tools disagree on %d of %d files" % (len(differ), len(files)))
        mel, peer, floor = median(mel_times), median(peer_times), median(floor_times)
        print("load: %s" % subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
        print("tags end to end, %d files, same four fields for all; medians of %d runs"
              % (len(files), a.runs))
        # The system time is what opening, reading and closing the files costs either
        # side; the user time is each tool's own work.
        for name, (wall, user, system) in (("melodeck-tags", mel), ("TagLib", peer),
                                           ("open+read only", floor)):
            print("  %-13s  %.3f s  %6.0f files/s   user %.3f s  system %.3f s"
                  % (name, wall, len(files) / wall, user, system))
        print("  ratio %.2fx (goal >= %.0fx), user time %.2fx; TagLib / open+read only %.2fx (no tool"
              " reading every file can pass it)"
              % (peer[0] / mel[0], GOAL, peer[1] / max(mel[1], 1e-9), peer[0] / floor[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
