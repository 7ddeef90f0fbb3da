#!/usr/bin/env python3
"""Installs the build tree into a scratch DESTDIR with prefix /usr, as a package would,
checks the layout and the desktop files, and starts the installed melodeck headless
from there: it must take its skins and texts from the installed share folder.

usage: install_test.py --build BUILD_DIR --version VERSION --work DIR
"""
import argparse
import configparser
import os
import shutil
import subprocess
import sys
import time

PROGRAMS = ["melodeck", "melodeckctl", "melodeck-reg", "melodeck-scan", "melodeck-tags",
            "melodeck-play", "melodeck-trim", "melodeck-phone", "melodeck-skin-preview"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
METAINFO = "share/metainfo/com.velmor.Melodeck.metainfo.xml"


def expected_files(manual=".1"):
    """Files below the prefix that a working install holds (a package compresses the
    manual pages: manual=".1.gz")."""
    return ([f"bin/{p}" for p in PROGRAMS] +
            [f"share/man/man1/{p}{manual}" for p in PROGRAMS] +
            [f"share/icons/hicolor/{s}x{s}/apps/melodeck.png" for s in ICON_SIZES] +
            ["share/icons/hicolor/scalable/apps/melodeck.svg",
             "share/applications/melodeck.desktop", METAINFO,
             "share/melodeck/mm_skin.xml", "share/melodeck/mmr_skin.xml",
             "share/melodeck/Clipwright.xml", "share/melodeck/Melodeck.htm",
             "share/melodeck/lang/0409.json", "share/melodeck/lang/0407.json",
             "share/melodeck/images/player/background_p.png",
             "share/melodeck/images/trimmer/background_l.png"])


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def install(build, root):
    env = dict(os.environ, DESTDIR=root)
    r = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
    check(r.returncode == 0, "cmake --install failed:\n" + r.stdout + r.stderr)
    return os.path.join(root, "usr")


def check_layout(prefix, manual=".1"):
    missing = [f for f in expected_files(manual) if not os.path.isfile(os.path.join(prefix, f))]
    check(not missing, "not installed: " + ", ".join(missing))
    for p in PROGRAMS:
        check(os.access(os.path.join(prefix, "bin", p), os.X_OK), p + " is not executable")
    # The skins' sources stay in the source tree.
    check(not os.path.exists(os.path.join(prefix, "share/melodeck/art")), "art/ was installed")
    png = os.path.join(prefix, "share/icons/hicolor/48x48/apps/melodeck.png")
    size = run(["identify", "-format", "%wx%h", png]).stdout if shutil.which("identify") else "48x48"
    check(size == "48x48", f"the 48x48 icon is {size}")


def check_desktop_files(prefix):
    desktop = os.path.join(prefix, "share/applications/melodeck.desktop")
    r = run(["desktop-file-validate", desktop])
    check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate:\n" + r.stdout + r.stderr)
    r = run(["appstreamcli", "validate", "--no-net", os.path.join(prefix, METAINFO)])
    check(r.returncode == 0, "appstreamcli validate:\n" + r.stdout + r.stderr)
    entry = configparser.ConfigParser(interpolation=None)
    entry.read(desktop, encoding="utf-8")
    section = entry["Desktop Entry"]
    check(os.path.isfile(os.path.join(prefix, "bin", section["Exec"].split()[0])),
          "Exec names no installed program: " + section["Exec"])
    check(os.path.isfile(os.path.join(prefix, "share/icons/hicolor/scalable/apps",
                                      section["Icon"] + ".svg")), "Icon names no installed icon")
    if shutil.which("groff"):
        for p in PROGRAMS:
            r = run(["groff", "-man", "-ww", "-z", os.path.join(prefix, "share/man/man1", p + ".1")])
            check(r.returncode == 0 and not r.stderr.strip(), f"man page of {p}:\n{r.stderr}")


def check_headless_start(prefix, work, version):
    bin_dir = os.path.join(prefix, "bin")
    r = run([os.path.join(bin_dir, "melodeck"), "--version"])
    check(r.returncode == 0 and r.stdout.strip() == "melodeck " + version,
          f"melodeck --version printed {r.stdout!r} (exit {r.returncode})")

    env = dict(os.environ)
    for name in ("runtime", "config", "data", "device", "cards"):
        os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
    env.update({
        "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_DATA_HOME": os.path.join(work, "data"),
        "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy",
        "MELODECK_AUDIO_SINK": "fakesink", "MELODECK_DEBUG": "1", "LANG": "C.UTF-8",
    })
    env.pop("LC_ALL", None)
    env.pop("LC_MESSAGES", None)
    log_path = os.path.join(work, "melodeck.log")
    ctl = os.path.join(bin_dir, "melodeckctl")
    with open(log_path, "w") as log:
        app = subprocess.Popen([os.path.join(bin_dir, "melodeck"), "--device-root",
                                os.path.join(work, "device"), "--cards-dir",
                                os.path.join(work, "cards")], env=env, stdout=log, stderr=log)
        try:
            deadline = time.time() + 30
            status = ""
            while time.time() < deadline and app.poll() is None:
                status = run([ctl, "status"], env=env).stdout.strip()
                if status and status != "Starting":
                    break
                time.sleep(0.2)
            check(app.poll() is None, f"melodeck ended at start (exit {app.returncode})")
            check(status in ("Stopped", "No songs", "Paused"), f"melodeck is not up: {status!r}")
            check(run([ctl, "quit"], env=env).returncode == 0, "melodeckctl quit was not taken")
            check(app.wait(20) == 0, f"melodeck closed with exit {app.returncode}")
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
    trace = open(log_path, encoding="utf-8", errors="replace").read()
    share = os.path.join(prefix, "share", "melodeck")
    check("program folder " + share + "\n" in trace,
          "the installed melodeck did not take its installed share folder:\n" + trace[-2000:])


def run_checks(name, checks):
    """The frame of a test run: --build, --version and --work from the command line,
    checks(args) in a fresh work folder, which is kept when a check fails."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    try:
        checks(args)
    except AssertionError as failure:
        print(f"{name} test: FAILED: {failure}\n  its files are in {args.work}")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    print(f"{name} test: passed")
    return 0


def check_install(args):
    prefix = install(args.build, os.path.join(args.work, "root"))
    check_layout(prefix)
    check_desktop_files(prefix)
    check_headless_start(prefix, os.path.join(args.work, "run"), args.version)


if __name__ == "__main__":
    sys.exit(run_checks("install", check_install))
