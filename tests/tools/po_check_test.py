#!/usr/bin/env python3
"""tools/po.py check fails a catalogue with a missing, fuzzy or empty translation, a dropped or
extra format place, or a changed rich-text tag, and passes a complete one."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../..")
TOOL = os.path.join(SOURCE, "tools", "po.py")

HEADER = '''msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\\n"
'''
POT = HEADER + '''
#, csharp-format
msgid "Get {0} Credits"
msgstr ""

msgid "<size=30>Hello</size>"
msgstr ""

msgctxt "switch"
msgid "On"
msgstr ""
'''
GOOD = {"Get {0} Credits": "Hol dir {0} Credits", "<size=30>Hello</size>": "<size=30>Hallo</size>",
        "On": "An"}


def catalogue(entries, fuzzy=()):
    out = [HEADER]
    for msgid, msgstr in entries.items():
        lines = []
        if msgid in fuzzy:
            lines.append("#, fuzzy")
        if msgid == "On":
            lines.append('msgctxt "switch"')
        lines += [f'msgid "{msgid}"', f'msgstr "{msgstr}"']
        out.append("\n".join(lines))
    return "\n\n".join(out) + "\n"


class CatalogueCheck(unittest.TestCase):
    def check(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            pot, po = os.path.join(tmp, "t.pot"), os.path.join(tmp, "de.po")
            with open(pot, "w", encoding="utf-8") as f:
                f.write(POT)
            with open(po, "w", encoding="utf-8") as f:
                f.write(text)
            return subprocess.run([sys.executable, TOOL, "check", pot, po],
                                  capture_output=True, text=True)

    def test_a_complete_catalogue_passes(self):
        r = self.check(catalogue(GOOD))
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_each_fault_fails(self):
        faults = {
            "missing": {k: v for k, v in GOOD.items() if k != "On"},
            "empty": dict(GOOD, On=""),
            "dropped place": dict(GOOD, **{"Get {0} Credits": "Hol dir Credits"}),
            "other place": dict(GOOD, **{"Get {0} Credits": "Hol dir {1} Credits"}),
            "changed tag": dict(GOOD, **{"<size=30>Hello</size>": "<size=40>Hallo</size>"}),
        }
        for name, entries in faults.items():
            with self.subTest(fault=name):
                self.assertNotEqual(self.check(catalogue(entries)).returncode, 0)
        with self.subTest(fault="fuzzy"):
            self.assertNotEqual(self.check(catalogue(GOOD, fuzzy={"On"})).returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
