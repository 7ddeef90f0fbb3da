"""Song files as real encoders and taggers write them, for the benchmarks.

The audio is generated noise encoded by lame (MP3) and ffmpeg (WMA, AAC), once per
cache folder. The tags are written by the taggers people use: id3v2 (id3lib), eyeD3,
mutagen (ID3v2.3 and 2.4, ASF, ID3 on ADTS), lame's own tagging and ffmpeg's muxers.

Each song has the length of a real one (about four minutes), but only the part a tag
reader or a library scanner can need is written: the tagger's output up to 64 KiB past
the tag, and the last 16 KiB (with any ID3v1 tag). The middle of the audio is a hole
in the file: no tag reader reads it, and one that did would read zeros without a disk
read, which flatters that side, never ours. 10,000 songs so take about 1 GB of disk.

The taggers' Python modules are Debian's (python3-mutagen, python3-eyed3): a script
that needs them calls use_debian_python() first, which runs it again under
/usr/bin/python3 when the running Python lacks them.
"""
import io
import os
import subprocess
import sys
import tempfile

HEAD = 64 * 1024
TAIL = 16 * 1024
SECONDS = 240
CLIPS = 4  # distinct encodes per kind
FIELDS = ("title", "artist", "album", "genre", "composer")
MP3_TAGGERS = ("mutagen-2.3", "mutagen-2.4", "id3v2", "eyed3")


def use_debian_python():
    import importlib.util
    if all(importlib.util.find_spec(m) for m in ("eyed3", "mutagen")):
        return
    debian = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(debian) and os.access(debian, os.X_OK):
        os.execv(debian, [debian, *sys.argv])
    sys.exit("python3-mutagen and python3-eyed3 are needed (scripts/packages-bench.txt)")


def _run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def clips(cache):
    """{kind: [encoded clip path]} for "mp3", "wma" and "aac", encoded once into `cache`."""
    os.makedirs(cache, exist_ok=True)
    out = {"mp3": [], "wma": [], "aac": []}
    for i in range(CLIPS):
        wav = os.path.join(cache, "clip%d.wav" % i)
        paths = {kind: os.path.join(cache, "clip%d.%s" % (i, kind)) for kind in out}
        if not all(os.path.exists(p) for p in paths.values()):
            colour = ("pink", "white", "brown", "pink")[i]
            _run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "anoisesrc=d=%d:c=%s:a=0.2:seed=%d" % (SECONDS + 7 * i, colour, i + 1),
                  "-ac", "2", "-ar", "44100", wav])
            _run(["lame", "--quiet", "-b", "128", wav, paths["mp3"] + ".part"])
            _run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "128k",
                  "-f", "asf", paths["wma"] + ".part"])
            _run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k",
                  "-f", "adts", paths["aac"] + ".part"])
            for p in paths.values():
                os.replace(p + ".part", p)
            os.remove(wav)
        for kind, p in paths.items():
            out[kind].append(p)
    return out


def _audio_start(data):
    """Where the audio begins: after an ID3v2 tag or the ASF header object."""
    if data[:3] == b"ID3" and len(data) >= 10:
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7F)
        return 10 + size + (10 if data[5] & 0x10 else 0)
    if data[:4] == b"\x30\x26\xb2\x75" and len(data) >= 24:
        return int.from_bytes(data[16:24], "little")
    return 0


def _short(clip):
    """The clip without the middle of its audio, and how long that middle was."""
    with open(clip, "rb") as f:
        data = f.read()
    cut = _audio_start(data) + HEAD
    return data[:cut] + data[-TAIL:], len(data) - cut - TAIL


def _write(path, tagged, hole):
    """`tagged` (a tagger's output on a short clip) with the hole put back after the
    first 64 KiB of audio."""
    cut = _audio_start(tagged) + HEAD
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(tagged[:cut])
        f.truncate(cut + hole)
        f.seek(cut + hole)
        f.write(tagged[cut:])


def _id3_frames(tags, encoding):
    from mutagen import id3
    kinds = {"title": id3.TIT2, "artist": id3.TPE1, "album": id3.TALB, "genre": id3.TCON,
             "composer": id3.TCOM}
    return [kinds[k](encoding=encoding, text=v) for k, v in tags.items() if v]


def _mutagen_id3(data, tags, version, encoding, v1=True, cover=None):
    from mutagen import id3
    tag = id3.ID3()
    for frame in _id3_frames(tags, encoding):
        tag.add(frame)
    if cover:
        tag.add(id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=cover))
    f = io.BytesIO(data)
    tag.save(f, v1=2 if v1 else 0, v2_version=version)
    return f.getvalue()


def _with_file(data, suffix, edit):
    """`data` after `edit(path)` changed it in a scratch file."""
    with tempfile.TemporaryDirectory(prefix="melodeck-tagger-", dir=_scratch()) as d:
        path = os.path.join(d, "song" + suffix)
        with open(path, "wb") as f:
            f.write(data)
        edit(path)
        with open(path, "rb") as f:
            return f.read()


def _scratch():
    return "/dev/shm" if os.path.isdir("/dev/shm") else None


