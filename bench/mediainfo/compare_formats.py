#!/usr/bin/env python3
"""FLAC, Ogg Vorbis, Opus and MPEG-4 tags, field by field: melodeck-tags against TagLib.

compare_formats.py --bin BUILD/bin [--keep DIR]

Writes a few dozen short songs with real encoders and taggers (flac and metaflac,
oggenc and vorbiscomment, opusenc, ffmpeg -metadata, mutagen, GStreamer's mp4mux),
with plain, non-Latin, several-valued, empty and overlong values and MPEG-4 genre
numbers, and reads each with melodeck-tags and with the TagLib peer
(mediainfo_taglib_peer --fields): the five texts, the album artist, and the track,
disc and year numbers (TagLib's TRACKNUMBER, DISCNUMBER and DATE texts, "3/12" or
"2003-05-01", by the number they start with). Every field that differs is printed; a difference
that the library's own rules make is listed as expected, with its rule:
  - several values of one field are kept as "A / B" (TagLib's tag interface joins
    them with a space or a comma, or keeps the first), and empty values are left out;
  - a text is cut to 259 UTF-16 units;
  - a song without a title is shown by its file name;
  - the tags of the first track (moov > trak > udta, where GStreamer's muxer writes
    them) are read where the file has none of its own; TagLib reads only the file's.
Any other difference is unexpected: the script exits 1.
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    import mutagen.flac
    import mutagen.mp4
    import mutagen.oggvorbis
except ImportError:
    # python3-mutagen is installed for the system's interpreter.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    raise

FIELDS = ("title", "album", "artist", "genre", "composer", "albumartist")
# The numbers, as melodeck-tags prints them, beside the property TagLib reads them from
# (whose text, "3/12" or "2003-05-01", starts with the number).
NUMBERS = {"track": "TRACKNUMBER", "disc": "DISCNUMBER", "year": "DATE"}
# The tag sets' own names as Vorbis comments, ffmpeg's metadata keys and MP4 items.
VORBIS = {"albumartist": "ALBUMARTIST", "track": "TRACKNUMBER", "disc": "DISCNUMBER",
          "date": "DATE"}
FFMPEG = {"albumartist": "album_artist"}
MP4 = {"title": "\xa9nam", "album": "\xa9alb", "artist": "\xa9ART", "genre": "\xa9gen",
       "composer": "\xa9wrt", "albumartist": "aART", "date": "\xa9day"}
MAX_UNITS = 259

# Tag sets: each field a list of values (several values are written as several fields).
LONG = "Lang " * 80  # 400 characters
ASTRAL = "\U0001F3B5" * 200  # 400 UTF-16 units, cut between two pairs
TAG_SETS = {
    "plain": {"title": ["Plain Song"], "album": ["Album"], "artist": ["Artist"],
              "genre": ["Rock"], "composer": ["Composer"], "albumartist": ["Band"],
              "track": ["3/12"], "disc": ["1/2"], "date": ["2003-05-01"]},
    "unicode": {"title": ["Große Freiheit"], "album": ["Ρένα 日本語のアルバム"],
                "artist": ["Ödön Zoë"], "genre": ["Électro"],
                "composer": ["Дмитрий Шостакович"], "albumartist": ["Ödön Zoë"],
                "track": ["7"], "date": ["1999"]},
    "multi": {"title": ["Duet"], "album": ["Two"], "artist": ["A", "B"],
              "genre": ["Rock", "Pop"], "composer": ["C1", "C2", "C3"],
              "albumartist": ["A", "B"]},
    "empty": {"title": [""], "album": ["Only Album"], "artist": [""]},
    "long": {"title": [LONG], "album": [ASTRAL], "artist": ["Long"]},
}


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def ffmpeg_meta(tags):
    """ffmpeg keeps one value per key: several are written as one "A; B" text."""
    out = []
    for key, values in tags.items():
        out += ["-metadata", "%s=%s" % (FFMPEG.get(key, key), "; ".join(values))]
    return out


def vorbis_name(key, lower=False):
    name = VORBIS.get(key, key)
    return name.lower() if lower else name.upper()


def vorbis_pairs(tags, lower=False):
    return [("%s=%s" % (vorbis_name(k, lower), v)) for k, vs in tags.items() for v in vs]


class Maker:
    def __init__(self, work):
        self.work = work
        self.wav = os.path.join(work, "tone.wav")
        run(["ffmpeg", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2",
             "-ac", "2", "-ar", "48000", self.wav])

    def ffmpeg(self, out, tags, codec):
        run(["ffmpeg", "-y", "-i", self.wav, "-c:a", codec, *ffmpeg_meta(tags), out])

    def flac(self, out, tags):
        run(["flac", "-s", "-f", "-o", out,
             *[a for p in vorbis_pairs(tags) for a in ("-T", p)], self.wav])

    def metaflac(self, out, tags):
        run(["flac", "-s", "-f", "-o", out, self.wav])
        run(["metaflac", "--remove-all-tags",
             *["--set-tag=" + p for p in vorbis_pairs(tags, lower=True)], out])

    def mutagen_flac(self, out, tags):
        run(["flac", "-s", "-f", "-o", out, self.wav])
        f = mutagen.flac.FLAC(out)
        for k, vs in tags.items():
            f[vorbis_name(k)] = vs
        f.save()

    def oggenc(self, out, tags):
        run(["oggenc", "-Q", "-o", out,
             *[a for p in vorbis_pairs(tags) for a in ("-c", p)], self.wav])

    def vorbiscomment(self, out, tags):
        run(["oggenc", "-Q", "-o", out, self.wav])
        run(["vorbiscomment", "-w", *[a for p in vorbis_pairs(tags, lower=True)
                                      for a in ("-t", p)], out])

    def opusenc(self, out, tags):
        options = {"title": "--title", "artist": "--artist", "album": "--album",
                   "genre": "--genre"}
        args = []
        for k, vs in tags.items():
            for v in vs:
                args += ([options[k], v] if k in options else
                         ["--comment", "%s=%s" % (vorbis_name(k), v)])
        run(["opusenc", "--quiet", *args, self.wav, out])

    def mutagen_mp4(self, out, tags, gnre=None, codec="aac"):
        run(["ffmpeg", "-y", "-i", self.wav, "-c:a", codec, "-map_metadata", "-1", out])
        f = mutagen.mp4.MP4(out)
        for k, vs in tags.items():
            if k in ("track", "disc"):
                number, _, total = vs[0].partition("/")
                f["trkn" if k == "track" else "disk"] = [(int(number), int(total or 0))]
            else:
                f[MP4[k]] = vs
        if gnre is not None:
            # mutagen writes no "gnre" item: a two-byte "\xa9gen" text is made one in
            # place (the same sizes; its data kind 0, as taggers write the number).
            f["\xa9gen"] = [chr(gnre >> 8) + chr(gnre & 0xFF)]
        f.save()
        if gnre is not None:
            with open(out, "r+b") as song:
                data = song.read()
                item = b"\xa9gen" + struct.pack(">I", 18) + b"data" + struct.pack(">I", 1)
                at = data.index(item)
                song.seek(at)
                song.write(b"gnre" + item[4:-4] + struct.pack(">I", 0))

    def mp4mux(self, out, tags):
        # gst-launch parses its arguments once more: the list is one quoted value.
        taglist = '"%s"' % ",".join('%s=\\"%s\\"' % (k, v[0]) for k, v in tags.items()
                                    if k in ("title", "album", "artist", "genre", "composer"))
        run(["gst-launch-1.0", "-q", "filesrc", "location=" + self.wav, "!", "wavparse",
             "!", "audioconvert", "!", "taginject", "tags=" + taglist, "!", "avenc_aac",
             "!", "mp4mux", "!", "filesink", "location=" + out])


def cases(maker):
    """(file name, make function, tags, tags of the first track only)."""
    out = []
    for set_name, tags in TAG_SETS.items():
        for tool, ext, make in (
                ("ffmpeg", "flac", lambda o, t: maker.ffmpeg(o, t, "flac")),
                ("flac", "flac", maker.flac),
                ("metaflac", "flac", maker.metaflac),
                ("mutagen", "flac", maker.mutagen_flac),
                ("ffmpeg", "ogg", lambda o, t: maker.ffmpeg(o, t, "libvorbis")),
                ("oggenc", "ogg", maker.oggenc),
                ("vorbiscomment", "oga", maker.vorbiscomment),
                ("ffmpeg", "opus", lambda o, t: maker.ffmpeg(o, t, "libopus")),
                ("opusenc", "opus", maker.opusenc),
                ("ffmpeg", "m4a", lambda o, t: maker.ffmpeg(o, t, "aac")),
                ("mutagen", "m4a", maker.mutagen_mp4)):
            out.append(("%s-%s.%s" % (tool, set_name, ext), make, tags, False))
    plain = TAG_SETS["plain"]
    no_genre = {k: v for k, v in plain.items() if k != "genre"}
    out += [
        ("mutagen-alac.m4a", lambda o, t: maker.mutagen_mp4(o, t, codec="alac"), plain, False),
        ("mutagen-gnre-rock.m4a", lambda o, t: maker.mutagen_mp4(o, t, gnre=18), no_genre,
         False),
        ("mutagen-gnre-blues.mp4", lambda o, t: maker.mutagen_mp4(o, t, gnre=1), no_genre,
         False),
        ("mutagen-gnre-and-text.m4a", lambda o, t: maker.mutagen_mp4(o, t, gnre=18), plain,
         False),
        ("mp4mux-plain.m4a", maker.mp4mux, plain, True),
        ("mp4mux-unicode.mp4", maker.mp4mux, TAG_SETS["unicode"], True),
    ]
    return out


def melodeck_fields(out):
    files, current = {}, None
    for line in out.splitlines():
        if not line.startswith(" "):
            current = files.setdefault(line, {})
            continue
        m = re.match(r'^  (\w+):\s+"(.*)"$', line)
        if m and m.group(1) in FIELDS:
            current[m.group(1)] = m.group(2)
        m = re.match(r'^  (\w+):\s+(\d+)$', line)
        if m and m.group(1) in NUMBERS:
            current[m.group(1)] = int(m.group(2))
    return files


def units(text):
    return len(text.encode("utf-16-le")) // 2


def expected_reason(field, ours, theirs, values, path, track_level):
    """The library's rule that makes `ours` differ from TagLib's `theirs`, or None."""
    kept = [v for v in values if v]
    if len(kept) != len(values) or len(values) > 1:
        if ours == " / ".join(kept):
            return "several values kept as \"A / B\", empty ones left out"
    whole = " / ".join(kept) if kept else theirs
    if units(whole) > MAX_UNITS and whole.startswith(ours) and units(ours) <= MAX_UNITS:
        return "cut to %d UTF-16 units" % MAX_UNITS
    stem = os.path.splitext(os.path.basename(path))[0]
    if field == "title" and not theirs and ours == stem:
        return "a song without a title is shown by its file name"
    if track_level and not theirs and ours:
        return "the first track's tags (trak > udta), which TagLib does not read"
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--keep", help="write the songs here and keep them")
    a = p.parse_args()
    work = a.keep or tempfile.mkdtemp(prefix="compare-formats-")
    os.makedirs(work, exist_ok=True)
    try:
        maker = Maker(work)
        made = []
        for name, make, tags, track_level in cases(maker):
            path = os.path.join(work, name)
            make(path, tags)
            made.append((path, track_level))
        paths = [m[0] for m in made]
        mel = subprocess.run([os.path.join(a.bin, "melodeck-tags"), *paths], check=True,
                             capture_output=True, text=True).stdout
        tag = subprocess.run([os.path.join(a.bin, "mediainfo_taglib_peer"), "--fields",
                              *paths], check=True, capture_output=True, text=True).stdout
        mine = melodeck_fields(mel)
        theirs = {j["file"]: j for j in map(json.loads, tag.splitlines())}
        expected, unexpected = {}, 0
        for path, track_level in made:
            peer = theirs.get(path, {})
            for field in FIELDS:
                ours = mine.get(path, {}).get(field)
                values = peer.get("values", {}).get(field.upper(), [])
                if field in ("composer", "albumartist"):
                    # The tag interface has no composer: its one property value (several
                    # are held to the rule for several values).
                    other = values[0] if len(values) == 1 else ""
                else:
                    other = peer.get("tag", {}).get(field, "")
                if ours == other:
                    continue
                reason = expected_reason(field, ours or "", other, values, path, track_level)
                name = os.path.basename(path)
                if reason:
                    expected.setdefault(reason, []).append("%s %s" % (name, field))
                    continue
                unexpected += 1
                print("different: %s %s\n  melodeck %r\n  taglib   %r (values %r)"
                      % (name, field, ours, other, values))
            for field, key in NUMBERS.items():
                ours = mine.get(path, {}).get(field)
                values = peer.get("values", {}).get(key, [])
                number = re.match(r"\s*(\d+)", values[0]) if values else None
                other = int(number.group(1)) if number else 0
                if ours != other:
                    unexpected += 1
                    print("different: %s %s\n  melodeck %r\n  taglib   %r (values %r)"
                          % (os.path.basename(path), field, ours, other, values))
        compared = len(made) * (len(FIELDS) + len(NUMBERS))
        print("%d files, %d fields compared: %d unexpected differences, %d expected"
              % (len(made), compared, unexpected, sum(map(len, expected.values()))))
        for reason, where in sorted(expected.items()):
            print("  expected (%s): %d\n    %s" % (reason, len(where), ", ".join(where)))
        return 1 if unexpected else 0
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
