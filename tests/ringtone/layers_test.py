#!/usr/bin/env python3
"""scripts/check-layers on small source trees: the ringtone parts use only the parts
below them (trim, skin, dialog, screen), and every ringtone source lies in one of them.

usage: layers_test.py
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# name, {file below src: headers it includes}, exit status, what the check prints
CASES = [
    ("each part uses those below it, other folders use any part",
     {"ringtone/trim/T.h": [],
      "ringtone/skin/S.h": [],
      "ringtone/dialog/D.cpp": ["ringtone/skin/S.h", "ringtone/trim/T.h"],
      "ringtone/screen/R.cpp": ["ringtone/dialog/D.h", "ringtone/trim/T.h"],
      "ringtone/dialog/D.h": [],
      "shell/M.cpp": ["ringtone/screen/R.h", "ringtone/trim/T.h"],
      "ringtone/screen/R.h": []},
     0, ""),
    ("the engine uses the skin (no cycle, still a fault)",
     {"ringtone/trim/T.cpp": ["ringtone/skin/S.h"], "ringtone/skin/S.h": []},
     1, "ringtone/trim uses ringtone/skin above it: ringtone/trim/T.cpp includes ringtone/skin/S.h"),
    ("the dialog uses the screen",
     {"ringtone/dialog/D.h": ["ringtone/screen/R.h"], "ringtone/screen/R.h": []},
     1, "ringtone/dialog uses ringtone/screen above it"),
    ("a part the order does not know",
     {"ringtone/extra/E.cpp": []},
     1, "src/ringtone/extra/ holds sources but is not in RINGTONE_PARTS"),
    ("a source directly in src/ringtone",
     {"ringtone/Loose.cpp": ["ringtone/trim/T.h"], "ringtone/trim/T.h": []},
     1, "src/ringtone/ holds sources but is not in RINGTONE_PARTS"),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, status, printed in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as src:
                for path, includes in files.items():
                    file = pathlib.Path(src, path)
                    file.parent.mkdir(parents=True, exist_ok=True)
                    file.write_text("".join(f'#include "{h}"\n' for h in includes))
                result = subprocess.run([sys.executable, str(CHECK), src],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, status, result.stdout)
                self.assertIn(printed, result.stdout)
                if status == 0:
                    self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
