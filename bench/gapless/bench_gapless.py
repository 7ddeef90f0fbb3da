#!/usr/bin/env python3
"""Gapless playback as heard, under Xvfb: two tracks cut sample-exactly from one tone, in
FLAC, Opus and MP3 (the lame tool's LAME header; skipped without it), played by melodeck
with its audio written to standard output in real time (tests/e2e/gapless.py has how
the figures are taken). The sides alternate (gapless, then MELODECK_GAPLESS=0), R runs
each, each in a session of its own.

Prints per format and side the pause at the change (median and largest, ms) and the
samples heard against the samples made, with the load average. Goal: a gapless change
no longer than the normal buffer cadence, under 40 ms on a quiet machine, and every
sample of both tracks, nothing lost or added beyond the encoders' padding.

usage: bench_gapless.py [--bin BUILD_BIN] [--runs R] [--formats flac,opus,mp3]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import gapless  # noqa: E402
from e2e import Session  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--formats", default="flac,opus,mp3")
    args = parser.parse_args()
    formats = args.formats.split(",")
    if "mp3" in formats and not shutil.which("lame"):
        print("bench_gapless: no lame tool (scripts/install-deps --bench): MP3 skipped")
        formats.remove("mp3")
    session_args = types.SimpleNamespace(bin=os.path.abspath(args.bin), library=None)
    results = {(fmt, side): [] for fmt in formats for side in (True, False)}
    work = tempfile.mkdtemp(prefix="melodeck-gapless-")
    try:
        for run in range(args.runs):
            for fmt in formats:
                for side in (True, False):
                    folder = os.path.join(work, f"{fmt}-{int(side)}-{run}")
                    results[fmt, side].append(
                        gapless.run(Session, session_args, folder, fmt, gapless=side))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"load average {' '.join(f'{x:.1f}' for x in os.getloadavg())}, {args.runs} runs")
    print(f"{'format':8}{'side':10}{'pause median':>14}{'largest':>10}  samples heard / made")
    for (fmt, side), runs in results.items():
        pauses = [p for p, _, _ in runs if p is not None]
        heard = sorted({h - m for _, h, m in runs})
        print(f"{fmt:8}{'gapless' if side else 'plain':10}"
              f"{statistics.median(pauses):11.1f} ms{max(pauses):7.1f} ms  "
              f"{runs[0][2]} made, heard {', '.join(f'{d:+d}' for d in heard)}")
    print("goal: gapless under 40 ms on a quiet machine, +0 samples")
    return 0


if __name__ == "__main__":
    sys.exit(main())
