#!/usr/bin/env python3
"""Makes the Debian package of this build tree with cpack (no second build), checks its
control fields, unpacks it into a scratch root with dpkg -x (the files as dpkg would
install them below /), checks the files and starts the installed melodeck headless from
there, quitting it with the installed melodeckctl.

usage: package_test.py --build BUILD_DIR --version VERSION --work DIR
"""
import gzip
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "install"))
import install_test  # noqa: E402  (the layout and the headless start are the same checks)
from install_test import check, run  # noqa: E402

# What the program loads at run time, which no binary links: the decoders and outputs,
# the skins' font. dpkg-shlibdeps must have added the libraries the binaries link.
RUNTIME_DEPENDS = ["gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good",
                   "gstreamer1.0-plugins-ugly", "gstreamer1.0-libav", "fonts-dejavu-core"]
LINKED_DEPENDS = ["libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0",
                  "libgstreamer1.0-0", "libsqlite3-0", "libfontconfig1", "libasound2"]
CJK_FONTS = {"fonts-noto-cjk", "fonts-wqy-microhei"}


def build_package(build, out, version):
    started = time.monotonic()
    r = run(["cpack", "-G", "DEB", "-B", out], cwd=build)
    check(r.returncode == 0, "cpack failed:\n" + r.stdout + r.stderr)
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(out, f"melodeck_{version}_{arch}.deb")
    check(os.path.isfile(deb), f"cpack made no {os.path.basename(deb)}: {os.listdir(out)}")
    print(f"package made in {time.monotonic() - started:.1f} s")
    return deb, arch


def control_fields(deb):
    r = run(["dpkg-deb", "-f", deb])
    check(r.returncode == 0, "dpkg-deb -f failed:\n" + r.stderr)
    fields, name = {}, None
    for line in r.stdout.splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def package_names(relation):
    """The package names of a Depends-style field: "a (>= 1), b | c" -> {a, b, c}."""
    return {re.sub(r"\s*\(.*\)", "", alternative).strip()
            for item in relation.split(",") for alternative in item.split("|") if item.strip()}


def check_control(fields, version, arch):
    for name, value in [("Package", "melodeck"), ("Version", version), ("Architecture", arch),
                        ("Section", "sound"), ("Priority", "optional")]:
        check(fields.get(name) == value, f"{name} is {fields.get(name)!r}, not {value!r}")
    check(re.fullmatch(r"[^<>]+ <[^@\s<>]+@[^@\s<>]+>", fields.get("Maintainer", "")),
          f"Maintainer is not a name and an address: {fields.get('Maintainer')!r}")
    check(fields.get("Homepage", "").startswith("https://"), "no https Homepage")
    summary, _, extended = fields.get("Description", "").partition("\n")
    check(summary and len(extended.splitlines()) >= 2, "the Description has no long text")
    check(all(len(line) <= 80 for line in extended.splitlines()),
          "a line of the Description is longer than 80 characters")
    depends = package_names(fields.get("Depends", ""))
    missing = [p for p in RUNTIME_DEPENDS + LINKED_DEPENDS if p not in depends]
    check(not missing, f"Depends lacks {missing}: {fields.get('Depends')}")
    check(any(p.startswith("libicu") for p in depends), "Depends names no ICU library")
    recommends = package_names(fields.get("Recommends", ""))
    check(recommends & CJK_FONTS, f"Recommends names no CJK font: {fields.get('Recommends')}")


def check_documents(usr, version):
    doc = os.path.join(usr, "share/doc/melodeck")
    check(os.path.isfile(os.path.join(doc, "copyright")), "no copyright file")
    with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
        top = f.readline()
    check(top.startswith(f"melodeck ({version})"),
          f"the changelog's newest entry is not version {version}: {top!r}")
    check(os.path.isfile(os.path.join(usr, "share/lintian/overrides/melodeck")),
          "no lintian overrides")
    for program in install_test.PROGRAMS:
        manual = os.path.join(usr, "share/man/man1", program + ".1.gz")
        with gzip.open(manual, "rt", encoding="utf-8") as f:
            check(f.read().startswith(".TH"), f"{manual} is no manual page")


def check_package(args):
    deb, arch = build_package(args.build, os.path.join(args.work, "out"), args.version)
    check_control(control_fields(deb), args.version, arch)
    root = os.path.join(args.work, "root")
    r = run(["dpkg", "-x", deb, root])
    check(r.returncode == 0, "dpkg -x failed:\n" + r.stderr)
    usr = os.path.join(root, "usr")
    install_test.check_layout(usr, manual=".1.gz")
    check_documents(usr, args.version)
    install_test.check_headless_start(usr, os.path.join(args.work, "run"), args.version)


if __name__ == "__main__":
    sys.exit(install_test.run_checks("package", check_package))
