"""Song files as real encoders and taggers write them, for the benchmarks.

The audio is generated noise encoded by lame (MP3), ffmpeg (WMA, AAC, M4A), oggenc
(Ogg Vorbis) and opusenc (Opus), and a tone encoded by flac (FLAC), once per cache
folder. The tags are written by the taggers people use: id3v2 (id3lib), eyeD3, mutagen
(ID3v2.3 and 2.4, ASF, ID3 on ADTS, FLAC, Vorbis and Opus comments, MPEG-4 items),
metaflac, vorbiscomment, AtomicParsley, lame's own tagging and ffmpeg's muxers.

Each song has the length of a real one (about four minutes), but only the part a tag
reader or a library scanner can need is written: the tagger's output up to 64 KiB past
the tag, and the last 16 KiB (with any ID3v1 tag; for an MPEG-4 file whose movie atom follows
its audio, all from the end of the audio on). The middle of the audio is a hole
in the file: no tag reader reads it, and one that did would read zeros without a disk
read, which flatters that side, never ours. 10,000 songs so take about 1 GB of disk.

The taggers' Python modules are Debian's (python3-mutagen, python3-eyed3): a script
that needs them calls use_debian_python() first, which runs it again under
/usr/bin/python3 when the running Python lacks them.
"""
import io
import os
import shutil
import subprocess
import sys
import tempfile

HEAD = 64 * 1024
TAIL = 16 * 1024
SECONDS = 240
CLIPS = 4  # distinct encodes per kind
FIELDS = ("title", "artist", "album", "genre", "composer")
MP3_TAGGERS = ("mutagen-2.3", "mutagen-2.4", "id3v2", "eyed3")
# The taggers of the FLAC, Ogg Vorbis, Opus and MPEG-4 songs, in turn.
TAGGERS = {"flac": ("metaflac", "mutagen", "ffmpeg"),
           "ogg": ("vorbiscomment", "mutagen", "ffmpeg"),
           "opus": ("mutagen", "ffmpeg"),
           "m4a": ("mutagen", "atomicparsley", "ffmpeg")}
# Each kind's file name extension.
EXTENSIONS = {"mp3": "mp3", "wma": "wma", "aac": "aac", "flac": "flac", "ogg": "ogg",
              "opus": "opus", "m4a": "m4a"}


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


def _encode(kind, wav, tone, out):
    """Encodes `wav` (noise) or `tone` (for FLAC, which noise would make ten times
    larger) as `kind` into `out`."""
    ffmpeg = ["ffmpeg", "-v", "error", "-y", "-i", wav]
    commands = {
        "mp3": ["lame", "--quiet", "-b", "128", wav, out],
        "wma": [*ffmpeg, "-c:a", "wmav2", "-b:a", "128k", "-f", "asf", out],
        "aac": [*ffmpeg, "-c:a", "aac", "-b:a", "128k", "-f", "adts", out],
        "flac": ["flac", "-s", "-f", "-o", out, tone],
        "ogg": ["oggenc", "-Q", "-q", "4", "-o", out, wav],
        "opus": ["opusenc", "--quiet", "--bitrate", "96", wav, out],
        # The movie atom first, as iTunes writes it (ffmpeg's tagging moves it last).
        "m4a": [*ffmpeg, "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", "-f",
                "mp4", out],
    }
    _run(commands[kind])


def clips(cache, kinds=("mp3", "wma", "aac")):
    """{kind: [encoded clip path]} for `kinds` (of EXTENSIONS), encoded once into
    `cache`."""
    os.makedirs(cache, exist_ok=True)
    out = {kind: [] for kind in kinds}
    for i in range(CLIPS):
        wav = os.path.join(cache, "clip%d.wav" % i)
        tone = os.path.join(cache, "tone%d.wav" % i)
        paths = {kind: os.path.join(cache, "clip%d.%s" % (i, kind)) for kind in out}
        missing = [kind for kind, p in paths.items() if not os.path.exists(p)]
        if missing:
            colour = ("pink", "white", "brown", "pink")[i]
            _run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "anoisesrc=d=%d:c=%s:a=0.2:seed=%d" % (SECONDS + 7 * i, colour, i + 1),
                  "-ac", "2", "-ar", "44100", wav])
            _run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=%d:duration=%d" % (220 + 110 * i, SECONDS + 7 * i),
                  "-ac", "2", "-ar", "44100", tone])
            for kind in missing:
                # The encoders pick the container by the name: the part file keeps it.
                part = paths[kind] + ".part." + EXTENSIONS[kind]
                _encode(kind, wav, tone, part)
                os.replace(part, paths[kind])
            os.remove(wav)
            os.remove(tone)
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


