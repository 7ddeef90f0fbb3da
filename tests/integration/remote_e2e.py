#!/usr/bin/env python3
"""End-to-end across processes: the real melodeck (offscreen, fakesink) on a copy of the
demo library, driven only from other processes: melodeckctl for the published values and
the registered messages, melodeck-phone for a headset button through the real queue and
for a call started and ended by writing the registry value.

usage: remote_e2e.py --bin BUILD_BIN --library DEMO_DIR
"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback


class Melodeck:
    def __init__(self, args, work):
        self.bin = args.bin
        self.work = work
        for name in ("runtime", "config", "data"):
            os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
        shutil.copytree(os.path.join(args.library, "device"), os.path.join(work, "device"))
        shutil.copytree(os.path.join(args.library, "cards"), os.path.join(work, "cards"))
        self.env = dict(os.environ)
        self.env.update({
            "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_DATA_HOME": os.path.join(work, "data"),
            "MELODECK_QUEUE_TAG": "e2e-" + str(os.getpid()),
            "MELODECK_AUDIO_SINK": "fakesink",
            "SDL_VIDEODRIVER": "offscreen",
            "SDL_AUDIODRIVER": "dummy",
        })
        # A sanitizer build of melodeck: what its uninstrumented libraries do is not ours
        # to report. ./test --tsan hands the same file to every process; this is for ctest
        # run by hand.
        self.env.setdefault("TSAN_OPTIONS", "suppressions=" + os.path.join(
            os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tsan.supp") +
            " second_deadlock_stack=1")
        self.app = None

    def start(self):
        log = open(os.path.join(self.work, "melodeck.log"), "ab")
        self.app = subprocess.Popen(
            [os.path.join(self.bin, "melodeck"), "--device-root", os.path.join(self.work, "device"),
             "--cards-dir", os.path.join(self.work, "cards")],
            env=self.env, stdout=log, stderr=log)

    def tool(self, name, *args):
        done = subprocess.run([os.path.join(self.bin, name), *args], env=self.env,
                              capture_output=True, text=True, timeout=20)
        return done.returncode, done.stdout.strip()

    def ctl(self, *args):
        rc, out = self.tool("melodeckctl", *args)
        assert rc == 0, f"melodeckctl {' '.join(args)} failed ({rc})"
        return out

    def value(self, name):
        for line in self.ctl("metadata").splitlines():
            key, _, text = line.partition("\t")
            if key == name:
                return text
        return None

    def wait_for(self, condition, what, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def status_is(self, *words):
        rc, out = self.tool("melodeckctl", "status")
        return rc == 0 and out in words

    def stays_paused(self):
        """Paused with the same song for half a second: no song change is under way (a
        change while paused starts the new song silently and pauses it again)."""
        title = self.value("title")
        for _ in range(5):
            if not self.status_is("Paused") or self.value("title") != title:
                return False
            time.sleep(0.1)
        return True

    def close(self):
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
            # A killed reader leaves its queue behind, and the system has few of them.
            # Its private name is kept in the runtime folder.
            token = os.path.join(self.env["XDG_RUNTIME_DIR"],
                                 f"Avrcp10MsgQ-{self.env['MELODECK_QUEUE_TAG']}.name")
            if os.path.exists(token):
                with open(token) as f:
                    name = f"/Avrcp10MsgQ-{os.getuid()}-{f.read().strip()}"
                ctypes.CDLL("librt.so.1").mq_unlink(name.encode())


def run(m):
    rc, _ = m.tool("melodeckctl", "status")
    assert rc == 1, "melodeckctl found a Melodeck that is not running"
    m.start()
    m.wait_for(lambda: m.status_is("Stopped", "Playing", "Paused"), "the first scan", 20)

    # Play everything (nothing is queued yet), then the next song.
    m.ctl("play-pause")
    m.wait_for(lambda: m.status_is("Playing") and m.value("title"), "playback")
    m.ctl("repeat", "on")  # the short demo songs keep coming round
    first = m.value("title")
    m.ctl("next")
    # (It has played a second: the change is over, a pause now holds.)
    m.wait_for(lambda: m.value("title") != first and m.status_is("Playing")
               and int(m.value("position") or 0) >= 1, "the next song")
    m.ctl("pause")
    m.wait_for(m.stays_paused, "a settled pause")
    # A setting is carried out on the program's next turn and then published.
    m.ctl("volume", "30")
    m.wait_for(lambda: m.ctl("volume") == "30", "the volume")
    m.ctl("shuffle", "on")
    m.wait_for(lambda: m.ctl("shuffle") == "on", "shuffle")

    # A headset button through the real queue toggles play and pause.
    assert m.tool("melodeck-phone", "headset", "play")[0] == 0
    m.wait_for(lambda: m.status_is("Playing"), "the headset's play")

    # A call from another process pauses; its end resumes.
    assert m.tool("melodeck-phone", "call", "start")[0] == 0
    m.wait_for(lambda: m.status_is("Paused"), "the pause for the call")
    assert m.tool("melodeck-phone", "call", "end")[0] == 0
    m.wait_for(lambda: m.status_is("Playing"), "the resume after the call")

    m.ctl("quit")
    m.app.wait(20)
    assert m.app.returncode == 0, f"melodeck ended with {m.app.returncode}"
    rc, _ = m.tool("melodeckctl", "status")
    assert rc == 1, "melodeckctl still finds Melodeck after quit"


def main_for(run, name):
    """Runs `run(m)` on a Melodeck in a temporary folder (kept when it fails); the exit code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--library", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix=f"melodeck-{name}-e2e-")
    m = Melodeck(args, work)
    try:
        run(m)
        print(f"{name} e2e: passed")
        shutil.rmtree(work, ignore_errors=True)
        return 0
    except (AssertionError, subprocess.TimeoutExpired) as failure:
        line = traceback.extract_tb(failure.__traceback__)[-1]
        print(f"{name} e2e: FAILED at line {line.lineno} ({line.line}): {failure}\n"
              f"  log in {work}")
        return 1
    finally:
        m.close()


if __name__ == "__main__":
    sys.exit(main_for(run, "remote"))
