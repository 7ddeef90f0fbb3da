#!/usr/bin/env python3
"""End-to-end tests: the real melodeck under its own Xvfb, on a copy of the demo
library, driven with real input events (xdotool) and checked by what a user sees
(screenshots compared region by region) and by what other programs see (the published
values, read with melodeck-reg).

usage: e2e.py --bin BUILD_BIN --library DEMO_DIR --assets ASSETS TEST
"""
import argparse
import array
import ctypes
import math
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import gapless

INFO_KEY = r"HKLM\Software\Velmor\Melodeck\information"
# Waits poll, so a long limit costs nothing when the program is quick; a loaded CI
# machine (sanitizers, two cores) can take many seconds to start or close it.
SLOW = 60


class Image:
    """An RGB image read through ImageMagick as a binary PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              capture_output=True).stdout
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(fields.group(1)), int(fields.group(2))
        self.pixels = data[fields.end():]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


def differs(a, b, tolerance=24):
    return any(abs(p - q) > tolerance for p, q in zip(a, b))


def unlink_headset_queue(env):
    token = os.path.join(env["XDG_RUNTIME_DIR"], f"Avrcp10MsgQ-{env['MELODECK_QUEUE_TAG']}.name")
    if os.path.exists(token):
        with open(token) as f:
            name = f"/Avrcp10MsgQ-{os.getuid()}-{f.read().strip()}"
        ctypes.CDLL("librt.so.1").mq_unlink(name.encode())


def start_xvfb(width, height):
    """An X server of its own on a free display: (process, ":N")."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten",
         "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.xvfb = None
        self.app = None
        self.env = dict(os.environ)
        for name in ("runtime", "config", "shots"):
            os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
        self.device = os.path.join(work, "device")
        self.cards = os.path.join(work, "cards")
        if not os.path.exists(self.device):
            shutil.copytree(os.path.join(args.library, "device"), self.device)
            shutil.copytree(os.path.join(args.library, "cards"), self.cards)
        self.env.update({
            "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "XDG_DATA_HOME": os.path.join(work, "data"),
            "MELODECK_AUDIO_SINK": "fakesink",
            "MELODECK_SCREENSHOT_DIR": os.path.join(work, "shots"),
            "SDL_AUDIODRIVER": "dummy",
            # A headset queue of this session's own: other programs of this user (tests
            # run side by side) press no buttons in it.
            "MELODECK_QUEUE_TAG": "e2e-" + os.path.basename(work),
        })
        # A sanitizer build of melodeck: what its uninstrumented libraries do is not ours
        # to report. ./test --tsan hands the same file to every process; this is for ctest
        # run by hand.
        self.env.setdefault("TSAN_OPTIONS", "suppressions=" + os.path.join(
            os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tsan.supp") +
            " second_deadlock_stack=1")
        self.env.pop("SDL_VIDEODRIVER", None)
        # English unless a test chooses another language.
        for name in ("LC_ALL", "LC_MESSAGES"):
            self.env.pop(name, None)
        self.env["LANG"] = "C.UTF-8"

    # --- the X server and the program ---------------------------------------------
    def start_x(self):
        self.xvfb, self.env["DISPLAY"] = start_xvfb(640, 700)

    def melodeck(self, *extra):
        return [os.path.join(self.args.bin, "melodeck"), "--device-root", self.device,
                "--cards-dir", self.cards, *extra]

    def start(self, *extra, stdout=None):
        log = open(os.path.join(self.work, "melodeck.log"), "ab")
        self.app = subprocess.Popen(self.melodeck(*extra), env=self.env, stdout=stdout or log,
                                    stderr=log)
        self.window = self.wait_for(self.find_window, SLOW, "the main window")
        subprocess.run(["xdotool", "mousemove", "--window", self.window, "240", "320"],
                       env=self.env, check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                       check=False, stderr=subprocess.DEVNULL)
        # The library is scanned: the root lists its categories.
        self.wait_for(lambda: self.published("status") in (2, 3, 4, 5), SLOW, "the first scan")

    def find_window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                              "--name", "Melodeck"], env=self.env, capture_output=True,
                             text=True).stdout
        return out.split()[0] if out.split() else None

    def stop(self, sig=signal.SIGTERM):
        if self.app and self.app.poll() is None:
            self.app.send_signal(sig)
            try:
                self.app.wait(SLOW)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
                raise AssertionError(f"melodeck did not close within {SLOW} s")
        return self.app.returncode if self.app else None

    def close(self):
        try:
            self.stop(signal.SIGKILL)
        finally:
            # A killed program leaves its headset queue behind, and the system allows
            # few of them. Its private name is kept in the runtime folder.
            unlink_headset_queue(self.env)
            if self.xvfb:
                self.xvfb.terminate()
                self.xvfb.wait()

    # --- input and output ---------------------------------------------------------
    def key(self, *names, pause=0.25):
        for name in names:
            subprocess.run(["xdotool", "key", name], env=self.env, check=True)
            time.sleep(pause)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y),
                        "click", "1"], env=self.env, check=True)
        time.sleep(0.3)

    def screenshot(self, name):
        path = os.path.join(self.work, "shots", name + ".png")
        time.sleep(0.4)  # the next frame is presented
        subprocess.run(["import", "-window", self.window, path], env=self.env, check=True)
        return Image(path)

    def saved_screen(self, name):
        """The screen as the program saves it (F12): its own bitmap, at any turn."""
        shots = os.path.join(self.work, "shots")
        before = set(os.listdir(shots))
        time.sleep(0.4)
        self.key("F12")
        made = self.wait_for(lambda: [f for f in os.listdir(shots)
                                      if f.startswith("melodeck-") and f not in before],
                             5, "the saved screen")
        path = os.path.join(shots, name + ".png")
        os.replace(os.path.join(shots, made[0]), path)
        return path

    def published(self, name):
        return self.value(INFO_KEY, name)

    def value(self, key, name):
        """A registry value of this session: a DWORD as a number, a string, or None."""
        out = subprocess.run([os.path.join(self.args.bin, "melodeck-reg"), "query", key,
                              "/v", name], env=self.env, capture_output=True, text=True).stdout
        m = re.search(name + r"\s+(REG_\w+)\s*(.*)", out)
        if not m:
            return None
        return int(m.group(2), 16) if m.group(1) == "REG_DWORD" else m.group(2).strip()

    @staticmethod
    def wait_for(condition, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what)


class Skin:
    """Positions and images of the portrait skin, to compare screen regions with."""

    def __init__(self, assets):
        self.assets = assets
        self.root = ElementTree.parse(os.path.join(assets, "mm_skin.xml")).getroot()

    def element(self, view, group, name):
        return self.root.find(f"{view}/{group}/{name}")

    def image(self, view, name, state="up"):
        e = self.element(view, "image", name)
        path = os.path.join(self.assets, e.get(state).replace("\\", "/"))
        return int(e.get("x")), int(e.get("y")), Image(path)

    def text_rect(self, view, name):
        e = self.element(view, "text", name)
        return int(e.get("x")), int(e.get("y")), int(e.get("w")), int(e.get("h"))


