#!/usr/bin/env python3
"""Tags end to end: melodeck-tags against TagLib on the same 5,000 files, process to
process (exec until exit, all files named on one command line), page cache warm.

bench_tags_tool.py --bin BUILD/bin [--files 5000] [--runs 5]

BUILD/bin holds melodeck-tags and mediainfo_taglib_peer (bench/mediainfo/run builds
both with the project's flags). The files are the library benchmark's tagged MP3s
(bench/library/make_tree.py). Both sides must give the same title, album, artist and
genre for every file (TagLib's tag interface has no composer; melodeck-tags prints it
as well). Prints the machine load, both times (median of --runs), the ratio and the
goal.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 4.0
FIELDS = ("title", "album", "artist", "genre")


def timed(args):
    start = time.monotonic()
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return time.monotonic() - start, r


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
    for tool in (tags_tool, peer):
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
        mel_times, peer_times = [], []
        for _ in range(a.runs):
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
        mel_time = sorted(mel_times)[len(mel_times) // 2]
        peer_time = sorted(peer_times)[len(peer_times) // 2]
        print("load: %s" % subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
        print("tags end to end, %d files, same four fields for all; medians of %d runs"
              % (len(files), a.runs))
        print("  melodeck-tags  %.3f s  %6.0f files/s" % (mel_time, len(files) / mel_time))
        print("  TagLib         %.3f s  %6.0f files/s" % (peer_time, len(files) / peer_time))
        print("  ratio %.2fx (goal >= %.0fx)" % (peer_time / mel_time, GOAL))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
