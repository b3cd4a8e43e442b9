#!/usr/bin/env python3
"""The message catalogues' build steps and their check.

  po.py mark RAW.pot OUT.pot      flag the texts with "{0}" places as csharp-format
  po.py chars OUT.txt PO|TXT...   every character the catalogues' translations (or texts) use
  po.py check POT PO...           each catalogue translates every text of POT, with the same
                                  format places and the same rich-text tags
"""
import os
import re
import subprocess
import sys
import tempfile

PLACE = re.compile(r"\{\d+\}")
ESCAPE = re.compile(r"\\(.)")
ESCAPES = {"n": "\n", "t": "\t"}
TAG = re.compile(r"</?(?:size|color)(?:=[^>]*)?>")


def entries(text):
    return text.strip("\n").split("\n\n")


def unquote(lines, key):
    """The value of msgid/msgstr/msgctxt in one entry's lines, continuation lines joined."""
    out, on = [], False
    for line in lines:
        if line.startswith(key + " "):
            on = True
            line = line[len(key) + 1:]
        elif not line.startswith('"'):
            on = False
            continue
        if on:
            out.append(ESCAPE.sub(lambda m: ESCAPES.get(m.group(1), m.group(1)), line[1:-1]))
    return "".join(out) if out else None


def mark(raw, out):
    with open(raw, encoding="utf-8") as f:
        blocks = entries(f.read())
    result = []
    for block in blocks:
        lines = block.split("\n")
        msgid = unquote(lines, "msgid")
        if msgid and PLACE.search(msgid):
            flags = [i for i, l in enumerate(lines) if l.startswith("#, ")]
            if flags:
                lines[flags[0]] += ", csharp-format"
            else:
                at = next(i for i, l in enumerate(lines) if l.startswith(("msgctxt", "msgid")))
                lines.insert(at, "#, csharp-format")
        result.append("\n".join(lines))
    text = "\n\n".join(result) + "\n"
    text = text.replace("charset=CHARSET", "charset=UTF-8")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def translations(po):
    with open(po, encoding="utf-8") as f:
        for block in entries(f.read()):
            lines = [l for l in block.split("\n") if not l.startswith("#~")]
            msgid, msgstr = unquote(lines, "msgid"), unquote(lines, "msgstr")
            if msgid:
                yield unquote(lines, "msgctxt"), msgid, msgstr or "", lines


def chars(out, pos):
    seen = set()
    for po in pos:
        if not po.endswith(".po"):
            with open(po, encoding="utf-8") as f:
                seen.update(c for c in f.read() if ord(c) >= 0x20)
            continue
        for _, _, msgstr, _ in translations(po):
            seen.update(c for c in msgstr if ord(c) >= 0x20)
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(seen)) + "\n")


def run(args):
    p = subprocess.run(args, capture_output=True, text=True)
    return p.returncode, (p.stdout + p.stderr).strip()


def check(pot, pos):
    failures = []
    for po in pos:
        name = os.path.basename(po)
        with tempfile.TemporaryDirectory() as tmp:
            merged = os.path.join(tmp, name)
            # The flags come from the template, so a catalogue cannot drop a format check.
            rc, msg = run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", merged, po, pot])
            if rc:
                failures.append(f"{name}: msgmerge failed: {msg}")
                continue
            rc, msg = run(["msgcmp", merged, pot])
            if rc:
                failures.append(f"{name}: not every text is translated:\n{msg}")
            rc, msg = run(["msgfmt", "--check", "-o", os.devnull, merged])
            if rc:
                failures.append(f"{name}: {msg}")
            for ctx, msgid, msgstr, _ in translations(merged):
                if msgstr and TAG.findall(msgid) != TAG.findall(msgstr):
                    failures.append(f"{name}: rich-text tags differ in {msgid!r}")
                if msgstr and sorted(PLACE.findall(msgid)) != sorted(PLACE.findall(msgstr)):
                    failures.append(f"{name}: format places differ in {msgid!r}")
    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(pos)} catalogues checked against {os.path.basename(pot)}, "
          f"{len(failures)} problems")
    return 1 if failures else 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "mark":
        mark(argv[2], argv[3])
        return 0
    if len(argv) >= 3 and argv[1] == "chars":
        chars(argv[2], argv[3:])
        return 0
    if len(argv) >= 4 and argv[1] == "check":
        return check(argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