def shows_image(shot, x, y, image, top=0):
    """The share of the image's opaque pixels (magenta is transparent) the screen shows."""
    same = total = 0
    for j in range(0, image.height, 2):
        for i in range(0, image.width, 2):
            p = image.at(i, j)
            if p == (255, 0, 255):
                continue
            total += 1
            same += not differs(p, shot.at(x + i, top + y + j))
    return same / max(total, 1)


def rows_with_text(shot, top, row_height, x0, x1, rows, text_colour):
    """How many list rows hold text of the given colour."""
    found = 0
    for r in range(rows):
        y0 = top + r * row_height
        hits = sum(1 for y in range(y0 + 8, y0 + row_height - 8, 2)
                   for x in range(x0, x1, 3)
                   if y < shot.height and not differs(shot.at(x, y), text_colour, 60))
        found += hits > 3
    return found


def has_text(shot, x, y, w, h, background):
    return sum(1 for j in range(y, y + h, 2) for i in range(x, x + w, 2)
               if differs(shot.at(i, j), background, 80)) > 10


# --- the tests ---------------------------------------------------------------------

def test_browse_and_play(s, skin):
    s.start_x()
    s.start()
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    row = skin.text_rect("browser", "melodeck_list")[3]
    # Root: Artists is the third category.
    s.key("Down", "Down", "Return")
    shot = s.screenshot("artists")
    # Six artists, unselected rows in the list colour; the selected first one differs.
    assert rows_with_text(shot, title_bar, row, 20, 440, 9, (232, 238, 246)) >= 5, \
        "the browser does not list the artists"
    # The first artist, "All songs" of it, its first song.
    s.key("Return", "Return", "Return")
    s.wait_for(lambda: s.published("status") == 4, 10, 'status 4 ("playing")')
    title = s.wait_for(lambda: s.published("title"), 5, "a published title")
    assert title, "no title published"
    shot = s.screenshot("player")
    # The player screen: its pause button (it plays), the title line holds text.
    x, y, pause = skin.image("music_player", "pause")
    assert shows_image(shot, x, y, pause) > 0.8, "the player screen does not show its pause button"
    tx, ty, tw, th = skin.text_rect("music_player", "information_title")
    assert has_text(shot, tx, ty, tw, th, shot.at(tx + 2, ty + 2)), "no title on the player screen"
    # Enter pauses: status 5 and the play button.
    s.key("Return")
    s.wait_for(lambda: s.published("status") == 5, 5, 'status 5 ("paused")')
    x, y, play = skin.image("music_player", "play")
    assert shows_image(s.screenshot("paused"), x, y, play) > 0.8, "no play button after pausing"
    assert s.stop() == 0
    assert s.published("status") == 7


def test_second_start(s, skin):
    s.start_x()
    s.start()
    started = time.time()
    second = subprocess.run(s.melodeck(), env=s.env, capture_output=True, timeout=20)
    assert second.returncode == 0, second.stderr
    assert time.time() - started < 10
    assert s.app.poll() is None, "the first instance ended"
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Melodeck"], env=s.env,
                             capture_output=True, text=True).stdout.split()
    assert len(windows) == 1, windows


def test_close_and_restart(s, skin):
    s.start_x()
    s.start()
    # All songs, the third song; back to the library.
    s.key("Return", "Down", "Down", "Return")
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    title = s.published("title")
    s.key("Escape")
    before = s.screenshot("before")
    # Close through the menu: the right soft key, then its last item (Exit).
    s.key("F2", "Up", "Return")
    s.app.wait(SLOW)
    assert s.app.returncode == 0
    assert s.published("status") == 7 and s.published("position") == 0
    assert s.published("command") == 0
    s.start()
    after = s.screenshot("after")
    # The same level (its title) and the restored song, waiting paused.
    bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    changed = sum(1 for y in range(0, bar, 2) for x in range(0, 420, 2)
                  if differs(before.at(x, y), after.at(x, y)))
    assert changed < 20, f"the title bar differs after the restart ({changed} pixels)"
    assert s.published("title") == title
    s.key("F2", "Return")  # the menu's first item: "Now playing"
    x, y, play = skin.image("music_player", "play")
    assert shows_image(s.screenshot("restored"), x, y, play) > 0.8, "the queue did not come back"
    assert s.stop() == 0


def test_restart_after_album(s, skin):
    """A song played from an album (a list two levels down), paused and closed on the
    player screen, is back after the restart: the same song, paused at the same place."""
    # A 12-second song on an album that sorts first (the demo songs are too short to
    # pause in at leisure).
    song = os.path.join(s.device, "My Documents", "Demo", "Long.mp3")
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "wave=sine", "num-buffers=120",
                    "samplesperbuffer=4410", "!", "audio/x-raw,rate=44100,channels=2", "!",
                    "taginject", "tags=title=Long-tone,album=0-Long-album", "!", "lamemp3enc",
                    "!", "xingmux", "!", "id3v2mux", "!", "filesink", "location=" + song],
                   check=True)
    s.start_x()
    s.start()
    # Albums (the fourth row), its first album, the album's only song.
    s.key("Down", "Down", "Down", "Return", "Return", "Return")
    s.wait_for(lambda: s.published("title") == "Long-tone" and s.published("status") == 4, 10,
               "the album's song playing")
    s.wait_for(lambda: (s.published("position") or 0) >= 3, 10, "three seconds of play")
    s.key("Return")
    s.wait_for(lambda: s.published("status") == 5, 5, 'status 5 ("paused")')
    position = s.published("position")
    assert 3 <= position < 12, position
    before = s.screenshot("paused")
    assert s.stop() == 0  # SIGTERM closes as the window does
    assert s.published("status") == 7
    size = os.path.getsize(os.path.join(s.device, "Application Data", "Velmor", "Melodeck",
                                        "currentplaylist"))
    assert size > 2, f"the now-playing file holds {size} bytes"

    s.start()
    s.wait_for(lambda: s.published("status") == 5, 10, "the restored song, paused")
    assert s.published("title") == "Long-tone", s.published("title")
    assert s.published("position") == position, (s.published("position"), position)
    after = s.screenshot("restored")
    # The player screen, paused (its play button), at the same time and slider place.
    x, y, play = skin.image("music_player", "play")
    assert shows_image(after, x, y, play) > 0.8, "the player is not shown paused"
    tx, ty, tw, th = skin.text_rect("music_player", "duration")
    slider = skin.element("music_player", "rect", "slider")
    for name, (x0, y0, w, h) in (("the time", (tx, ty, tw, th)),
                                 ("the slider", tuple(int(slider.get(k))
                                                      for k in ("x", "y", "w", "h")))):
        changed = sum(1 for j in range(y0, y0 + h) for i in range(x0, x0 + w)
                      if differs(before.at(i, j), after.at(i, j)))
        assert changed < 10, f"{name} differs after the restart ({changed} pixels)"
    assert s.stop() == 0


