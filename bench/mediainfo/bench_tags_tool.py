#!/usr/bin/env python3
"""Tags end to end: melodeck-tags against TagLib on the same songs, process to process
(exec until exit, all files named on one command line), page cache warm, taking turns.

bench_tags_tool.py --bin BUILD/bin --corpus DIR [--runs 5] [--kinds mp3,wma,aac]
                   [--goal 4] [--floor-goal 0]

BUILD/bin holds melodeck-tags, mediainfo_taglib_peer and mediainfo_read_floor
(bench/mediainfo/run builds them with the project's flags). The songs are the tag
benchmark's corpus, written by real encoders and taggers (make_corpus.py), of the
--kinds named (the corpus' folders). Both sides must give the same title, album, artist
and genre for every file (TagLib's tag interface has no composer; melodeck-tags prints
it as well), except the genre "Other" that the library's AAC reader gives an ID3v1 tag
without one; for FLAC, Ogg Vorbis, Opus and M4A songs the composer as well, every
value of a field joined (the peer joins them as the library does), and a text longer
than the library keeps (259 UTF-16 units) may be cut there. Prints the machine load,
both times (median of --runs) with their user and system time, the ratio and the goal,
the bytes each tool read per file (the kernel's count of its read calls), and as the
bound of any ratio the time of only opening each file, reading its first page and
closing it (mediainfo_read_floor); with --floor-goal, the goal for melodeck-tags'
time over that floor's.
"""
import argparse
import os
import re
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 4.0
GOAL_BYTES = 1.5  # melodeck's bytes read per file at most 1.5x TagLib's
FIELDS = ("title", "album", "artist", "genre", "composer")
DESKTOP = (".flac", ".ogg", ".opus", ".m4a")
MAX_UNITS = 259


def rchar():
    """Bytes this script and its reaped children read with read calls."""
    with open("/proc/self/io") as f:
        return int(re.search(r"^rchar: (\d+)", f.read(), re.M).group(1))


def timed(args):
    """(wall, user, system) seconds of one run, the bytes it read, and its result."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    read_before = rchar()
    start = time.monotonic()
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    took = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    read = rchar() - read_before - len(r.stdout) - len(r.stderr)  # less its output
    r.stdout, r.stderr = r.stdout.decode(), r.stderr.decode()
    return (took, after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime), read, r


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


def units(text):
    return len(text.encode("utf-16-le")) // 2


def cut_alike(mine, theirs):
    """True when `mine` is `theirs` as far as the library keeps a text."""
    return mine == theirs or (units(theirs) > MAX_UNITS and units(mine) <= MAX_UNITS and
                              theirs.startswith(mine))


def same(path, mine, theirs):
    """True when both tools read the same, or differ only where the library's AAC reader
    is meant to: an ID3v1 tag without a genre gives it "Other". The TagLib peer prints
    no composer for MP3, WMA and AAC songs."""
    if mine and theirs and "composer" not in theirs:
        mine = {k: v for k, v in mine.items() if k != "composer"}
    if mine == theirs:
        return True
    if path.endswith(DESKTOP) and mine and theirs:
        return mine.keys() == theirs.keys() and all(cut_alike(mine[k], theirs[k]) for k in mine)
    if not path.endswith(".aac") or not mine or not theirs:
        return False
    return mine.get("genre") == "Other" and not theirs.get("genre") and \
        dict(mine, genre="") == dict(theirs, genre="")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--corpus", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--kinds", default="mp3,wma,aac")
    p.add_argument("--goal", type=float, default=GOAL)
    p.add_argument("--floor-goal", type=float, default=0)
    a = p.parse_args()
    tags_tool = os.path.join(a.bin, "melodeck-tags")
    peer = os.path.join(a.bin, "mediainfo_taglib_peer")
    floor_tool = os.path.join(a.bin, "mediainfo_read_floor")
    for tool in (tags_tool, peer, floor_tool):
        if not os.access(tool, os.X_OK):
            sys.exit("missing %s" % tool)
    kinds = a.kinds.split(",")
    files = sorted(os.path.join(d, f) for kind in kinds
                   for d, _, fs in os.walk(os.path.join(a.corpus, kind)) for f in fs
                   if f.endswith("." + kind))
    if not files:
        sys.exit("no songs in %s (make_corpus.py writes them)" % a.corpus)
    subprocess.run(["cat", *files], stdout=subprocess.DEVNULL, check=True)
    mel_args = [tags_tool, "--config", "/dev/null", "--", *files]
    peer_args = [peer, "--print", *files]
    # Opening each file, reading its first page and closing it, with nothing parsed:
    # no tag reader can be faster end to end, so TagLib's time over this bounds any
    # tool's ratio.
    floor_args = [floor_tool, *files]
    mel_times, peer_times, floor_times = [], [], []
    for run in range(a.runs):
        floor_times.append(timed(floor_args)[0])
        # The sides take turns going first.
        for side in ((0, 1) if run % 2 == 0 else (1, 0)):
            if side == 0:
                took, mel_read, mel = timed(mel_args)
                mel_times.append(took)
            else:
                took, peer_read, tag = timed(peer_args)
                peer_times.append(took)
    if mel.returncode != 0 or tag.returncode != 0:
        sys.exit("a tool failed: melodeck-tags %d, peer %d\n%s%s" %
                 (mel.returncode, tag.returncode, mel.stderr[-2000:], tag.stderr[-2000:]))
    mine, theirs = parse(mel.stdout, True), parse(tag.stdout, False)
    differ = [f for f in files if not same(f, mine.get(f), theirs.get(f))]
    if len(mine) != len(files) or differ:
        for f in differ[:5]:
            print("different: %s\n  melodeck %s\n  taglib   %s" % (f, mine.get(f), theirs.get(f)))
        sys.exit("the tools disagree on %d of %d files" % (len(differ), len(files)))
    mel, peer, floor = median(mel_times), median(peer_times), median(floor_times)
    print("load: %s" % subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("tags end to end, %d files (%s), same fields for all; medians of %d runs"
          % (len(files), ", ".join(kinds), a.runs))
    # The system time is what opening, reading and closing the files costs either
    # side; the user time is each tool's own work.
    for name, (wall, user, system) in (("melodeck-tags", mel), ("TagLib", peer),
                                       ("open+read only", floor)):
        print("  %-13s  %.3f s  %6.0f files/s   user %.3f s  system %.3f s"
              % (name, wall, len(files) / wall, user, system))
    print("  ratio %.2fx (goal >= %.0fx), user time %.2fx; TagLib / open+read only %.2fx (no tool"
          " reading every file can pass it)"
          % (peer[0] / mel[0], a.goal, peer[1] / max(mel[1], 1e-9), peer[0] / floor[0]))
    if a.floor_goal:
        print("  melodeck-tags / open+read only %.2fx (goal <= %.0fx)"
              % (mel[0] / floor[0], a.floor_goal))
    print("  bytes read per file (whole process): melodeck-tags %.0f, TagLib %.0f, ratio"
          " %.2f (goal <= %.1f)" % (mel_read / len(files), peer_read / len(files),
                                    mel_read / peer_read, GOAL_BYTES))
    print("load: %s" % subprocess.run(["uptime"], capture_output=True,
                                       text=True).stdout.strip())


if __name__ == "__main__":
    main()
