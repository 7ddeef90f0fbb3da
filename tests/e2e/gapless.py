"""Gapless playback as heard: two tracks cut sample-exactly from one continuous tone,
played by melodeck one after the other, with its audio written to standard output in real
time (fdsink with sync, after the control's own volume element) and read here.

Two figures come out of a run:
  pause    how much later the sound after the change is than the sound before it: each
           write's arrival time minus the play time of the samples before it is the
           output's lateness; the pause is the largest lateness in the second after the
           change less the largest in the second before it (so the buffer size does not
           count, and load that delays both sides does not either);
  samples  how many samples came out up to the last one that is not silent (the first
           track loaded again at the end of the queue writes silence), against the two
           tracks' samples (FLAC and Opus are sample exact; an MP3 is exact only where
           its LAME delay and padding are honoured).
Shared by the end-to-end test (e2e.py gapless) and the benchmark (bench/gapless).
"""
import math
import os
import struct
import subprocess
import threading
import time
import wave

TITLES = ("Seam 1", "Seam 2")
# The rate each format decodes to, so that no resampling changes the count.
RATES = {"flac": 44100, "opus": 48000, "mp3": 44100}


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def encode(wav, target, fmt, number):
    title = TITLES[number - 1]
    if fmt == "mp3":
        # The lame tool writes the LAME header with the encoder's delay and padding.
        subprocess.run(["lame", "--quiet", "-b", "128", "--tt", title, "--ta", "Tone",
                        "--tl", "Seam", "--tn", str(number), wav, target], check=True)
        return
    tags = f'tags="title=\\"{title}\\",artist=Tone,album=Seam"'
    encoder = {"flac": ["flacenc"], "opus": ["opusenc", "!", "oggmux"]}[fmt]
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", f"location={wav}", "!", "wavparse", "!",
                    "audioconvert", "!", "taginject", tags, "!", *encoder, "!", "filesink",
                    f"location={target}"], check=True, stdout=subprocess.DEVNULL)


def make_tracks(folder, fmt, seconds=(2.0, 2.0), freq=441.0):
    """Writes the two tracks into `folder`; returns the sample count of each."""
    rate = RATES[fmt]
    counts = [int(s * rate) for s in seconds]
    tone = [int(0.4 * 32767 * math.sin(2 * math.pi * freq * n / rate))
            for n in range(sum(counts))]
    os.makedirs(folder, exist_ok=True)
    start = 0
    for number, count in enumerate(counts, 1):
        wav = os.path.join(folder, f"part{number}.wav")
        write_wav(wav, tone[start:start + count], rate)
        encode(wav, os.path.join(folder, f"{number:02d} {TITLES[number - 1]}.{fmt}"), fmt, number)
        os.remove(wav)
        start += count
    return counts


class Output:
    """Reads the program's standard output: the samples, and (arrival time, bytes) of
    each read."""

    def __init__(self, stream):
        self.stream = stream
        self.chunks = []
        self.data = bytearray()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        fd = self.stream.fileno()
        while True:
            data = os.read(fd, 1 << 16)
            if not data:
                return
            self.chunks.append((time.monotonic(), len(data)))
            self.data += data

    def quiet_for(self):
        return time.monotonic() - self.chunks[-1][0] if self.chunks else 0.0


def measure(output, rate, first):
    """(pause in ms at the change after `first` samples, samples up to the last sound)."""
    before, after = [], []
    done = 0
    for arrived, size in output.chunks:
        late = arrived - done / rate
        if first - rate <= done < first:
            before.append(late)
        elif first <= done < first + rate:
            after.append(late)
        done += size // 2
    samples = memoryview(bytes(output.data[:done * 2])).cast("h")
    heard = len(samples)
    while heard and samples[heard - 1] == 0:
        heard -= 1
    pause = (max(after) - max(before)) * 1000.0 if before and after else None
    return pause, heard


def run(session_class, args, work, fmt, gapless=True, seconds=(2.0, 2.0)):
    """Plays the two tracks in a new session of e2e.py (Session) in `work`, on a device
    that holds only them; returns (pause ms, samples heard, samples made)."""
    # A device of its own before the session starts: the demo library is not copied in.
    os.makedirs(os.path.join(work, "device", "My Documents"))
    os.makedirs(os.path.join(work, "cards"))
    session = session_class(args, work)
    try:
        counts = make_tracks(os.path.join(session.device, "My Documents", "Seam"), fmt, seconds)
        rate = RATES[fmt]
        session.env["MELODECK_AUDIO_SINK"] = (
            f"audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate={rate} ! "
            "fdsink fd=1 sync=true")
        session.env["MELODECK_GAPLESS"] = "1" if gapless else "0"
        session.start_x()
        session.start(stdout=subprocess.PIPE)
        output = Output(session.app.stdout)
        session.key("Return", "Return")  # All songs, its first song; the second follows
        session.wait_for(lambda: session.published("title") == TITLES[1], 20, "the second track")
        # At the end of the queue the first track is loaded paused: the output falls silent.
        session.wait_for(lambda: output.quiet_for() > 1.0, 20, "the end of the second track")
        session.stop()
        output.thread.join(5)
    finally:
        session.close()
    pause, heard = measure(output, rate, counts[0])
    return pause, heard, sum(counts)