def test_make_ringtone(s, skin):
    # A 12-second song that sorts first among all songs (the demo songs are too short
    # to trim).
    made = os.path.join(s.work, "Long.mp3")
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "wave=sine", "num-buffers=120",
                    "samplesperbuffer=4410", "!", "audio/x-raw,rate=44100,channels=2", "!",
                    "taginject", "tags=title=0-Long-tone", "!", "lamemp3enc", "target=quality",
                    "quality=4", "!", "xingmux", "!", "id3v2mux", "!", "filesink",
                    "location=" + made], check=True)
    song = os.path.join(s.device, "My Documents", "Demo", "Long.mp3")
    shutil.copy(made, song)
    original = open(song, "rb").read()
    s.start_x()
    s.start()
    s.key("Return", "Return")  # All songs, its first song: the player plays it
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    assert s.published("title") == "0-Long-tone", s.published("title")
    s.key("F2", "Up", "Up", "Up", "Return")  # Menu, "Set as ringtone" above About and Exit
    time.sleep(0.5)
    s.screenshot("ringtone_screen")
    assert s.published("status") == 5, "the player did not pause for the ringtone screen"
    # Trim: the left soft key; mark in steps right while the key is held.
    s.key("F1", pause=1.5)
    s.key("Down")
    subprocess.run(["xdotool", "keydown", "Right", "sleep", "0.35", "keyup", "Right"], env=s.env,
                   check=True)
    time.sleep(1.5)
    s.screenshot("trim_dialog")
    s.key("F1", "Return", pause=1.0)  # OK, Yes to the question
    # Save it as the ringtone at once (Right), OK to the question.
    s.key("Right", "Return", pause=1.0)
    ringtone = os.path.join(s.device, "Windows", "Rings", "RT_Long.mp3")
    s.wait_for(lambda: os.path.exists(ringtone), 10, "the ringtone file")
    s.screenshot("saved")
    assert 0 < os.path.getsize(ringtone) < len(original), "the ringtone is not a piece"
    out = subprocess.run([os.path.join(s.args.bin, "melodeck-reg"), "query",
                          r"HKCU\ControlPanel\Sounds\RingTone0", "/v", "Sound"], env=s.env,
                         capture_output=True, text=True).stdout
    assert "RT_Long.mp3" in out, out
    assert open(song, "rb").read() == original, "the song was changed"
    s.key("Return", pause=1.0)  # the popup's OK closes the screen; the player goes on
    s.wait_for(lambda: s.published("status") == 4, 10, "playback again")
    assert s.stop() == 0


def test_close_in_dialog(s, skin):
    # SIGTERM while the picker waits in the "added" message: the program ends cleanly.
    s.start_x()
    s.start()
    s.key("Return", "Down", "5", "Return", "F1")
    s.screenshot("added")
    assert s.stop(signal.SIGTERM) == 0, f"melodeck ended with {s.app.returncode}"


def test_edit_playlist(s, skin):
    # Keys of a modal window that a key opens are queued behind it in order: only the
    # scan and playback need waiting for.
    s.start_x()
    s.start()
    # All songs (Älvdans, Apogee, Björkhagen, Ça Va, Card Song, Corazón de Café, ...): its
    # third song into a new playlist (the name dialog, typed over the proposed name, OK),
    # then its sixth into the same one (offered first, selected).
    s.key("Return", "Down", "Down", "5", "Return")
    subprocess.run(["xdotool", "type", "--delay", "60", "Road mix"], env=s.env, check=True)
    s.key("F1", "Return")  # OK; the message that the song was added
    s.key("Down", "Down", "Down", "5", "Return", "Return")
    # Up to the library, Playlists, edit the only one: Björkhagen, Corazón de Café.
    s.key("Escape", "Down", "Return", "F1")
    s.screenshot("editor")
    # Mark the first row, cut it (the menu's second item), paste it after the new first
    # row (the menu's fourth item), save, close the message.
    s.key("Return", "F2", "Down", "Return")
    s.key("F2", "Down", "Down", "Down", "Return")
    s.screenshot("reordered")
    s.key("F1", "Return")
    path = os.path.join(s.device, "Application Data", "Velmor", "Melodeck", "playlists",
                        "Road mix")
    s.wait_for(lambda: os.path.exists(path), 10, "the playlist file")
    # Exit through the menu (its last item), start again.
    s.key("F2", "Up", "Return")
    s.app.wait(20)
    assert s.app.returncode == 0
    data = open(path, "rb").read()
    assert data.startswith(b"\xff\xfe"), data[:16]
    songs = [line.rsplit("\\", 1)[-1] for line in data[2:].decode("utf-16-le").splitlines()]
    assert songs == ["02 Corazón de Café.mp3", "04 Björkhagen.mp3"], songs
    s.start()
    # Back at the playlists: the playlist's first song plays, then the second follows.
    s.key("Return", "Return")
    s.wait_for(lambda: s.published("title") == "Corazón de Café", 10, "the first song")
    s.wait_for(lambda: s.published("title") == "Björkhagen", 20, "the second song")
    assert s.stop() == 0


def test_german(s, skin):
    """LANG=de_DE.UTF-8 chooses the German module: the same screen with the menu open
    differs from the English one in its texts, and the user-interface language the
    trimmer reads is German."""
    s.start_x()
    shots = {}
    for lang, language in (("C.UTF-8", 0x0409), ("de_DE.UTF-8", 0x0407)):
        s.env["LANG"] = lang
        s.start()
        chosen = s.value(r"HKCU\MUI", "CurLang")
        assert chosen == language, f"CurLang is {chosen} with LANG={lang}"
        s.key("F2")  # the right soft key's menu over the library root
        shots[lang] = Image(s.saved_screen("menu-" + lang))
        s.key("Escape")
        assert s.stop() == 0
    english, german = shots["C.UTF-8"], shots["de_DE.UTF-8"]
    # The library's rows (Musik, Interpreten, ...) and the menu and soft keys at the bottom.
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    for name, (y0, y1) in (("the library rows", (title_bar, title_bar + 200)),
                           ("the menu and the soft keys", (english.height - 200, english.height))):
        changed = sum(1 for y in range(y0, y1, 2) for x in range(0, english.width, 2)
                      if differs(english.at(x, y), german.at(x, y)))
        assert changed > 100, f"{name} look the same in German ({changed} pixels differ)"


