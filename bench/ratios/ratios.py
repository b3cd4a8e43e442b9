#!/usr/bin/env python3
"""Prints, in one run, the figures the README's performance table gives, each with its goal.

Usage: python3 bench/ratios/ratios.py [BUILD_DIR]   (a Release build: -DCMAKE_BUILD_TYPE=Release)

The window figures need Xvfb (tools/deps.sh installs it). Each figure is the median of a few
runs: other programs on the machine make single runs noisy.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build-rel"
app = os.path.join(build, "app")
velmora = os.path.join(app, "velmora")
player = os.path.join(app, "velmora_play")
deny = "3 click _overlay/Notifications/PermissionPrompt/Panel/DenyButton\n"


def run(args, env=None):
    """Wall seconds and CPU seconds (user + system) of one run."""
    with tempfile.TemporaryFile() as err:
        t0 = time.perf_counter()
        p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - t0
        if os.waitstatus_to_exitcode(status) != 0:
            err.seek(0)
            sys.exit(f"failed: {' '.join(args)}\n{err.read().decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime


def median_ms(args, n=40):
    return statistics.median(run(args)[0] for _ in range(n)) * 1000


def row(what, figure, goal):
    print(f"{what:<44} {figure:>14}   {goal}")


def on_cpu_ns(pid):
    """Time on a CPU so far, every thread of the process together (schedstat: nanoseconds)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended in between
    return total


def cpu_share(display, extra_env, script, reps=3, settle=3.0, span=8.0):
    """CPU of the running window as a share of one core, sampled from the process itself over
    `span` seconds after `settle` seconds of start-up, so start-up never enters the figure."""
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **extra_env)
    env.pop("SDL_VIDEODRIVER", None)
    frames = int((settle + span + 2) * 60)
    shares = []
    for _ in range(reps):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "s.txt")
            with open(path, "w") as f:
                f.write(script(frames))
            p = subprocess.Popen([player, "--data-dir", os.path.join(d, "data"), "--frames",
                                  str(frames), "--script", path], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(settle)
            c0, t0 = on_cpu_ns(p.pid), time.perf_counter()
            time.sleep(span)
            c1, t1 = on_cpu_ns(p.pid), time.perf_counter()
            if p.wait() != 0:
                sys.exit(f"failed: the window run of {frames} frames")
        shares.append((c1 - c0) / 1e9 / (t1 - t0))
    return statistics.median(shares) * 100


def main():
    print(subprocess.run([os.path.join(build, "bench", "ratios", "bench_frame_ratio")],
                         capture_output=True, text=True, check=True).stdout)
    starts = [subprocess.run([os.path.join(build, "bench", "ratios", "bench_start")],
                             capture_output=True, text=True, check=True).stdout for _ in range(9)]
    ms = statistics.median(float(s.split()[4]) for s in starts)
    mb = statistics.median(float(s.splitlines()[1].split()[3]) for s in starts)
    row("first drawn headless frame (after main)", f"{ms:.0f} ms", "goal <= 100 ms")
    row("peak memory, headless with drawing", f"{mb:.1f} MB", "goal <= 60 MB")

    par, version = median_ms([velmora, "par"]), median_ms([velmora, "--version"])
    row("velmora par", f"{par:.1f} ms", "goal <= 5 ms")
    row("velmora --version", f"{version:.1f} ms", "goal <= 5 ms")
    row("  the same in the binary that links SDL", f"{median_ms([player, '--version']):.1f} ms",
        "(what every command paid before)")

    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "720x1200x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        display = ":" + xvfb.stdout.readline().decode().strip()
        def idle(frames):
            return deny

        def spins(frames):
            return deny + "".join(f"{f} key Space\n" for f in range(10, frames, 20))

        row("idle window, CPU share", f"{cpu_share(display, {}, idle):.1f} % core",
            "goal <= 1 %")
        row("idle window, OpenGL renderer, CPU share",
            f"{cpu_share(display, {'SDL_RENDER_DRIVER': 'opengl'}, idle):.1f} % core",
            "goal <= 1 %")
        row("spinning window, CPU share", f"{cpu_share(display, {}, spins):.1f} % core",
            "goal <= 25 %")
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        firsts = [subprocess.run([os.path.join(build, "bench", "ratios", "bench_start"), "--window"],
                                 capture_output=True, text=True, check=True, env=env).stdout
                  for _ in range(9)]
        first = statistics.median(float(s.split()[5]) for s in firsts)
        row("first present in a window (after main)", f"{first:.0f} ms", "goal <= 150 ms")
    finally:
        xvfb.kill()
        xvfb.wait()


main()
