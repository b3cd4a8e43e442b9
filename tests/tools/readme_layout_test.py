#!/usr/bin/env python3
"""The README's layout table names every folder of the tree, and only folders that exist; its
game row names every class of the game."""
import os
import re
import sys
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../..")


def table_folders(readme):
    rows = readme.split("| folder | what |", 1)[1].split("\n\n", 1)[0].splitlines()[2:]
    return [name for row in rows for name in re.findall(r"`([^`]+)`", row.split("|")[1])]


def tree_folders(root):
    top = [d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))
           and not d.startswith(".") and not d.startswith("build")]
    platform = [f"platform/{d}" for d in os.listdir(os.path.join(root, "platform"))
                if os.path.isdir(os.path.join(root, "platform", d))]
    return sorted(set(top) - {"platform", "Assets"}) + ["Assets/Scripts"] + sorted(platform)


class ReadmeLayout(unittest.TestCase):
    def test_the_table_matches_the_tree(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            named = table_folders(f.read())
        for folder in named:
            with self.subTest(named=folder):
                self.assertTrue(os.path.isdir(os.path.join(SOURCE, folder)),
                                f"the README names {folder}, which is not in the tree")
        for folder in tree_folders(SOURCE):
            with self.subTest(folder=folder):
                self.assertIn(folder, named, f"{folder} is missing from the README's layout")


    def test_the_game_row_names_every_class(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        row = next(line for line in readme.splitlines() if line.startswith("| `Assets/Scripts` |"))
        named = set(re.findall(r"`([^`]+)`", row))
        folder = os.path.join(SOURCE, "Assets", "Scripts")
        for header in sorted(f for f in os.listdir(folder) if f.endswith(".h")):
            stem = header[:-2]
            with self.subTest(header=header):
                self.assertTrue(stem in named or header in named,
                                f"the README's Assets/Scripts row does not name {stem}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
