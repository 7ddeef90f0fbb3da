#!/usr/bin/env python3
"""Builds a device tree of tagged MP3 files for the library benchmark and tests.

make_tree.py OUT --files N [--cards 2] [--retag PERCENT] [--seed S]
             [--real [--mixed] [--clips DIR]]

OUT/device is the device root ("My Documents" and "Music" with nested artist and
album folders), OUT/cards/card1.. are the storage cards. Every file is an ID3v2.3 tag
(title, album, artist, genre, composer) followed by a few silent MPEG-1 Layer III
frames, so that tag readers and decoders alike accept it. About 500 artists, 1,000
albums, 40 genres and 200 composers at 10,000 files (scaled for other sizes).
--retag rewrites the title of PERCENT of the files of an existing tree.

--real makes the files songs of a real length as lame encodes them, tagged by real
taggers in turn (mutagen ID3v2.3 and 2.4 with ID3v1, id3v2, eyeD3; see real_songs.py),
with the same values; their encoded audio is kept in --clips (default bench/out/clips).
--mixed makes them MP3, WMA, AAC, FLAC, Ogg Vorbis, Opus and M4A songs in turn, each
kind by its own taggers in turn (real_songs.py).
"""
import argparse
import multiprocessing
import os
import random
import struct

import real_songs

HERE = os.path.dirname(os.path.abspath(__file__))


def frame(frame_id, text):
    data = b"\x00" + text.encode("latin-1")
    return frame_id.encode() + struct.pack(">I", len(data)) + b"\x00\x00" + data


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


# 128 kbit/s, 44.1 kHz, mono, no padding: 417 bytes per frame, all-zero side info.
MPEG_FRAME = b"\xff\xfb\x90\xc4" + bytes(413)


def song_bytes(title, album, artist, genre, composer):
    body = (frame("TIT2", title) + frame("TALB", album) + frame("TPE1", artist) +
            frame("TCON", genre) + frame("TCOM", composer))
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body + MPEG_FRAME * 4


MIXED = ("mp3", "wma", "aac", "flac", "ogg", "opus", "m4a")


def layout(n, cards, seed, mixed=False):
    rnd = random.Random(seed)
    scale = n / 10000.0
    artists = max(1, int(500 * scale))
    albums = max(1, int(1000 * scale))
    genres = 40
    composers = max(1, int(200 * scale))
    per_card = n // 10 if cards else 0
    for i in range(n):
        album = i * albums // n  # consecutive files share albums
        artist = album * artists // albums
        tags = ("Song %05d" % i, "Album %04d" % album, "Artist %03d" % artist,
                "Genre %02d" % rnd.randrange(genres), "Composer %03d" % rnd.randrange(composers))
        if i < per_card * cards:
            where = os.path.join("cards", "card%d" % (i // per_card + 1), "Artist %03d" % artist,
                                 "Album %04d" % album)
        elif i % 3 == 0:
            where = os.path.join("device", "Music", "Artist %03d" % artist, "Album %04d" % album)
        else:
            where = os.path.join("device", "My Documents", "Music", "Artist %03d" % artist,
                                 "Album %04d" % album, "disc %d" % (i % 2 + 1))
        kind = MIXED[i % len(MIXED)] if mixed else "mp3"
        yield os.path.join(where, "%05d.%s" % (i, real_songs.EXTENSIONS[kind])), tags


def write_real(job):
    """Writes the i-th song of a job (clips, mixed, path, tags, i) with a real tagger."""
    clips, mixed, path, tags, i = job
    kind = os.path.splitext(path)[1][1:]
    clip = clips[kind][i % real_songs.CLIPS]
    # The i-th song of its kind takes that kind's taggers in turn.
    nth = i // len(MIXED) if mixed else i
    tags = dict(zip(real_songs.FIELDS, tags))
    if kind == "mp3":
        taggers = real_songs.MP3_TAGGERS
        real_songs.write_mp3(path, clip, tags, taggers[nth % len(taggers)],
                             encoding=(0, 1, 3)[nth // 4 % 3])
    elif kind in ("wma", "aac"):
        write_kind = real_songs.write_wma if kind == "wma" else real_songs.write_aac
        write_kind(path, clip, tags, ("ffmpeg", "mutagen")[nth % 2])
    else:
        taggers = real_songs.TAGGERS[kind]
        real_songs.write_tagged(path, kind, clip, tags, taggers[nth % len(taggers)])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--files", type=int, default=10000)
    p.add_argument("--cards", type=int, default=2)
    p.add_argument("--retag", type=float, default=0.0)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--real", action="store_true")
    p.add_argument("--mixed", action="store_true")
    p.add_argument("--clips", default=os.path.join(HERE, "..", "out", "clips"))
    a = p.parse_args()
    a.real = a.real or a.mixed
    if a.real:
        real_songs.use_debian_python()
    items = list(layout(a.files, a.cards, a.seed, a.mixed))
    if a.retag:
        rnd = random.Random(a.seed + 1)
        for rel, tags in rnd.sample(items, int(len(items) * a.retag / 100.0)):
            path = os.path.join(a.out, rel)
            if a.real:
                real_songs.retag(path, tags[0] + " (retagged)")
                continue
            title, album, artist, genre, composer = tags
            with open(path, "wb") as f:
                f.write(song_bytes(title + " (retagged)", album, artist, genre, composer))
        return
    if a.real:
        clips = real_songs.clips(a.clips, MIXED if a.mixed else ("mp3",))
        # (title, album, artist, genre, composer) in the order of FIELDS
        jobs = [(clips, a.mixed, os.path.join(a.out, rel),
                 (tags[0], tags[2], tags[1], tags[3], tags[4]), i)
                for i, (rel, tags) in enumerate(items)]
        # Each song is a tagger's run on a copy of its clip: several at once.
        with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
            pool.map(write_real, jobs, chunksize=32)
    for rel, tags in items if not a.real else ():
        path = os.path.join(a.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(song_bytes(*tags))
    for c in range(1, a.cards + 1):
        os.makedirs(os.path.join(a.out, "cards", "card%d" % c), exist_ok=True)
    os.makedirs(os.path.join(a.out, "device", "Application Data"), exist_ok=True)


if __name__ == "__main__":
    main()