# FLAC, Ogg Vorbis, Opus and MPEG-4: tagged whole (their clips are a few MB), then
# written with the middle of their audio as a hole.

def _flac_audio_start(data):
    at = 4
    while at + 4 <= len(data):
        last, size = data[at] & 0x80, int.from_bytes(data[at + 1:at + 4], "big")
        at += 4 + size
        if last:
            break
    return at


def _ogg_pages(data):
    """(offset, granule position) of each page."""
    at = 0
    while data[at:at + 4] == b"OggS":
        segments = data[at + 26]
        body = sum(data[at + 27:at + 27 + segments])
        yield at, int.from_bytes(data[at + 6:at + 14], "little")
        at += 27 + segments + body


def _mp4_atoms(data):
    """(type, offset, end) of each top-level atom."""
    at = 0
    while at + 8 <= len(data):
        size, kind = int.from_bytes(data[at:at + 4], "big"), data[at + 4:at + 8]
        if size == 1:
            size = int.from_bytes(data[at + 8:at + 16], "big")
        elif size == 0:
            size = len(data) - at
        if size < 8:
            break
        yield kind, at, at + size
        at += size


def _kept(kind, data):
    """(cut, tail): the song keeps data[:cut] and data[tail:], the rest is a hole."""
    tail = len(data) - TAIL
    if kind == "flac":
        cut = _flac_audio_start(data) + HEAD
    elif kind in ("ogg", "opus"):
        # The first page after the headers (the first with a granule position: a page
        # on which no packet ends has none, all ones) and 64 KiB of audio pages on,
        # ending at a page boundary.
        pages = list(_ogg_pages(data))
        start = next(at for at, granule in pages if 0 < granule < 2**64 - 1)
        cut = next((at for at, _ in pages if at >= start + HEAD), len(data))
        tail = next((at for at, _ in pages if at >= tail), len(data))
    elif kind == "m4a":
        mdat = next((a for a in _mp4_atoms(data) if a[0] == b"mdat"), None)
        if not mdat:
            return len(data), len(data)
        cut = mdat[1] + 16 + HEAD
        tail = min(tail, mdat[2] - TAIL)
    else:
        cut = _audio_start(data) + HEAD
    cut = min(cut, len(data))
    return cut, max(cut, tail)


def _write_kept(path, kind, data):
    cut, tail = _kept(kind, data)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data[:cut])
        f.truncate(tail)
        f.seek(tail)
        f.write(data[tail:])


def _values(tags):
    """{field: [values]} from {field: text or [texts]}, empty values left out."""
    out = {}
    for key, value in tags.items():
        values = [v for v in (value if isinstance(value, list) else [value]) if v]
        if values:
            out[key] = values
    return out


def _picture_block(cover):
    from mutagen.flac import Picture
    picture = Picture()
    picture.type, picture.mime, picture.desc = 3, "image/jpeg", "Front cover"
    picture.width, picture.height, picture.depth = 500, 500, 24
    picture.data = cover
    return picture


def _mutagen_tag(path, kind, tags, extra, cover):
    import base64
    values = _values(tags)
    if kind == "m4a":
        from mutagen.mp4 import MP4, MP4Cover
        song = MP4(path)
        keys = {"title": "\xa9nam", "album": "\xa9alb", "artist": "\xa9ART",
                "genre": "\xa9gen", "composer": "\xa9wrt"}
        for key, vs in values.items():
            song[keys[key]] = vs
        for name, value in extra:
            song.setdefault("----:com.apple.iTunes:" + name, []).append(value.encode())
        if cover:
            song["covr"] = [MP4Cover(cover, MP4Cover.FORMAT_JPEG)]
        song.save()
        return
    import mutagen.flac
    import mutagen.oggopus
    import mutagen.oggvorbis
    song = {"flac": mutagen.flac.FLAC, "ogg": mutagen.oggvorbis.OggVorbis,
            "opus": mutagen.oggopus.OggOpus}[kind](path)
    for key, vs in values.items():
        song[key] = vs
    for name, value in extra:
        song[name] = (song[name] if name in song else []) + [value]
    if cover and kind == "flac":
        song.add_picture(_picture_block(cover))
    elif cover:
        song["metadata_block_picture"] = [
            base64.b64encode(_picture_block(cover).write()).decode("ascii")]
    song.save()


def _comment_pairs(tags, extra):
    return ["%s=%s" % (k.upper(), v) for k, vs in _values(tags).items() for v in vs] + \
        ["%s=%s" % pair for pair in extra]


