#!/usr/bin/env python3
"""The layer check passes on the source tree and fails on each planted violation."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planting import planted  # noqa: E402

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../..")
CHECK = os.path.join(SOURCE, "tools", "check_includes.py")

# (name, file that gets the line, the planted line, a word the complaint must contain)
PLANTS = [
    ("game includes the SDL backend", "Assets/Scripts/Reel.cpp",
     '#include "platform/sdl/SdlPlatform.h"', "Assets may not include platform/sdl"),
    ("game includes a concrete store", "Assets/Scripts/Game.h",
     '#include "platform/store/SqlitePreferenceStore.h"', "Assets may not include platform/store"),
    ("game includes the exec opener", "Assets/Scripts/Dialogs.cpp",
     '#include "platform/web/ExecUrlOpener.h"', "INTERFACES"),
    ("game includes the app", "Assets/Scripts/Game.cpp", '#include "app/Options.h"',
     "Assets may not include app"),
    ("machine rules include the engine", "Assets/Scripts/Machine.h",
     '#include "platform/engine/Random.h"', "Assets may not include platform/engine"),
    ("engine includes the game", "platform/engine/FrameLoop.cpp",
     '#include "Assets/Scripts/Game.h"', "platform/engine may not include Assets"),
    ("engine includes a service", "platform/engine/ViewNode.h",
     '#include "platform/store/PreferenceStore.h"', "platform/engine may not include"),
    ("engine includes SDL", "platform/engine/Screen.cpp", "#include <SDL.h>",
     "SDL outside platform/sdl"),
    ("game includes sqlite", "Assets/Scripts/GameSpin.cpp", "#include <sqlite3.h>",
     "backend library"),
    ("store header shows sodium", "platform/store/StoreCipher.h", "#include <sodium.h>",
     "backend library"),
    ("app includes a header that shows SDL", "app/Run.cpp", '#include "platform/sdl/SdlRenderer.h"',
     "shows SDL types"),
    ("sdl includes the game", "platform/sdl/Layout.cpp", '#include "Assets/Scripts/Game.h"',
     "platform/sdl may not include Assets"),
    ("a view includes the machine's header", "Assets/Scripts/PaytableView.cpp", '#include "Game.h"',
     "only Game's own files include Game.h"),
    ("the app includes the machine's header", "app/Run.cpp", '#include "Assets/Scripts/Game.h"',
     "only Game's own files include Game.h"),
    ("a test includes the machine's header", "tests/Assets/Scripts/GameViewTest.cpp",
     '#include "Assets/Scripts/Game.h"', "only Game's own files include Game.h"),
    ("a benchmark includes the machine's header", "bench/frame/FrameBench.cpp",
     '#include "Assets/Scripts/Game.h"', "only Game's own files include Game.h"),
    ("a service includes another's implementation", "platform/gameservices/LocalGameServices.cpp",
     '#include "platform/web/ExecUrlOpener.h"', "platform/gameservices may not include"),
]


def copy_tree(dest):
    for top in ("Assets", "platform", "app", "tests", "bench"):
        shutil.copytree(os.path.join(SOURCE, top), os.path.join(dest, top),
                        ignore=shutil.ignore_patterns("*.png", "*.ttf", "*.woff2"))


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    def test_the_source_tree_keeps_to_its_layers(self):
        r = run_check(SOURCE)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_each_planted_violation_fails_with_its_file_named(self):
        with tempfile.TemporaryDirectory(prefix="velmora-includes-") as root:
            copy_tree(root)
            self.assertEqual(run_check(root).returncode, 0)
            for name, rel, line, complaint in PLANTS:
                with self.subTest(name):
                    with planted(os.path.join(root, rel), line):
                        r = run_check(root)
                        self.assertEqual(r.returncode, 1, r.stdout)
                        self.assertIn(rel, r.stdout)
                        self.assertIn(complaint, r.stdout)

    def test_a_wrong_root_is_an_error(self):
        with tempfile.TemporaryDirectory(prefix="velmora-includes-") as root:
            r = run_check(root)
            self.assertEqual(r.returncode, 2)
            self.assertIn("not the source tree", r.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