def test_start_failure(s, skin):
    """A start that cannot go on says why in a window and ends with a failure."""
    s.start_x()
    broken = os.path.join(s.work, "program")
    shutil.copytree(s.args.assets, broken)
    # What stderr says: the file, and why the texts could not be read.
    cases = (("mm_skin.xml", r"skin file mm_skin\.xml"),
             (os.path.join("lang", "0409.json"), r"no language module: \S"))
    for name, reason in cases:
        with open(os.path.join(broken, name), "w") as f:
            f.write("<broken")
        log_path = os.path.join(s.work, "failure.log")
        with open(log_path, "wb") as log:
            s.app = subprocess.Popen(s.melodeck("--mount", "\\Program Files\\Melodeck=" + broken),
                                     env=s.env, stdout=log, stderr=log)
        s.window = s.wait_for(s.find_window, SLOW, "the window of a failed start")
        shot = s.screenshot("start-failure-" + os.path.basename(name))
        # A box in the middle of the screen holds the text.
        w, h = shot.width, shot.height
        assert has_text(shot, w // 8, h // 3, w * 3 // 4, h // 3, shot.at(w // 2, h // 2)), \
            "the failed start shows no message"
        assert s.app.poll() is None, "melodeck ended without showing why"
        subprocess.run(["xdotool", "windowfocus", "--sync", s.window], env=s.env, check=False,
                       stderr=subprocess.DEVNULL)
        s.key("Return")
        code = s.app.wait(SLOW)
        assert code != 0, "a failed start ends with exit status 0"
        with open(log_path, errors="replace") as f:
            log = f.read()
        assert re.search(reason, log), log
        shutil.copy(os.path.join(s.args.assets, name), os.path.join(broken, name))


def test_device_playlist(s, skin):
    """The demo's ASX in "\\Playlists" is listed among the playlists; opened, it lists its
    songs in its order, and they play one after the other."""
    s.start_x()
    s.start()
    bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    row = skin.text_rect("browser", "melodeck_list")[3]
    s.key("Down", "Return")  # Playlists, the second category: its only one, Road Trip
    shot = s.screenshot("playlists")
    assert rows_with_text(shot, bar, row, 20, 440, 3, (232, 238, 246)) == 0, \
        "the playlists view lists more than the selected one"
    s.key("Return")  # its songs
    shot = s.screenshot("road_trip")
    assert rows_with_text(shot, bar, row, 20, 440, 6, (232, 238, 246)) == 3, \
        "the playlist does not list its other three songs"
    s.key("Return")  # the first one plays, the next follows
    s.wait_for(lambda: s.published("title") == "Harbour Lights", 10, "the playlist's first song")
    s.wait_for(lambda: s.published("title") == "Glide Path", 20, "the playlist's second song")
    assert s.stop() == 0


def ctl(s, *args):
    done = subprocess.run([os.path.join(s.args.bin, "melodeckctl"), *args], env=s.env,
                          capture_output=True, text=True)
    assert done.returncode == 0, f"melodeckctl {' '.join(args)}: {done.stderr}"


def test_switch_buttons(s, skin):
    """The shuffle, repeat and mute buttons show what other programs set."""
    s.start_x()
    s.start()
    s.key("Return", "Return")  # All songs, its first song: the player plays it
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    s.key("4")  # shuffle on, on the player's own key

    def shows(name, on):
        x, y, image = skin.image("music_player", name, "down" if on else "up")
        return shows_image(s.screenshot(f"{name}-{'on' if on else 'off'}"), x, y, image) > 0.9

    assert shows("shuffle", True), "the shuffle button is not on after its key"
    for args, name, on in ((("shuffle", "off"), "shuffle", False), (("repeat", "on"), "loop", True),
                           (("mute", "on"), "mute", True)):
        ctl(s, *args)
        s.wait_for(lambda: shows(name, on), 5, f"the {name} button after melodeckctl {args}")
    assert s.stop() == 0


def test_context_menu_click(s, skin):
    """A tap on an item of the menu that holding the stylus on a song opens."""
    s.start_x()
    s.start()
    s.key("Return")  # All songs, in the user's alphabet: Älvdans, Apogee, Björkhagen, ...
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    row = skin.text_rect("browser", "melodeck_list")[3]
    x, y = 100, title_bar + 2 * row + row // 2
    subprocess.run(["xdotool", "mousemove", "--window", s.window, str(x), str(y), "mousedown", "1",
                    "sleep", "1", "mouseup", "1"], env=s.env, check=True)
    s.screenshot("context_menu")
    # The menu opens where the stylus was held; its first item is "Add to playlist".
    s.click(x + 60, y + 20)
    s.screenshot("picker")
    # The picker's only row makes a new playlist: the proposed name, OK; the message.
    s.key("Return", "F1", "Return")
    assert s.stop() == 0
    path = os.path.join(s.device, "Application Data", "Velmor", "Melodeck", "playlists",
                        "playlist1")
    assert os.path.exists(path), "the menu's item did nothing"
    songs = open(path, "rb").read()[2:].decode("utf-16-le")
    assert "Björkhagen" in songs, songs


def test_key_up_in_other_view(s, skin):
    """Keys sent to the window (XSendEvent): Back from the player, then Enter on another
    song plays it, although Enter's release reaches the player."""
    s.start_x()
    s.start()

    def send(*names):
        for name in names:
            subprocess.run(["xdotool", "key", "--window", s.window, name], env=s.env, check=True)
            time.sleep(0.4)

    send("Return", "Return")  # All songs, Apogee
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    send("Escape", "Down", "Return")
    s.wait_for(lambda: s.published("title") == "Björkhagen", 10, "the second song")
    time.sleep(0.5)
    assert s.published("status") == 4, "Enter's release paused the song it started"
    assert s.stop() == 0


def test_unplayable_song(s, skin):
    """Random bytes named .mp3: playing them says so on the screen, and the next song
    plays."""
    noise = os.path.join(s.device, "My Documents", "Demo", "Aardvark noise.mp3")
    with open(noise, "wb") as f:
        f.write(random.Random(7).randbytes(50000))
    s.start_x()
    s.start()
    s.key("Return", "Return")  # All songs, its first song: the noise
    s.wait_for(lambda: s.published("title") == "Apogee", 10, "the next song")
    note = s.screenshot("note")
    s.key("Return")  # the note's OK
    after = s.screenshot("after_note")
    # The note spans the screen's width about its middle; without it the player shows
    # there, where only the slider and the time move.
    band = [(x, y) for y in range(160, 440, 2) for x in range(20, 460, 3)]
    changed = sum(1 for x, y in band if differs(note.at(x, y), after.at(x, y)))
    assert changed > len(band) // 4, f"no note on the screen ({changed} of {len(band)} differ)"
    assert s.published("status") == 4
    assert s.stop() == 0


def test_headset_after_another_ends(s, skin):
    """A second Melodeck with a layout (and runtime folder) of its own, of the same
    user, comes and goes: the headset buttons still reach the first."""
    other_work = tempfile.mkdtemp(prefix="melodeck-e2e-other-")
    other = Session(s.args, other_work)
    other.env["MELODECK_QUEUE_TAG"] = s.env["MELODECK_QUEUE_TAG"]
    try:
        s.start_x()
        s.start()
        s.key("Return", "Return")  # All songs, its first song
        s.wait_for(lambda: s.published("status") == 4, 10, "playback")
        other.start_x()
        other.start()
        assert other.stop() == 0
        phone = subprocess.run([os.path.join(s.args.bin, "melodeck-phone"), "headset", "stop"],
                               env=s.env, capture_output=True, text=True)
        assert phone.returncode == 0, phone.stderr
        s.wait_for(lambda: s.published("status") == 5, 5, "the headset's stop to pause")
        assert s.stop() == 0
    finally:
        other.close()
        shutil.rmtree(other_work, ignore_errors=True)


def test_foreign_playlists(s, skin):
    """Playlists other players leave in "\\Playlists" beside the ASX one: an M3U8 with a
    host path, a file URI and a stream, and a PLS in Latin-1 with relative paths. Both are
    listed and list their songs; the M3U8's play in its order, then the PLS's, chosen just
    after the M3U8 ended."""
    from urllib.parse import quote
    demo = os.path.join(s.device, "My Documents", "Demo")
    playlists = os.path.join(s.device, "Playlists")
    with open(os.path.join(playlists, "Evening.m3u8"), "w", encoding="utf-8-sig") as f:
        f.write("#EXTM3U\n#EXTINF:3,Kestrel Dawn - Glide Path\n"
                + os.path.join(demo, "Kestrel Dawn", "Open Skies", "02 Glide Path.aac") + "\n"
                + "#EXTINF:3,Zoë Ñandú - Mañana Azul\nfile://"
                + quote(os.path.join(demo, "Zoë Ñandú", "Café Señor",
                                     "01 Mañana Azul.mp3")) + "\n"
                + "#EXTINF:-1,Radio\nhttp://example.org/stream\n")
    with open(os.path.join(playlists, "Morning.pls"), "w", encoding="latin-1") as f:
        f.write("[playlist]\r\n"
                "File2=..\\My Documents\\Demo\\Ödön Király\\Hajnal\\"
                "01 Prelúdium.wma\r\n"
                "File1=../My Documents/Demo/Nils Åberg/Fjällvind/02 Sjöbod.mp3\r\n"
                "NumberOfEntries=2\r\n")
    s.start_x()
    s.start()
    bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    row = skin.text_rect("browser", "melodeck_list")[3]
    s.key("Down", "Return")  # Playlists: Evening (selected), Morning, Road Trip
    shot = s.screenshot("playlists")
    assert rows_with_text(shot, bar, row, 20, 440, 4, (232, 238, 246)) == 2, \
        "the playlists view does not list the two others"
    s.key("Return")
    shot = s.screenshot("evening")
    assert rows_with_text(shot, bar, row, 20, 440, 4, (232, 238, 246)) == 1, \
        "the M3U8 playlist does not list its other song"
    s.key("Return")
    s.wait_for(lambda: s.published("title") == "Glide Path", 10, "the M3U8's first song")
    s.wait_for(lambda: s.published("title") == "Mañana Azul", 20, "the M3U8's second song")
    # A second list chosen just after the first one ended plays in its own order.
    s.key("Escape", "Escape", "Down", "Return")  # the player, its songs, then Morning
    shot = s.screenshot("morning")
    assert rows_with_text(shot, bar, row, 20, 440, 4, (232, 238, 246)) == 1, \
        "the PLS playlist does not list its other song"
    s.key("Return")
    s.wait_for(lambda: s.published("title") == "Sjöbod" and s.published("status") == 4, 10,
               "the PLS's first song playing")
    s.wait_for(lambda: s.published("title") == "Prelúdium", 20, "the PLS's second song")


def test_find_in_list(s, skin):
    """All songs: End, Home, Page Down and typed letters move the selection (Enter plays
    the row it is on); the wheel scrolls the rows and leaves the selection."""
    s.start_x()
    s.start()
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height

    def plays(keys, title):
        s.key(*keys, "Return")
        s.wait_for(lambda: s.published("title") == title, 10, f"{title!r} playing")
        s.key("Escape")  # back to the list, its selection kept

    s.key("Return")  # All songs
    plays(["End"], "Φάρος")  # Greek after Latin
    plays(["u", "e"], "Über den Fluss")  # accents folded
    time.sleep(1.2)  # a pause starts the typed text over
    plays(["t", "i"], "Tidewater")
    s.key("Home", "Return")
    first = s.wait_for(lambda: (s.published("title") or "") not in ("", "Tidewater") and
                       s.published("title"), 10, "the first song playing")
    s.key("Escape", "Next", "Return")
    s.wait_for(lambda: s.published("title") not in (first, "Tidewater"), 10,
               "a song a page down playing")
    s.key("Escape", "Home")

    def rows(shot):
        return [shot.at(x, y) for y in range(title_bar, title_bar + 300, 3)
                for x in range(20, 300, 5)]
    before = rows(s.screenshot("wheel-before"))
    subprocess.run(["xdotool", "mousemove", "--window", s.window, "240", str(title_bar + 150),
                    "click", "5", "click", "5"], env=s.env, check=True)
    after = rows(s.screenshot("wheel-after"))
    changed = sum(1 for a, b in zip(before, after) if differs(a, b))
    assert changed > len(before) // 20, f"the wheel did not scroll the list ({changed} pixels)"
    plays([], first)  # the selection stayed on the first row


def make_song(path, title, artist):
    """A one-second MP3 with ID3 tags, made the way the demo library makes its songs."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tags = f'title="{title}",artist="{artist}",album="{artist}"'
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "num-buffers=22", "volume=0.4", "!",
                    "audio/x-raw,rate=22050,channels=1", "!", "audioconvert", "!", "taginject",
                    f"tags={tags}", "!", "lamemp3enc", "target=bitrate", "bitrate=32", "cbr=true",
                    "!", "id3v2mux", "!", "filesink", f"location={path}"],
                   check=True, stdout=subprocess.DEVNULL)


def test_every_script(s, skin):
    """A library of its own whose titles are Japanese, Korean and Arabic, and one of
    characters no font has: each row of All songs looks different from the others,
    where missing glyphs would draw the same boxes, and the player shows the title."""
    shutil.rmtree(os.path.join(s.device, "My Documents", "Demo"))
    shutil.rmtree(s.cards)
    os.makedirs(s.cards)
    titles = ["さくら", "봄날밤", "سلام", "\ue000\ue001\ue002"]
    for i, title in enumerate(titles):
        make_song(os.path.join(s.device, "My Documents", "Scripts", f"{i}.mp3"), title, "Scripts")
    s.start_x()
    s.start()
    s.key("Return")  # All songs
    shot = s.screenshot("all_songs")
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    x, _, w, row = skin.text_rect("browser", "melodeck_list")

    def ink(r):
        """Where the row's text is: what differs from the row's own background."""
        top = title_bar + r * row
        background = shot.at(x + w - 4, top + row // 2)
        return frozenset((i, j) for j in range(4, row - 4) for i in range(0, w // 2)
                         if differs(shot.at(x + i, top + j), background, 80))

    rows = [ink(r) for r in range(len(titles))]
    assert all(len(r) > 30 for r in rows), "a row shows no title"
    assert len(set(rows)) == len(rows), "two titles are drawn alike (missing-glyph boxes)"
    s.key("Return")  # the first row plays
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    shown = s.wait_for(lambda: s.published("title"), 5, "a published title")
    assert shown in titles, shown
    shot = s.screenshot("player")
    tx, ty, tw, th = skin.text_rect("music_player", "information_title")
    assert has_text(shot, tx, ty, tw, th, shot.at(tx + 2, ty + 2)), "no title on the player screen"
    assert s.stop() == 0


def test_search(s, skin):
    """The library menu's Search: a digit is typed into the field, not taken as the play
    key; part of a title, case and accents aside, finds the album and the song; Down
    steps over the songs' heading to the song and Enter plays it. Back from the field
    returns to the library."""
    s.start_x()
    s.start()
    root = Image(s.saved_screen("root"))
    s.key("F2", "Return")  # the menu's first item
    s.key("2")
    s.saved_screen("search-nothing")
    assert s.published("status") != 4, "the digit played instead of being typed"
    s.key("BackSpace")
    subprocess.run(["xdotool", "type", "--delay", "80", "CAFE"], env=s.env, check=True)
    s.saved_screen("search-cafe")
    s.key("Down", "Return")
    s.wait_for(lambda: s.published("title") == "Corazón de Café", 10, "the found song playing")
    s.key("Escape")  # the player: back to the library
    s.key("Home", "Escape", "Escape", "Escape")
    s.key("F2", "Return", "Escape")  # Search and straight back
    back = Image(s.saved_screen("back"))
    title_bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    changed = sum(1 for y in range(0, title_bar + 200, 2) for x in range(0, root.width, 2)
                  if differs(root.at(x, y), back.at(x, y)))
    assert changed < 50, f"Back from the search did not return to the library ({changed})"
    assert s.stop() == 0


def id3_frame(frame_id, data):
    return frame_id.encode() + len(data).to_bytes(4, "big") + b"\0\0" + data


def embed_cover(path, picture):
    """The MP3 at `path` with its ID3v2 tag replaced by one holding `picture` (APIC)."""
    with open(path, "rb") as f:
        song = f.read()
    if song[:3] == b"ID3":
        size = int.from_bytes(bytes(b & 0x7F for b in song[6:10]), "big")
        song = song[10 + size:]
    frames = (id3_frame("TIT2", b"\0Covered") + id3_frame("TPE1", b"\0Painter") +
              id3_frame("TALB", b"\0Red album") +
              id3_frame("APIC", b"\0image/jpeg\0\x03\0" + picture))
    size = bytes((len(frames) >> s) & 0x7F for s in (21, 14, 7, 0))
    with open(path, "wb") as f:
        f.write(b"ID3\x03\0\0" + size + frames + song)


def test_covers(s, skin):
    """A song with a red front cover in its tags shows it in the cover place of both
    skins, and the media-player service publishes it written out to the cache folder."""
    shutil.rmtree(os.path.join(s.device, "My Documents", "Demo"))
    shutil.rmtree(s.cards)
    os.makedirs(s.cards)
    song = os.path.join(s.device, "My Documents", "Covers", "0.mp3")
    make_song(song, "Covered", "Painter")
    picture = os.path.join(s.work, "cover.jpg")
    subprocess.run(["convert", "-size", "600x600", "xc:#d02030", picture], check=True)
    with open(picture, "rb") as f:
        embed_cover(song, f.read())
    s.env["XDG_CACHE_HOME"] = os.path.join(s.work, "cache")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, text=True)
    try:
        s.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        s.start_x()
        s.start()
        s.key("Return", "Return")  # All songs, the song
        s.wait_for(lambda: s.published("status") == 4, 10, "playback")

        def red_in_cover(shot, rect):
            x, y, w, h = rect
            points = [(x + w * i // 5, y + h * j // 5) for i in range(1, 5) for j in range(1, 5)]
            return all(not differs(shot.at(px, py), (208, 32, 48), 40) for px, py in points)

        for turn, skin_file in (("portrait", "mm_skin.xml"), ("landscape", "mmr_skin.xml")):
            root = ElementTree.parse(os.path.join(skin.assets, skin_file)).getroot()
            e = root.find("music_player/rect/cover")
            rect = tuple(int(e.get(k)) for k in ("x", "y", "w", "h"))
            s.wait_for(lambda: red_in_cover(Image(s.saved_screen("cover-" + turn)), rect), 10,
                       "the cover in the " + turn + " skin")
            if turn == "portrait":
                s.key("F9")  # turned
        metadata = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.melodeck",
             "--object-path", "/org/mpris/MediaPlayer2", "--method",
             "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "Metadata"],
            env=s.env, capture_output=True, text=True).stdout
        m = re.search(r"'mpris:artUrl': <'file://([^']+)'>", metadata)
        assert m, "no mpris:artUrl: " + metadata
        art = m.group(1)
        assert art.startswith(os.path.join(s.work, "cache", "melodeck", "covers")), art
        with open(art, "rb") as f, open(picture, "rb") as g:
            assert f.read() == g.read(), "the art file is not the song's picture"
        assert s.stop() == 0
    finally:
        bus.terminate()
        bus.wait()


def make_tone(path, encode, tags=None):
    """A two-second tone made by GStreamer's own encoders, with the given tags."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # gst-launch parses its arguments again as one line: the texts are quoted for it.
    inject = ["taginject", 'tags="' + tags.replace('"', '\\"') + '"', "!"] if tags else []
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "num-buffers=44", "volume=0.4", "!",
                    "audio/x-raw,rate=22050,channels=1", "!", "audioconvert", "!", *inject,
                    *encode.split(), "!", "filesink", f"location={path}"],
                   check=True, stdout=subprocess.DEVNULL)


