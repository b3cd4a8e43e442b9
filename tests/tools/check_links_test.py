#!/usr/bin/env python3
"""The link rule of the layers holds for the tree, and a planted link stops the configure with
both targets named."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planting import planted  # noqa: E402

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../..")
CMAKE = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake"

# (name, CMakeLists.txt that gets the line, the planted line, the linking and the linked target)
PLANTS = [
    ("the SDL backend links the desktop's web implementations", "platform/sdl/CMakeLists.txt",
     "target_link_libraries(velmora_sdl PRIVATE velmora_web)", "velmora_sdl", "velmora_web"),
    ("notifications link the SQLite store", "platform/notifications/CMakeLists.txt",
     "target_link_libraries(velmora_notifications PRIVATE velmora_store)",
     "velmora_notifications", "velmora_store"),
    ("the game links the curl client", "Assets/Scripts/CMakeLists.txt",
     "target_link_libraries(velmora_game PUBLIC velmora_web_curl)", "velmora_game",
     "velmora_web_curl"),
    ("game services link the local ad network", "platform/gameservices/CMakeLists.txt",
     "target_link_libraries(velmora_gameservices INTERFACE velmora_adnetwork)",
     "velmora_gameservices", "velmora_adnetwork"),
]


# Everything the configure may read, without the builds, the history and the heavy art.
def copy_tree(dest):
    shutil.copytree(SOURCE, dest, symlinks=True,
                    ignore=shutil.ignore_patterns("build*", ".git", "node_modules", "*.png",
                                                  "*.ttf", "*.woff2", "*.wav", "*.ogg"))


def configure(root, build):
    return subprocess.run([CMAKE, "-S", root, "-B", build, "-DVELMORA_BUILD_TESTS=OFF",
                           "-DVELMORA_BUILD_BENCH=OFF"], capture_output=True, text=True)


class CheckLinks(unittest.TestCase):
    def test_a_planted_link_stops_the_configure_naming_both_targets(self):
        with tempfile.TemporaryDirectory(prefix="velmora-links-") as root:
            src = os.path.join(root, "src")
            copy_tree(src)
            r = configure(src, os.path.join(root, "clean"))
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            for i, (name, rel, line, user, used) in enumerate(PLANTS):
                with self.subTest(name):
                    with planted(os.path.join(src, rel), line):
                        r = configure(src, os.path.join(root, f"planted{i}"))
                        self.assertNotEqual(r.returncode, 0, r.stdout)
                        self.assertIn("link layers", r.stderr)
                        self.assertRegex(r.stderr, rf"{user} \([^)]*\) links {used} \(")


if __name__ == "__main__":
    unittest.main(verbosity=2)
