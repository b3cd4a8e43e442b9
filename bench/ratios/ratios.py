#!/usr/bin/env python3
"""Prints, in one run, every figure of the README's performance table as a ratio to a bare
program measured side by side with it, each with its goal.

Usage: python3 bench/ratios/ratios.py [BUILD_DIR]   (a Release build: -DCMAKE_BUILD_TYPE=Release)

The window figures need Xvfb (tools/deps.sh installs it). Each figure is the median of a few
runs, the game's and the bare program's taken in turn, so that what else the machine does
weighs on both alike; the machine's load is printed at the start and the end.

The frame figure is a spinning frame (reels turning, numbers counting) drawn as the game draws
it: only where it changed since the frame before. The same frames drawn whole, and the idle
screen and a dialog drawn whole, are printed under it. The game's windows play seed 3, so that
every run sees the same spins.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build-rel"
app = os.path.join(build, "app")
velmora = os.path.join(app, "velmora")
player = os.path.join(app, "velmora_play")
ratios = os.path.join(build, "bench", "ratios")
bare = os.path.join(build, "bench", "bare", "bench_bare")
deny = "3 click _overlay/Notifications/PermissionPrompt/Panel/DenyButton\n"


def out(args, env=None):
    return subprocess.run(args, capture_output=True, text=True, check=True, env=env).stdout


def run(args, env=None):
    """Wall seconds of one run."""
    with tempfile.TemporaryFile() as err:
        t0 = time.perf_counter()
        p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
        _, status, _ = os.wait4(p.pid, 0)
        wall = time.perf_counter() - t0
        if os.waitstatus_to_exitcode(status) != 0:
            err.seek(0)
            sys.exit(f"failed: {' '.join(args)}\n{err.read().decode(errors='replace')}")
    return wall


def median_ms(args, n=40):
    return statistics.median(run(args) for _ in range(n)) * 1000


def row(what, figure, goal=""):
    print(f"{what:<52} {figure:>26}   {goal}")


def field(text, label):
    """The number after `label` in a line of text."""
    for line in text.splitlines():
        if label in line:
            return float(line.split(label, 1)[1].split()[0])
    sys.exit(f"no '{label}' in:\n{text}")


def load():
    one, five, _ = os.getloadavg()
    return f"load average {one:.1f} (1 min), {five:.1f} (5 min) on {os.cpu_count()} cores"


def sample(pid, span):
    """CPU seconds and context switches (wake-ups) of every thread of pid over span seconds."""
    def now():
        cpu = switches = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    cpu += int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{task}/status") as f:
                    switches += sum(int(l.split()[1]) for l in f if "ctxt_switches" in l)
            except (FileNotFoundError, ProcessLookupError):
                pass  # a thread that ended in between
        return cpu, switches, time.perf_counter()
    c0, s0, t0 = now()
    time.sleep(span)
    c1, s1, t1 = now()
    return (c1 - c0) / 1e9 / (t1 - t0), (s1 - s0) / (t1 - t0)


def window_share(display, args, extra_env=None, settle=3.0, span=8.0):
    """CPU share of a core and wake-ups a second of a window program, sampled after `settle`
    seconds of start-up; the program is then stopped as a player would close it."""
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **(extra_env or {}))
    env.pop("SDL_VIDEODRIVER", None)
    p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle)
    if p.poll() is not None:
        sys.exit(f"failed: {' '.join(args)} ended early")
    share, wakes = sample(p.pid, span)
    p.send_signal(signal.SIGTERM)
    if p.wait(timeout=30) != 0:
        sys.exit(f"failed: {' '.join(args)} did not end cleanly")
    return share * 100, wakes


def game_window(display, script, extra_env=None):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "s.txt")
        with open(path, "w") as f:
            f.write(script)
        return window_share(display, [player, "--seed", "3", "--data-dir", os.path.join(d, "data"),
                                      "--script", path], extra_env)


def side_by_side(game, bare_run, reps=3):
    """Medians of the game's and the bare program's figures, runs taken in turn."""
    g, b = [], []
    for _ in range(reps):
        g.append(game())
        b.append(bare_run())
    return [statistics.median(x) for x in zip(*g)], [statistics.median(x) for x in zip(*b)]


def frames():
    for size in ("1080x1920", "2160x3840"):
        text = out([os.path.join(ratios, "bench_frame_ratio"), "40", size])
        copy = field(text, "memcpy of the frame")
        spin = field(text, "spinning frame  ")
        whole = field(text, "spinning frame drawn whole")
        main = field(text, "main screen drawn whole")
        dialog = field(text, "main screen with a dialog")
        row(f"spinning frame {size} / memcpy of the frame", f"{spin:.2f} / {copy:.2f} ms = "
            f"{spin / copy:.2f}x", "goal <= 2x")
        row(f"  the same frames drawn whole", f"{whole:.2f} ms = {whole / copy:.2f}x")
        row(f"  the idle main screen drawn whole", f"{main:.2f} ms = {main / copy:.2f}x")
        row(f"  the same with a dialog", f"{dialog:.2f} ms = {dialog / copy:.2f}x")
        row(f"  SDL's bare three-layer blend (the old 1x)",
            f"{field(text, 'bare three-layer blend'):.2f} ms")


def start_and_memory():
    images = out([os.path.join(ratios, "bench_start"), "--list-images"]).split()
    for size in ("1080x1920", "2160x3840"):
        game = [os.path.join(ratios, "bench_start"), "--screen", size]
        floor = [bare, "start", size] + images
        def g():
            t = out(game)
            return field(t, "CPU since exec"), field(t, "peak resident memory"), \
                field(t, "drawn headless frame")
        def b():
            t = out(floor)
            return field(t, "images,"), field(t, "peak")
        (cpu, mb, after_main), (bcpu, bmb) = side_by_side(g, b, reps=9)
        w, h = map(int, size.split("x"))
        if size == "1080x1920":
            row("first drawn frame, CPU from exec / bare start",
                f"{cpu:.0f} / {bcpu:.0f} ms = {cpu / bcpu:.2f}x", "goal <= 1.5x")
            row(f"  the bare start decodes the same {len(images)} PNGs on one thread",
                f"(after main: {after_main:.0f} ms)")
        row(f"memory over the bare program, {size}",
            f"{mb:.1f} - {bmb:.1f} MB = {(mb - bmb) * 2**20 / (w * h):.1f} B/px", "goal <= 6 B/px")


def windows():
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "720x1200x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        display = ":" + xvfb.stdout.readline().decode().strip()
        spins = deny + "".join(f"{f} key Space\n" for f in range(10, 14 * 60, 20))
        (share, _), (bshare, _) = side_by_side(lambda: game_window(display, spins),
                                               lambda: window_share(display, [bare, "animate"]),
                                               reps=5)
        row("spinning window / bare 60 fps animation, CPU",
            f"{share:.1f} / {bshare:.1f} % = {share / bshare:.2f}x", "goal <= 1.2x")
        (share, wakes), (bshare, bwakes) = side_by_side(
            lambda: game_window(display, deny), lambda: window_share(display, [bare, "poll"]))
        row("idle window / bare 60 Hz poll loop, CPU",
            f"{share:.2f} / {bshare:.2f} % = {share / bshare:.2f}x", "goal <= 1.2x")
        row("idle window, wake-ups a second (bare poll loop)", f"{wakes:.0f} ({bwakes:.0f})",
            "goal <= 61, stretch <= 5")
        share, wakes = game_window(display, deny, {"SDL_RENDER_DRIVER": "opengl"})
        row("idle window, OpenGL renderer forced, CPU", f"{share:.2f} % ({wakes:.0f} wake-ups/s)")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        firsts = [out([os.path.join(ratios, "bench_start"), "--window"], env) for _ in range(9)]
        row("first present in a window, after main()",
            f"{statistics.median(field(s, 'present in a window') for s in firsts):.0f} ms")
    finally:
        xvfb.kill()
        xvfb.wait()


def simulate():
    threads = os.cpu_count()
    text = out([os.path.join(build, "bench", "sim", "bench_sim"), str(threads)])
    one, base = field(text, "simulate, 1 thread:"), field(text, "bare loop of the draws:")
    row("simulate, one thread / bare loop of the same draws",
        f"{one:.1f} / {base:.1f} M/s = {one / base:.2f}x", "goal >= 0.75x")
    row(f"simulate, {threads} threads against one", f"{field(text, 'scaling'):.2f}x",
        f"goal >= {0.8 * threads:.1f}x on idle cores")


def tools():
    row("velmora par / --version", f"{median_ms([velmora, 'par']):.1f} / "
        f"{median_ms([velmora, '--version']):.1f} ms", "goal <= 5 ms")


def main():
    print(load())
    frames()
    start_and_memory()
    windows()
    simulate()
    tools()
    print(load())


main()