def test_mixed_album(s, skin):
    """An album of MP3, FLAC, Ogg Vorbis, Opus and M4A songs whose titles sort otherwise
    than their track numbers plays in track order; a song without tags is found under
    "Unknown artist"."""
    shutil.rmtree(os.path.join(s.device, "My Documents", "Demo"))
    shutil.rmtree(s.cards)
    os.makedirs(s.cards)
    folder = os.path.join(s.device, "My Documents", "Große Freiheit")
    songs = [("Zug", "opus", "audioresample ! opusenc ! oggmux"),
             ("Anker", "m4a", "avenc_aac ! mp4mux"), ("Wind", "flac", "flacenc"),
             ("Brücke", "ogg", "vorbisenc ! oggmux"), ("Mond", "mp3", "lamemp3enc ! id3v2mux")]
    for track, (title, ext, encode) in enumerate(songs, 1):
        make_tone(os.path.join(folder, f"{title}.{ext}"), encode,
                  f'title="{title}",artist="Hafenband",album="Große Freiheit",'
                  f"track-number=(uint){track}")
    make_tone(os.path.join(s.device, "My Documents", "Lonely Tune.mp3"), "lamemp3enc")
    s.start_x()
    s.start()
    s.key("Down", "Down", "Down", "Return")  # Albums: Große Freiheit, Unknown album
    s.screenshot("albums")
    s.key("Return", "Return")  # the album's first song plays
    played = []
    for title, _, _ in songs:
        s.wait_for(lambda: s.published("title") == title, 20, f"{title!r} playing")
        played.append(title)
    assert played == [t for t, _, _ in songs], played
    # The untagged song, found under Unknown artist, plays: a second list chosen after
    # the album ended.
    bar = Image(os.path.join(skin.assets, "images/browser/title_bar_p.png")).height
    row = skin.text_rect("browser", "melodeck_list")[3]

    def other_rows(name):
        """Rows of text besides the selected first one."""
        return rows_with_text(s.screenshot(name), bar, row, 20, 440, 5, (232, 238, 246))
    s.key("Escape", "Escape", "Escape", "Home", "Down", "Down", "Return")
    assert other_rows("artists") == 1, "the artists are not Hafenband and Unknown artist"
    s.key("End", "Return")
    assert other_rows("unknown_artist") == 1, "Unknown artist lists not All songs and its album"
    s.key("Return")
    shot = s.screenshot("unknown_artist_songs")
    x, _, w, _ = skin.text_rect("browser", "melodeck_list")
    assert has_text(shot, x, bar + 4, w // 2, row - 8, shot.at(x + w - 4, bar + row // 2)) and \
        rows_with_text(shot, bar, row, 20, 440, 5, (232, 238, 246)) == 0, \
        "Unknown artist's songs are not the untagged one"
    s.key("Return")
    s.wait_for(lambda: s.published("title") == "Lonely Tune" and s.published("status") == 4, 10,
               "the untagged song playing")
    assert s.stop() == 0


def test_replaygain(s, skin):
    """A song tagged -10 dB plays at about 0.32 of the level of the same song untagged, also
    where one follows the other without a pause: the program's audio read through
    MELODECK_AUDIO_SINK, in real time, over a tagged, an untagged and a tagged song."""
    songs = os.path.join(s.device, "My Documents")
    for folder in (songs, s.cards):
        shutil.rmtree(folder)
        os.makedirs(folder)
    minus10 = ",replaygain-track-gain=-10.0,replaygain-track-peak=0.25"
    for title, gain in (("A", minus10), ("B", ""), ("C", minus10)):
        subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "wave=sine", "freq=440",
                        "num-buffers=20", "samplesperbuffer=4410", "!",
                        "audio/x-raw,rate=44100,channels=2", "!", "audioconvert", "!",
                        "taginject", f'tags=title="{title}",artist="Levels"{gain}', "!",
                        "lamemp3enc", "!", "id3v2mux", "!", "filesink",
                        f"location={songs}/{title}.mp3"], check=True)
    s.env["MELODECK_AUDIO_SINK"] = ("audioconvert ! audioresample ! audio/x-raw,format=S16LE,"
                                    "channels=1,rate=44100 ! fdsink fd=1 sync=true")
    s.start_x()
    s.start(stdout=subprocess.PIPE)
    output = gapless.Output(s.app.stdout)
    s.key("Down", "Down", "Return")  # Artists
    s.key("Return", "Return", "Return")  # the one artist, all its songs, the first
    s.wait_for(lambda: s.published("title") == "C", 30, "the third song")
    # The end of the queue: the first song waits paused, and the output falls silent.
    s.wait_for(lambda: s.published("status") == 5, 20, "the end of the queue")
    s.wait_for(lambda: output.quiet_for() > 1.0, 20, "the output falling silent")
    assert s.stop() == 0
    output.thread.join(5)
    samples = array.array("h", bytes(output.data))
    window = 4410
    levels = [math.sqrt(sum(x * x for x in samples[i:i + window]) / window)
              for i in range(0, len(samples) - window, window)]
    # Each window of 0.1 s is loud (the untagged song), quiet (a tagged one) or neither (a
    # song's edges, the silence at the end); the songs come quiet, loud, quiet.
    loudest = max(levels)
    kinds = ["loud" if x > 0.6 * loudest else "quiet" if 0.15 * loudest < x < 0.5 * loudest
             else "" for x in levels]
    runs = []
    for kind in kinds:
        if kind and (not runs or runs[-1] != kind):
            runs.append(kind)
    assert runs == ["quiet", "loud", "quiet"], f"the songs' levels come as {runs}"
    loud = sorted(x for x, k in zip(levels, kinds) if k == "loud")
    change = kinds.index("quiet", kinds.index("loud"))  # the untagged song into the tagged
    for name, part in (("the first", kinds[:change]), ("the third", kinds[change:])):
        quiet = sorted(x for x, k in zip(levels, part) if k == "quiet")
        assert len(loud) >= 10 and len(quiet) >= 10, \
            f"{name} song: {len(loud)} loud and {len(quiet)} quiet windows of 0.1 s"
        ratio = quiet[len(quiet) // 2] / loud[len(loud) // 2]
        print(f"e2e replaygain: {name} song (-10 dB) plays at {ratio:.3f} of the untagged one")
        assert 0.29 < ratio < 0.35, (name, ratio)
    # No pause where the tagged song follows: its sound is not late against the one before.
    pause, _ = gapless.measure(output, 44100, change * window)
    assert pause is not None and pause < 100, f"a pause of {pause} ms at the change"
    print(f"e2e replaygain: a pause of {pause:.1f} ms where the tagged song follows")


def lose_focus(s):
    """The X input focus goes to no window, as when the user turns to another program."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(s.env["DISPLAY"].encode()))
    x11.XSetInputFocus(display, 0, 0, 0)  # None, RevertToNone, CurrentTime
    x11.XCloseDisplay(display)


def test_song_notifications(s, skin):
    """Songs that change while the window is not focused are told to the desktop's
    notification service (a stand-in on a bus of the test's own): title, artist and the
    folder's cover, each replacing the one before; none while the window is focused."""
    shutil.rmtree(os.path.join(s.device, "My Documents", "Demo"))
    shutil.rmtree(s.cards)
    os.makedirs(s.cards)
    folder = os.path.join(s.device, "My Documents", "Band")
    titles = ["Sunrise", "Tailwind", "Crossing"]
    for i, title in enumerate(titles):
        make_song(os.path.join(folder, f"{i}.mp3"), title, "Notifiers")
    cover = os.path.join(folder, "cover.jpg")
    subprocess.run(["convert", "-size", "64x64", "xc:#2040d0", cover], check=True)
    s.env["XDG_CACHE_HOME"] = os.path.join(s.work, "cache")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, text=True)
    service = None
    try:
        s.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        log = os.path.join(s.work, "notifications.log")
        service = subprocess.Popen([os.path.join(s.args.bin, "notification-standin")],
                                   env=s.env, stdout=open(log, "w"))

        def lines(kind):
            with open(log) as f:
                return [line.rstrip("\n").split("\t") for line in f if line.startswith(kind)]

        s.wait_for(lambda: lines("ready"), 10, "the notification service")
        s.start_x()
        s.start()
        ctl(s, "repeat", "on")  # the one-second songs go round
        s.key("Return", "Return")  # All songs, the first: the others follow
        s.wait_for(lambda: s.published("title") == titles[1], 20, "the second song")
        assert not lines("notify"), "a notification while the window is focused"
        lose_focus(s)
        notes = s.wait_for(lambda: len(lines("notify")) >= 2 and lines("notify"), 30,
                           "two notifications")
        first, second = (dict(field.split("=", 1) for field in note[1:]) for note in notes[:2])
        for note in (first, second):
            assert note["summary"] in titles, note
            assert note["body"] == "Notifiers\\nNotifiers", note
            assert note["image"] == pathlib.Path(cover).as_uri(), note
            assert (note["app"], note["icon"], note["autostart"]) == ("Melodeck", "melodeck",
                                                                       "0"), note
        assert first["summary"] != second["summary"], notes
        assert (first["replaces"], second["replaces"]) == ("0", "1"), notes
        assert s.stop() == 0
    finally:
        if service:
            service.terminate()
            service.wait()
        bus.terminate()
        bus.wait()




def test_window_scale_and_hide(s, skin):
    """On a desktop too small for the scale asked for, the window opens at the largest
    whole scale that fits and says so; resized, the picture stays at a whole scale,
    sharp and centred in a plain border; hidden, the window presents nothing while the
    song plays on."""
    # A 20-second song that sorts first among all songs (the demo songs are too short to
    # hide the window in).
    subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "wave=sine", "num-buffers=200",
                    "samplesperbuffer=4410", "!", "audio/x-raw,rate=44100,channels=2", "!",
                    "taginject", "tags=title=0-Long-tone", "!", "lamemp3enc", "!", "xingmux", "!",
                    "id3v2mux", "!", "filesink",
                    "location=" + os.path.join(s.device, "My Documents", "Demo", "Long.mp3")],
                   check=True)
    presents = os.path.join(s.work, "presents.txt")
    s.env["MELODECK_PRESENT_LOG"] = presents
    s.xvfb, s.env["DISPLAY"] = start_xvfb(1400, 1500)
    s.start("--scale", "3")
    log = open(os.path.join(s.work, "melodeck.log")).read()
    assert "does not fit" in log and "scale 2" in log, log
    geometry = subprocess.run(["xdotool", "getwindowgeometry", s.window], env=s.env,
                              capture_output=True, text=True).stdout
    assert "960x1280" in geometry, geometry
    s.key("Return", "Return")  # All songs, its first song
    s.wait_for(lambda: s.published("status") == 4, 10, "playback")
    s.key("Return")  # paused: a still picture to compare
    s.wait_for(lambda: s.published("status") == 5, 5, 'status 5 ("paused")')
    subprocess.run(["xdotool", "windowmove", "--sync", s.window, "0", "0", "windowsize", "--sync",
                    s.window, "1300", "1450"], env=s.env, check=True)
    time.sleep(5)  # the note about the scale is gone
    shot = s.screenshot("resized")
    assert (shot.width, shot.height) == (1300, 1450), (shot.width, shot.height)
    screen = Image(s.saved_screen("screen"))
    left, top = (1300 - 960) // 2, (1450 - 1280) // 2
    border = shot.at(0, 0)
    for x, y in ((left - 1, 700), (left + 960, 700), (600, top - 1), (600, top + 1280),
                 (5, 1440), (1295, 5)):
        assert shot.at(x, y) == border, f"the border is not plain at {x},{y}"
    # Every screen pixel a sharp 2 x 2 square, where the centred picture should be.
    wrong = sum(1 for y in range(0, 640, 7) for x in range(0, 480, 5)
                for dx, dy in ((0, 0), (1, 1))
                if shot.at(left + 2 * x + dx, top + 2 * y + dy) != screen.at(x, y))
    assert wrong == 0, f"{wrong} window pixels are not their screen pixel's"

    def presented():
        with open(presents) as f:
            return sum(1 for _ in f)

    s.key("Return")
    s.wait_for(lambda: s.published("status") == 4, 5, "playback again")
    subprocess.run(["xdotool", "windowunmap", "--sync", s.window], env=s.env, check=True)
    time.sleep(1)
    before, position = presented(), s.published("position")
    time.sleep(2.5)
    assert presented() == before, f"{presented() - before} presents while hidden"
    assert s.published("position") > position, "the song did not play on while hidden"
    subprocess.run(["xdotool", "windowmap", "--sync", s.window], env=s.env, check=True)
    s.wait_for(lambda: presented() > before, 5, "a present once shown again")
    assert s.stop() == 0


