#!/usr/bin/env python3
"""Checks that every layer includes only what it may (see docs/architecture.md).

usage: check_includes.py [ROOT]     exits 1 and names each include that breaks a rule

The rules, lowest layer first:
  platform/engine       the engine and the standard library; no backend library
  Assets/Scripts        the engine, the game itself, the build settings and the interfaces of the
                        platform services (INTERFACES below); Machine.h the standard library only
  platform/<service>    the engine, its own folder, the build settings, the interfaces of other
                        services and the few shared pieces in UTILITIES
  platform/sdl          the engine, SDL and the interfaces it implements (the picture codec)
  platform/browser      as a service, and the desktop pieces it stands in for (BROWSER_SHARES)
  app, tests, bench     anything but Game.h
Game.h, the machine's fields, is included by Game's own Game*.cpp and the tests' GameSetup.cpp
alone: every other file drives the game through GameFace.h or PopupHost.h, so a change to the
machine rebuilds a handful of files.
Backend libraries stay in the .cpp files of their own folder (SQLite and sodium in platform/store,
SQLite in platform/notifications, curl in platform/web). SDL stays in platform/sdl, whose headers
that show SDL types are included by platform/sdl alone.
"""
import os
import re
import sys

# Headers the game may include from platform folders other than the engine: interfaces only.
# A new service adds its interface header here.
INTERFACES = {
    "platform/store/PreferenceStore.h",
    "platform/gameservices/GameServices.h",
    "platform/web/UrlOpener.h",
    "platform/web/WebRequest.h",
    "platform/web/ImageCodec.h",
    "platform/web/Texture.h",
    "platform/web/FileCache.h",
    "platform/notifications/Notifications.h",
    "platform/notifications/SystemSettings.h",
    "platform/ads/MobileAds.h",
    "platform/videoads/VideoAds.h",
}

# What service implementations may share beyond interfaces: plain file moves, and the local ad
# network that the local video ads show their films on.
UTILITIES = {"platform/store/FileMoves.h", "platform/ads/LocalAdNetwork.h"}

# What platform/browser builds on beside those: the desktop's notification poster, which it
# implements for the Notification API, and the link allow-list of the desktop's opener.
BROWSER_SHARES = {"platform/notifications/DesktopPoster.h", "platform/web/ExecUrlOpener.h",
                  "platform/web/WebAnswer.h"}

# Angle-bracket includes of backend libraries, and the folders whose .cpp files may use each.
SDL = re.compile(r"^SDL2?/|^SDL[_.]")
BACKENDS = [
    (re.compile(r"^sqlite3\.h$"), {"platform/store", "platform/notifications"}),
    (re.compile(r"^sodium(\.h|/)"), {"platform/store"}),
    (re.compile(r"^curl/"), {"platform/web"}),
]

SOURCE_DIRS = ["Assets", "platform", "app"]
# Where the game's users live besides those: only the Game.h rule applies to them.
USER_DIRS = ["tests", "bench", "fuzz"]
GAME_HEADER = "Assets/Scripts/Game.h"
GAME_FILES = re.compile(r"^Assets/Scripts/Game\w*\.cpp$|^tests/Assets/Scripts/GameSetup\.cpp$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(rel):
    parts = rel.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" else parts[0]


def quoted_allowed(rel, target):
    """Whether file `rel` may include the project header `target` (both from the root)."""
    here = folder_of(rel)
    there = folder_of(target)
    if rel == "Assets/Scripts/Machine.h":
        return False  # the machine's rules stand on the standard library alone
    if here == "app":
        return True
    if here == "platform/engine":
        return there == "platform/engine"
    if here == "Assets":
        return (there in ("Assets", "platform/engine") or target in INTERFACES or
                target == "velmora/Settings.h")
    if here == "platform/sdl":
        return there in ("platform/sdl", "platform/engine") or target in INTERFACES
    if here == "platform/browser" and target in BROWSER_SHARES:
        return True
    if here.startswith("platform/"):
        return (there in (here, "platform/engine") or target in INTERFACES or
                target in UTILITIES or target == "velmora/Settings.h")
    return True


def resolve(root, rel, name):
    """The include as a path from the root: relative to the including file, else to the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), name))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(name)


def includes_of(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as text:
        for n, line in enumerate(text, 1):
            m = INCLUDE.match(line)
            if m:
                yield n, m.group(1), m.group(2)


def sdl_headers(root):
    """The headers of platform/sdl that show SDL's own headers, directly or through each other."""
    folder = os.path.join(root, "platform", "sdl")
    headers = [f"platform/sdl/{f}" for f in os.listdir(folder) if f.endswith(".h")]
    showing = {h for h in headers
               if any(k == "<" and SDL.search(n) for _, k, n in includes_of(root, h))}
    grew = True
    while grew:
        grew = False
        for h in headers:
            if h not in showing and any(
                    k == '"' and resolve(root, h, n) in showing for _, k, n in includes_of(root, h)):
                showing.add(h)
                grew = True
    return showing


def sources(root, top):
    for base, _dirs, files in os.walk(os.path.join(root, top)):
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")


def check(root):
    problems = []
    showing_sdl = sdl_headers(root)
    for top in SOURCE_DIRS:
        for rel in sources(root, top):
            problems += check_file(root, rel, showing_sdl)
    for top in USER_DIRS:
        for rel in sources(root, top):
            problems += check_game_header(root, rel)
    return problems


def check_game_header(root, rel):
    if GAME_FILES.match(rel):
        return []
    return [f'{rel}:{n}: #include "{name}": only Game\'s own files include Game.h; '
            "use GameFace.h (or PopupHost.h in a view)"
            for n, kind, name in includes_of(root, rel)
            if kind == '"' and resolve(root, rel, name) == GAME_HEADER]


def check_file(root, rel, showing_sdl):
    problems = check_game_header(root, rel)
    here = folder_of(rel)
    for n, kind, name in includes_of(root, rel):
        where = f"{rel}:{n}: #include {kind}{name}{'>' if kind == '<' else kind}"
        if kind == "<":
            if SDL.search(name) and here != "platform/sdl":
                problems.append(f"{where}: SDL outside platform/sdl")
            for pattern, folders in BACKENDS:
                if pattern.search(name) and not (rel.endswith(".cpp") and here in folders):
                    problems.append(f"{where}: a backend library outside the .cpp files of "
                                    f"{', '.join(sorted(folders))}")
            continue
        target = resolve(root, rel, name)
        if target.startswith("velmora/") and target != "velmora/Settings.h":
            continue  # generated headers of the build other than the settings
        if target in showing_sdl and here != "platform/sdl":
            problems.append(f"{where}: this header shows SDL types; only platform/sdl may "
                            "include it")
        elif not quoted_allowed(rel, target):
            hint = (" (an interface goes into INTERFACES in tools/check_includes.py)"
                    if here == "Assets" else "")
            problems.append(f"{where}: {here} may not include {folder_of(target)} headers{hint}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    if not os.path.isdir(os.path.join(root, "platform", "engine")):
        print(f"check_includes: {root} is not the source tree", file=sys.stderr)
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    print(f"check_includes: {len(problems)} include(s) break the layer rules" if problems
          else "check_includes: every include keeps to its layer")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
