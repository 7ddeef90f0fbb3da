#!/usr/bin/env python3
"""Compares what two builds store and show, so a speed change can show it changed nothing.

compare_outputs.py OLD_BIN NEW_BIN [--files 3000] [--corpus DIR] [--real]

OLD_BIN and NEW_BIN are the bin folders of two builds (melodeck-scan, melodeck-tags).
Each build scans its own copy of one generated tree: a first scan, a rescan with
nothing changed, and a rescan after some files were retagged (one with its
modification time put back), one deleted and one added; after each, every library
list (songs with paths, the four value lists, filtered lists) must be the same for
both builds. Then melodeck-tags of both must print the same for every song file of the
tree, the files of --corpus (default: the tag benchmark's corpus when present) and a
missing file, a folder and an unreadable file. Exits 1 on the first difference.
--real makes the tree of songs written by real taggers (make_tree.py --real).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
QUERIES = [["songs"], ["artists"], ["albums"], ["genres"], ["composers"],
           ["0", "2"], ["2", "1", "artist=Artist 001"], ["6", "2", "genre=Genre 03"],
           ["composers", "composer=Composer 004"]]


def scan_args(tree):
    return ["--device-root", os.path.join(tree, "device"),
            "--cards-dir", os.path.join(tree, "cards"),
            "--mount", "\\Music=" + os.path.join(tree, "device", "Music"),
            "--config", "/dev/null"]


def library_state(scan, tree):
    """Every query's output, after a scan of the tree."""
    out = subprocess.run([scan, *scan_args(tree)], check=True, capture_output=True,
                         text=True).stdout
    counts = [line for line in out.splitlines() if "songs" in line]
    lists = {}
    for q in QUERIES:
        lists[" ".join(q)] = subprocess.run([scan, *scan_args(tree), "--query", *q], check=True,
                                            capture_output=True, text=True).stdout
    return counts, lists


def change(tree, real):
    """Retags a few files (one keeping its modification time), deletes one, adds one."""
    subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), tree, "--files",
                    str(files_in(tree)), "--retag", "1", *real], check=True)
    songs = sorted(os.path.join(d, f) for d, _, fs in os.walk(tree) for f in fs
                   if f.endswith(".mp3"))
    kept = songs[1]
    st = os.stat(kept)
    with open(kept, "r+b") as f:
        data = bytearray(f.read())
        at = data.find(b"Song ")
        data[at:at + 5] = b"Sung "
        f.seek(0)
        f.write(data)
    os.utime(kept, ns=(st.st_atime_ns, st.st_mtime_ns))
    os.remove(songs[2])
    shutil.copy(songs[3], os.path.join(os.path.dirname(songs[3]), "added.mp3"))


def files_in(tree):
    return int(open(os.path.join(tree, ".files")).read())


def compare(what, old, new):
    if old != new:
        print("DIFFERENT: %s" % what)
        for line in sorted(set(str(old).splitlines()) ^ set(str(new).splitlines()))[:20]:
            print("  " + line)
        sys.exit(1)
    print("same: %s" % what)


def tags_output(tags, files):
    lines = []
    for i in range(0, len(files), 500):
        r = subprocess.run([tags, "--config", "/dev/null", "--", *files[i:i + 500]],
                           capture_output=True, text=True)
        lines.append("exit %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
    return "".join(lines)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--files", type=int, default=3000)
    p.add_argument("--corpus", default=os.path.join(HERE, "..", "out", "mediainfo", "corpus"))
    p.add_argument("--real", action="store_true")
    a = p.parse_args()
    real = ["--real"] if a.real else []
    work = tempfile.mkdtemp(prefix="melodeck-compare-")
    try:
        base = os.path.join(work, "base")
        subprocess.run([sys.executable, os.path.join(HERE, "make_tree.py"), base, "--files",
                        str(a.files), *real], check=True)
        with open(os.path.join(base, ".files"), "w") as f:
            f.write(str(a.files))
        trees = {}
        for side in ("old", "new"):
            trees[side] = os.path.join(work, side)
            # cp keeps the holes of sparse songs, which shutil would fill.
            subprocess.run(["cp", "-a", "--sparse=always", base, trees[side]], check=True)
        time.sleep(2.5)  # the files' times settle, so rescans may keep their records
        scans = {side: os.path.join(getattr(a, side), "melodeck-scan") for side in trees}
        for step in ("first scan", "rescan, nothing changed", "rescan after changes"):
            if step == "rescan after changes":
                for side in trees:
                    change(trees[side], real)
            states = {side: library_state(scans[side], trees[side]) for side in trees}
            if step == "rescan after changes" and not all(
                    mark in states["new"][1]["songs"] for mark in ("(retagged)", "Sung ")):
                sys.exit("the changes did not reach the library")
            compare(step + ": songs per storage", states["old"][0], states["new"][0])
            for q in QUERIES:
                compare(step + ": --query " + " ".join(q), states["old"][1][" ".join(q)],
                        states["new"][1][" ".join(q)])

        tree = trees["new"]
        files = sorted(os.path.join(d, f) for d, _, fs in os.walk(tree) for f in fs
                       if f.endswith(".mp3"))
        if os.path.isdir(a.corpus):
            files += sorted(os.path.join(d, f) for d, _, fs in os.walk(a.corpus) for f in fs)
        odd = os.path.join(work, "odd")
        os.makedirs(os.path.join(odd, "folder.mp3"))
        with open(os.path.join(odd, "locked.mp3"), "wb") as f:
            f.write(b"ID3")
        os.chmod(os.path.join(odd, "locked.mp3"), 0)
        files += [os.path.join(odd, n) for n in ("missing.mp3", "folder.mp3", "locked.mp3")]
        outputs = {side: tags_output(os.path.join(getattr(a, side), "melodeck-tags"), files)
                   for side in ("old", "new")}
        compare("melodeck-tags of %d files" % len(files), outputs["old"], outputs["new"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