def test_gapless(s, skin):
    """Two tracks cut from one tone (FLAC, then Opus) play as one: every sample comes
    out, and the sound after the change is not late against the sound before it (the
    bound is generous for loaded machines; bench/gapless measures it)."""
    for fmt in ("flac", "opus"):
        pause, heard, made = gapless.run(Session, s.args, os.path.join(s.work, fmt), fmt)
        assert heard == made, f"{fmt}: {heard} samples played of {made}"
        assert pause is not None and pause < 100, f"{fmt}: a pause of {pause} ms at the change"


TESTS = {"browse_and_play": test_browse_and_play, "second_start": test_second_start,
         "close_and_restart": test_close_and_restart, "make_ringtone": test_make_ringtone,
         "edit_playlist": test_edit_playlist, "german": test_german,
         "close_in_dialog": test_close_in_dialog, "start_failure": test_start_failure,
         "device_playlist": test_device_playlist,
         "restart_after_album": test_restart_after_album, "switch_buttons": test_switch_buttons,
         "context_menu_click": test_context_menu_click,
         "key_up_in_other_view": test_key_up_in_other_view,
         "unplayable_song": test_unplayable_song,
         "headset_after_another_ends": test_headset_after_another_ends,
         "foreign_playlists": test_foreign_playlists,
         "find_in_list": test_find_in_list,
         "every_script": test_every_script,
         "search": test_search,
         "covers": test_covers,
         "mixed_album": test_mixed_album,
         "replaygain": test_replaygain,
         "song_notifications": test_song_notifications,
         "window_scale_and_hide": test_window_scale_and_hide,
         "gapless": test_gapless}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("test", choices=sorted(TESTS))
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if not shutil.which(tool):
            print(f"e2e: {tool} is missing (scripts/install-deps installs it)")
            return 1
    work = tempfile.mkdtemp(prefix="melodeck-e2e-")
    session = Session(args, work)
    try:
        TESTS[args.test](session, Skin(args.assets))
        print(f"e2e {args.test}: passed")
        return 0
    except AssertionError as failure:
        print(f"e2e {args.test}: FAILED: {failure}\n  screenshots and log in {work}")
        args.keep = True
        return 1
    finally:
        session.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
