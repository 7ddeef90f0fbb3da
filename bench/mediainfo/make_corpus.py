#!/usr/bin/env python3
"""Writes the tag benchmark's corpus: songs as real encoders and taggers write them.

make_corpus.py DIR [--mp3 2000] [--wma 300] [--aac 300] [--flac 1250] [--ogg 1250]
                  [--opus 1250] [--m4a 1250] [--clips DIR]

DIR/mp3, DIR/wma, DIR/aac, DIR/flac, DIR/ogg, DIR/opus and DIR/m4a (100 files a
folder) hold:
- MP3: lame's audio tagged in turn by mutagen (ID3v2.3, and 2.4 in ISO-8859-1, UTF-16
  or UTF-8, with ID3v1), id3v2 (id3lib: ID3v2.3 and ID3v1) and eyeD3 (ID3v2.4, one
  song in ten with a cover picture of 20 to 120 KB); and one in fifty encoded and tagged by lame itself (shorter
  songs, written whole);
- WMA: ffmpeg's ASF muxer writing the tags, or mutagen's ASF tagger;
- AAC (ADTS): ffmpeg's muxer with its ID3v2.4 tag, or mutagen's ID3v2.3 and ID3v1;
- FLAC (metaflac, mutagen, ffmpeg), Ogg Vorbis (vorbiscomment, mutagen, ffmpeg), Opus
  (mutagen, ffmpeg) and M4A (mutagen, AtomicParsley, ffmpeg, which writes the movie
  atom last), in turn: one song in six with two artists or two genres (ffmpeg keeps
  them as one "A; B" text), one in twenty with a title of 300 to 1,000 characters, up
  to 40 more comments (descriptions, MusicBrainz and ReplayGain values, lyrics of up
  to 4 KB), and a front cover in half of them (ffmpeg's aside) of 4 KB to 1 MB.
Songs are about four minutes long, written sparse (see bench/library/real_songs.py).
Titles, artists, albums, genres and composers vary in length and script. DIR/.complete
marks a finished corpus.
"""
import argparse
import multiprocessing
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "library"))
import real_songs  # noqa: E402

VERSION = "real-songs 2"
XIPH_KINDS = ("flac", "ogg", "opus", "m4a")
EXTRA_NAMES = ("COMMENT", "DESCRIPTION", "ENCODER", "MUSICBRAINZ_TRACKID",
               "MUSICBRAINZ_ALBUMID", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_GAIN",
               "LABEL", "ISRC", "PERFORMER", "COPYRIGHT", "LYRICS")
LATIN = "abcdefghijklmnopqrstuvwxyz \u00e9\u00fc\u00f1\u00c5"
WIDE = "\u65e5\u672c\u0416\u03a9\u20ac"
GENRES = ("Rock", "Jazz", "Hip-Hop", "Classical", "Electronic", "Folk", "Soundtrack",
          "Drum & Bass", "Chanson", "Synthpop")


def text(rnd, lo, hi, wide):
    out = "".join(rnd.choice(WIDE) if wide and rnd.random() < 0.1 else rnd.choice(LATIN)
                  for _ in range(rnd.randint(lo, hi))).strip()
    return out or "x"


def song_tags(rnd, wide):
    tags = {"title": text(rnd, 1, 60, wide), "artist": text(rnd, 1, 40, wide)}
    if rnd.random() < 0.85:
        tags["album"] = text(rnd, 1, 50, wide)
    if rnd.random() < 0.7:
        tags["genre"] = rnd.choice(GENRES)
    if rnd.random() < 0.3:
        tags["composer"] = text(rnd, 3, 30, wide)
    return tags


def desktop_tags(rnd):
    """Tags as desktop collections have them: several values, long ones, many other
    comments."""
    tags = song_tags(rnd, True)
    if rnd.random() < 1 / 6:
        key = rnd.choice(("artist", "genre"))
        tags[key] = [tags.get(key) or "x", text(rnd, 3, 30, True)]
    if rnd.random() < 0.05:
        tags["title"] = text(rnd, 300, 1000, True)
    extra = []
    for _ in range(rnd.choice((0, 2, 5, 10, 40))):
        name = rnd.choice(EXTRA_NAMES)
        extra.append((name, text(rnd, 1000, 4000, True) if name == "LYRICS"
                      else text(rnd, 4, 80, False)))
    return tags, extra


def cover_bytes(rnd):
    """A front cover in half of the songs: small, common or large."""
    if rnd.random() < 0.5:
        return None
    kb = rnd.choice(((4, 30), (50, 200), (300, 1000)))
    return rnd.randbytes(rnd.randint(*kb) * 1024)


def write_desktop(job):
    real_songs.write_tagged(*job[:5], extra=job[5], cover=job[6])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--mp3", type=int, default=2000)
    p.add_argument("--wma", type=int, default=300)
    p.add_argument("--aac", type=int, default=300)
    for kind in XIPH_KINDS:
        p.add_argument("--" + kind, type=int, default=1250)
    p.add_argument("--clips", default=os.path.join(HERE, "..", "out", "clips"))
    a = p.parse_args()
    real_songs.use_debian_python()
    shutil.rmtree(a.out, ignore_errors=True)
    clips = real_songs.clips(a.clips, ("mp3", "wma", "aac", *XIPH_KINDS))
    rnd = random.Random(20261221)

    def path(kind, i):
        return os.path.join(a.out, kind, "%02d" % (i // 100), "%s %05d.%s" % (kind, i, kind))

    taggers = real_songs.MP3_TAGGERS
    for i in range(a.mp3):
        encoding = (0, 1, 3)[i // len(taggers) % 3]
        tagger = taggers[i % len(taggers)]
        tags = song_tags(rnd, encoding != 0 and tagger.startswith("mutagen"))
        if i % 50 == 49:
            real_songs.write_lame_mp3(path("mp3", i), tags, rnd.randint(10, 40))
            continue
        # A picture of 20 to 120 KB, as players add, in one song of ten (all by eyeD3).
        cover = rnd.randbytes(rnd.randint(20, 120) * 1024) if i % 10 == 3 else None
        real_songs.write_mp3(path("mp3", i), clips["mp3"][i % len(clips["mp3"])], tags, tagger,
                             encoding, cover)
    for kind, count, write in (("wma", a.wma, real_songs.write_wma),
                               ("aac", a.aac, real_songs.write_aac)):
        for i in range(count):
            write(path(kind, i), clips[kind][i % len(clips[kind])], song_tags(rnd, True),
                  ("ffmpeg", "mutagen")[i % 2])
    jobs = []
    for kind in XIPH_KINDS:
        taggers = real_songs.TAGGERS[kind]
        for i in range(getattr(a, kind)):
            tags, extra = desktop_tags(rnd)
            jobs.append((path(kind, i), kind, clips[kind][i % len(clips[kind])], tags,
                         taggers[i % len(taggers)], extra, cover_bytes(rnd)))
    # Each song is a few taggers' processes on a copy of its clip: several at once.
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        pool.map(write_desktop, jobs, chunksize=16)
    with open(os.path.join(a.out, ".complete"), "w") as f:
        f.write(VERSION + "\n")
    print("corpus: %d MP3, %d WMA, %d AAC, %s songs in %s"
          % (a.mp3, a.wma, a.aac, ", ".join("%d %s" % (getattr(a, k), k.upper())
                                             for k in XIPH_KINDS), a.out))


if __name__ == "__main__":
    main()