def _id3v2_tool(path, tags):
    args = ["id3v2"]
    for flag, key in (("--TIT2", "title"), ("--TPE1", "artist"), ("--TALB", "album"),
                      ("--TCON", "genre"), ("--TCOM", "composer")):
        if tags.get(key):
            args += [flag, tags[key]]
    _run(args + [path])


def _eyed3(path, tags, cover):
    import eyed3
    import eyed3.id3
    eyed3.log.setLevel("ERROR")
    song = eyed3.load(path)
    song.initTag(version=eyed3.id3.ID3_V2_4)
    for key in FIELDS:
        if tags.get(key):
            setattr(song.tag, key, tags[key])
    if cover:
        song.tag.images.set(3, cover, "image/jpeg")
    song.tag.save(version=eyed3.id3.ID3_V2_4)


def write_mp3(path, clip, tags, tagger, encoding=0, cover=None):
    """An MP3 song at `path`: `clip` tagged with `tags` ({field: text}) by `tagger`, one
    of MP3_TAGGERS; `encoding` is mutagen's text encoding (0, 1, 3); `cover`, picture
    bytes for the front cover (mutagen and eyeD3)."""
    short, hole = _short(clip)
    if tagger == "mutagen-2.3":
        tagged = _mutagen_id3(short, tags, 3, min(encoding, 1), cover=cover)
    elif tagger == "mutagen-2.4":
        tagged = _mutagen_id3(short, tags, 4, encoding, cover=cover)
    elif tagger == "id3v2":
        tagged = _with_file(short, ".mp3", lambda p: _id3v2_tool(p, tags))
    elif tagger == "eyed3":
        tagged = _with_file(short, ".mp3", lambda p: _eyed3(p, tags, cover))
    else:
        raise ValueError(tagger)
    _write(path, tagged, hole)


def write_lame_mp3(path, tags, seconds):
    """An MP3 song encoded and tagged by lame itself (ID3v2 and ID3v1) from `seconds`
    of noise; written whole."""
    with tempfile.TemporaryDirectory(prefix="melodeck-lame-", dir=_scratch()) as d:
        wav = os.path.join(d, "in.wav")
        _run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
              "anoisesrc=d=%d:c=pink:a=0.2" % seconds, "-ac", "2", "-ar", "44100", wav])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        args = ["lame", "--quiet", "-b", "128", "--add-id3v2"]
        for flag, key in (("--tt", "title"), ("--ta", "artist"), ("--tl", "album"),
                          ("--tg", "genre")):
            if tags.get(key):
                args += [flag, tags[key]]
        if tags.get("composer"):
            args += ["--tv", "TCOM=" + tags["composer"]]
        _run(args + [wav, path])


def _ffmpeg_tagged(clip, tags, muxer, extra=()):
    meta = []
    for key in FIELDS:
        if tags.get(key):
            meta += ["-metadata", "%s=%s" % (key, tags[key])]
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", clip, "-map_metadata", "-1", "-c", "copy",
                        *meta, *extra, "-f", muxer, "-"], check=True, capture_output=True)
    return r.stdout


def _sparse_whole(path, data):
    cut = _audio_start(data) + HEAD
    _write(path, data[:cut] + data[-TAIL:], len(data) - cut - TAIL)


def write_wma(path, clip, tags, tagger):
    """A WMA song: ffmpeg's ASF muxer writing the tags ("ffmpeg"), or mutagen's ASF
    tagger on ffmpeg's file ("mutagen")."""
    if tagger == "ffmpeg":
        data = _ffmpeg_tagged(clip, tags, "asf")
    else:
        from mutagen.asf import ASF

        def edit(p):
            song = ASF(p)
            names = {"title": "Title", "artist": "Author", "album": "WM/AlbumTitle",
                     "genre": "WM/Genre", "composer": "WM/Composer"}
            for key in FIELDS:
                if tags.get(key):
                    song[names[key]] = [tags[key]]
            song.save()
        with open(clip, "rb") as f:
            data = _with_file(f.read(), ".wma", edit)
    _sparse_whole(path, data)


def write_aac(path, clip, tags, tagger):
    """An AAC (ADTS) song with an ID3v2.4 tag from ffmpeg's ADTS muxer ("ffmpeg"), or an
    ID3v2.3 tag in UTF-16 (and ID3v1) from mutagen ("mutagen")."""
    if tagger == "ffmpeg":
        _sparse_whole(path, _ffmpeg_tagged(clip, tags, "adts", ["-write_id3v2", "1"]))
    else:
        short, hole = _short(clip)
        _write(path, _mutagen_id3(short, tags, 3, 1), hole)


def retag_title(path, title):
    """Gives the ID3 tag of an MP3 song a new title (mutagen, in place when the tag's
    padding allows, keeping the tag's version)."""
    from mutagen import id3
    tag = id3.ID3(path)
    old = tag.getall("TIT2")
    encoding = old[0].encoding if old else 0
    tag.setall("TIT2", [id3.TIT2(encoding=encoding, text=title)])
    tag.save(path, v1=1, v2_version=tag.version[1])
