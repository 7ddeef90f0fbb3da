#!/usr/bin/env python3
"""What playing costs: melodeck playing a song with the player screen showing, beside a
bare `gst-launch-1.0 playbin` of the same file on the same sink, under Xvfb; then
melodeck idle on the library screen, and playing while its window is hidden.

Alternating runs (melodeck, playbin, melodeck, playbin...), each measured for SECONDS
after a short settling time. CPU is the time the kernel accounted to every thread of the
process (/proc/PID/task/*/schedstat), in percent of one core; wakeups are the threads'
context switches per second (/proc/PID/task/*/status); the X server's CPU is given
beside, as the frames melodeck presents cost it too. Frames and their area come from
melodeck's present log (MELODECK_PRESENT_LOG): presents per second and screen pixels
shown per second.

Goals: playing with the player screen showing at most 1.5x the CPU of playbin; the idle
library screen costs nothing measurable (no periodic wakeups, no frames); a hidden
window presents nothing. Before these goals (with the GL renderer) playing cost about
5-6x playbin; with the window surface but the whole middle of the screen drawn and shown
every 300 ms, about 1.4-1.8x (3.4 frames/s, 670 k screen pixels/s), and the idle library
screen woke 3 times a second.

usage: bench_playing.py [--bin BUILD_BIN] [--seconds S] [--runs R] [--sink SINK] [--keep DIR]
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from e2e import start_xvfb, unlink_headset_queue  # noqa: E402
INFO_KEY = r"HKLM\Software\Velmor\Melodeck\information"
CONFIG_KEY = r"HKLM\Software\Velmor\Melodeck\Config"
SONG_SECONDS = 300


def load():
    one, five, fifteen = os.getloadavg()
    return f"{one:.1f} / {five:.1f} / {fifteen:.1f}"


def tasks(pid):
    return glob.glob(f"/proc/{pid}/task/*")


def cpu_ns(pid):
    total = 0
    for task in tasks(pid):
        try:
            with open(os.path.join(task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total


def switches(pid):
    total = 0
    for task in tasks(pid):
        try:
            with open(os.path.join(task, "status")) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def presents(log):
    """(count, pixels) of the present log so far."""
    count = pixels = 0
    try:
        with open(log) as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 3:
                    count += 1
                    pixels += int(fields[1])
    except OSError:
        pass
    return count, pixels


def measure(pid, xvfb_pid, seconds, log=None):
    before = (cpu_ns(pid), switches(pid), cpu_ns(xvfb_pid), presents(log) if log else (0, 0))
    time.sleep(seconds)
    after = (cpu_ns(pid), switches(pid), cpu_ns(xvfb_pid), presents(log) if log else (0, 0))
    return {"cpu": (after[0] - before[0]) / seconds / 1e7,  # percent of a core
            "wakeups": (after[1] - before[1]) / seconds,
            "x": (after[2] - before[2]) / seconds / 1e7,
            "frames": (after[3][0] - before[3][0]) / seconds,
            "pixels": (after[3][1] - before[3][1]) / seconds}


def make_song(path):
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "wave=sine",
                    f"num-buffers={SONG_SECONDS * 10}", "samplesperbuffer=4410", "!",
                    "audio/x-raw,rate=44100,channels=2", "!", "taginject",
                    "tags=title=A-song-whose-title-is-longer-than-its-line,artist=Bench,"
                    "album=Bench-album,genre=Test", "!", "lamemp3enc", "!", "xingmux", "!",
                    "id3v2mux", "!", "filesink", "location=" + path], check=True)


class Melodeck:
    def __init__(self, bin_dir, work, env, sink):
        self.bin = bin_dir
        self.work = work
        self.device = os.path.join(work, "device")
        os.makedirs(os.path.join(self.device, "My Documents"), exist_ok=True)
        self.song = os.path.join(self.device, "My Documents", "song.mp3")
        self.log = os.path.join(work, "presents.txt")
        self.env = dict(env, XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_DATA_HOME=os.path.join(work, "data"), MELODECK_AUDIO_SINK=sink,
                        SDL_AUDIODRIVER="dummy", MELODECK_PRESENT_LOG=self.log,
                        MELODECK_QUEUE_TAG=f"bench-playing-{os.getpid()}")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.app = None

    def reg(self, *args):
        return subprocess.run([os.path.join(self.bin, "melodeck-reg"), *args], env=self.env,
                              capture_output=True, text=True).stdout

    def published(self, name):
        out = self.reg("query", INFO_KEY, "/v", name)
        return int(out.split()[-1], 16) if "REG_DWORD" in out else None

    def set_display_mode(self, mode):
        self.reg("add", CONFIG_KEY, "/v", "music_player_display_mode", "/t", "REG_DWORD", "/d",
                 str(mode), "/f")

    def wait_for(self, condition, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.1)
        raise RuntimeError("melodeck: timed out waiting for " + what)

    def reset(self):
        """A first start each time: no stored settings, queue or browse position."""
        for name in ("config", "data", "runtime", os.path.join("device", "Application Data")):
            shutil.rmtree(os.path.join(self.work, name), ignore_errors=True)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)

    def start(self):
        self.reg("add", INFO_KEY, "/v", "status", "/t", "REG_DWORD", "/d", "0", "/f")
        self.app = subprocess.Popen(
            [os.path.join(self.bin, "melodeck"), "--device-root", self.device, "--cards-dir",
             os.path.join(self.work, "cards")], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.wait_for(self.window, 60, "its window")
        self.wait_for(lambda: self.published("status") in (2, 3, 4, 5), 60, "the first scan")
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window()], env=self.env,
                       stderr=subprocess.DEVNULL, check=False)

    def window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                              "--name", "Melodeck"], env=self.env, capture_output=True,
                             text=True).stdout.split()
        return out[0] if out else None

    def key(self, *names):
        for name in names:
            subprocess.run(["xdotool", "key", name], env=self.env, check=True)
            time.sleep(0.3)

    def play(self):
        """All songs, its one song: the player screen shows it playing."""
        self.key("Return", "Return")
        self.wait_for(lambda: self.published("status") == 4, 20, "playback")

    def stop(self):
        if self.app and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(30)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        unlink_headset_queue(self.env)


def run_melodeck(ours, xvfb, seconds, mode, hidden=False, idle=False):
    ours.reset()
    ours.set_display_mode(mode)
    ours.start()
    try:
        window = ours.window()
        if not idle:
            ours.play()
        if hidden:
            subprocess.run(["xdotool", "windowunmap", "--sync", window], env=ours.env, check=True)
        time.sleep(2)
        figures = measure(ours.app.pid, xvfb.pid, seconds, ours.log)
    finally:
        ours.stop()
    # The settings written at the close say which display mode the screen had: the
    # equaliser shows only while the sound card's mixer offers sound effects.
    out = ours.reg("query", CONFIG_KEY, "/v", "music_player_display_mode")
    figures["mode"] = int(out.split()[-1], 16) if "REG_DWORD" in out else 1
    return figures


def run_playbin(song, sink, env, xvfb, seconds):
    app = subprocess.Popen(["gst-launch-1.0", "-q", "playbin", "uri=file://" + song,
                            "audio-sink=" + sink], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        return measure(app.pid, xvfb.pid, seconds)
    finally:
        app.terminate()
        app.wait()


def median(runs, name):
    return statistics.median(r[name] for r in runs)


def row(label, runs, goal="", frames=True):
    cpu = ", ".join(f"{r['cpu']:.2f}" for r in runs)
    text = (f"  {label:34}{median(runs, 'cpu'):8.2f} %{median(runs, 'wakeups'):9.0f}/s"
            f"{median(runs, 'x'):8.2f} %")
    if frames:
        text += f"{median(runs, 'frames'):8.1f}/s{median(runs, 'pixels') / 1000:9.0f} k/s"
    else:
        text += f"{'-':>10}{'-':>12}"
    print(f"{text}  {goal}")
    print(f"    runs (CPU %): {cpu}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sink", default="fakesink sync=true")
    parser.add_argument("--keep")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="melodeck-playing-")
    print(f"machine: {os.cpu_count()} cores, load {load()} (1/5/15 min) at the start")
    xvfb, display = start_xvfb(1280, 1024)
    env = dict(os.environ, DISPLAY=display)
    for name in ("SDL_VIDEODRIVER", "MELODECK_AUDIO_SINK", "MELODECK_PRESENT_LOG"):
        env.pop(name, None)
    try:
        ours = Melodeck(os.path.abspath(args.bin), os.path.join(work, "melodeck"), env, args.sink)
        if not os.path.exists(ours.song):
            make_song(ours.song)
        results = {name: [] for name in ("info", "equalizer", "playbin", "idle", "hidden")}
        for _ in range(args.runs):
            results["info"].append(run_melodeck(ours, xvfb, args.seconds, 1))
            results["playbin"].append(run_playbin(ours.song, args.sink, env, xvfb, args.seconds))
            results["equalizer"].append(run_melodeck(ours, xvfb, args.seconds, 0))
            results["playbin"].append(run_playbin(ours.song, args.sink, env, xvfb, args.seconds))
            results["idle"].append(run_melodeck(ours, xvfb, args.seconds, 1, idle=True))
            results["hidden"].append(run_melodeck(ours, xvfb, args.seconds, 0, hidden=True))
        base = median(results["playbin"], "cpu")
        print(f"{args.runs} alternating runs of {args.seconds:.0f} s, sink \"{args.sink}\", "
              f"load {load()}:")
        print(f"  {'':34}{'CPU':>10}{'wakeups':>11}{'X server':>10}{'frames':>10}"
              f"{'pixels':>12}")
        row("gst-launch-1.0 playbin (baseline)", results["playbin"], frames=False)
        for name, label in (("info", "melodeck playing, information"),
                            ("equalizer", "melodeck playing, equaliser")):
            if name == "equalizer" and any(r["mode"] != 0 for r in results[name]):
                print("  (no sound card's mixer here: the equaliser is not offered, the run below"
                      " shows the information lines)")
            ratio = median(results[name], "cpu") / base if base > 0 else float("inf")
            row(label, results[name], f"{ratio:.2f}x playbin (goal: at most 1.5x)")
        row("melodeck idle, library screen", results["idle"],
            "goal: nothing measurable, no frames")
        row("melodeck playing, window hidden", results["hidden"], "goal: no frames")
    finally:
        xvfb.terminate()
        xvfb.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(f"machine: load {load()} (1/5/15 min) at the end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