def _metaflac(path, tags, extra, cover):
    with tempfile.TemporaryDirectory(prefix="melodeck-metaflac-", dir=_scratch()) as d:
        comments = os.path.join(d, "comments")
        with open(comments, "w", encoding="utf-8") as f:
            f.write("".join(line.replace("\n", " ") + "\n"
                            for line in _comment_pairs(tags, extra)))
        args = ["metaflac", "--remove-all-tags", "--import-tags-from=" + comments]
        if cover:
            picture = os.path.join(d, "cover.jpg")
            with open(picture, "wb") as f:
                f.write(cover)
            args.append("--import-picture-from=3|image/jpeg|Front cover|500x500x24|" + picture)
        _run(args + [path])


def _vorbiscomment(path, tags, extra, cover):
    import base64
    lines = _comment_pairs(tags, extra)
    if cover:
        lines.append("METADATA_BLOCK_PICTURE=" +
                     base64.b64encode(_picture_block(cover).write()).decode("ascii"))
    with tempfile.TemporaryDirectory(prefix="melodeck-vorbiscomment-", dir=_scratch()) as d:
        comments = os.path.join(d, "comments")
        with open(comments, "w", encoding="utf-8") as f:
            f.write("".join(line.replace("\n", " ") + "\n" for line in lines))
        _run(["vorbiscomment", "-w", "-c", comments, path])


def _atomicparsley(path, tags, extra, cover):
    values = _values(tags)
    args = ["AtomicParsley", path, "--overWrite"]
    for key, flag in (("title", "--title"), ("artist", "--artist"), ("album", "--album"),
                      ("genre", "--genre"), ("composer", "--composer")):
        if key in values:
            args += [flag, " / ".join(values[key])]
    for name, value in extra[:8]:
        args += ["--rDNSatom", value, "name=" + name, "domain=com.apple.iTunes"]
    with tempfile.TemporaryDirectory(prefix="melodeck-atomicparsley-", dir=_scratch()) as d:
        if cover:
            picture = os.path.join(d, "cover.jpg")
            with open(picture, "wb") as f:
                f.write(b"\xff\xd8\xff\xe0" + cover)
            args += ["--artwork", picture]
        _run(args)


def _ffmpeg_whole(path, tags, extra, suffix):
    """ffmpeg remuxing the song with the tags (several values as one "A; B" text, as
    ffmpeg keeps one value per key; no picture); its MPEG-4 muxer writes the movie atom
    last."""
    args = ["ffmpeg", "-v", "error", "-y", "-i", path, "-map", "0:a", "-map_metadata", "-1",
            "-c", "copy"]
    for key, vs in _values(tags).items():
        args += ["-metadata", "%s=%s" % (key, "; ".join(vs))]
    for name, value in extra:
        args += ["-metadata", "%s=%s" % (name, value)]
    out = path + ".ffmpeg" + suffix
    _run(args + [out])
    os.replace(out, path)


def write_tagged(path, kind, clip, tags, tagger, extra=(), cover=None):
    """A FLAC, Ogg Vorbis, Opus or MPEG-4 song ("flac", "ogg", "opus", "m4a") at `path`:
    `clip` tagged by `tagger` (one of TAGGERS[kind]) with `tags` ({field: text or
    [texts]}), `extra` comments or iTunes items ((name, text) pairs) and `cover`, the
    bytes of a front cover picture (left out by ffmpeg)."""
    suffix = os.path.splitext(clip)[1]
    with tempfile.TemporaryDirectory(prefix="melodeck-tagger-", dir=_scratch()) as d:
        song = os.path.join(d, "song" + suffix)
        shutil.copyfile(clip, song)
        if tagger == "mutagen":
            _mutagen_tag(song, kind, tags, extra, cover)
        elif tagger == "metaflac":
            _metaflac(song, tags, extra, cover)
        elif tagger == "vorbiscomment":
            _vorbiscomment(song, tags, extra, cover)
        elif tagger == "atomicparsley":
            _atomicparsley(song, tags, extra, cover)
        elif tagger == "ffmpeg":
            _ffmpeg_whole(song, tags, extra, suffix)
        else:
            raise ValueError(tagger)
        with open(song, "rb") as f:
            _write_kept(path, kind, f.read())


def retag(path, title):
    """Gives a song of any kind a new title (mutagen, in place when its padding allows)."""
    if path.endswith(".mp3"):
        retag_title(path, title)
        return
    import mutagen
    kind = os.path.splitext(path)[1][1:]
    if kind == "aac":
        # Through its ID3 tag: mutagen.File would take an ADTS song for an MP3 one.
        from mutagen import id3
        tag = id3.ID3(path)
        tag.setall("TIT2", [id3.TIT2(encoding=1, text=title)])
        tag.save(path, v2_version=tag.version[1])
        return
    song = mutagen.File(path)
    song[{"wma": "Title", "m4a": "\xa9nam"}.get(kind, "title")] = [title]
    song.save()
