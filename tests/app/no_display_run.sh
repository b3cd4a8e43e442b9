#!/bin/sh
# A window nobody can see is refused with one line that says what to do, never waiting for a
# display (the limit is wide: a loaded machine starts slowly); a video driver named on purpose is
# the user's choice and runs.
# Usage: no_display_run.sh VELMORA
set -eu
velmora="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
message="no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless"

# No display variable at all; a display variable naming no server (SDL then falls back to its
# offscreen driver).
for case in none dead-x; do
    D="$dir/data-$case"
    set -- env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER
    [ "$case" = dead-x ] && set -- "$@" DISPLAY=:31999
    rc=0
    timeout 30 "$@" "$velmora" --frames 600 --data-dir "$D" >"$dir/out" 2>"$dir/err" || rc=$?
    [ "$rc" -ne 124 ] || fail "$case: still running after 30 s"
    [ "$rc" -ne 0 ] || fail "$case: exit status 0"
    [ "$(cat "$dir/err")" = "$message" ] || fail "$case: said '$(cat "$dir/err")'"
    [ ! -e "$D" ] || fail "$case: the scene was built (the data directory exists)"
done

# SDL's offscreen driver loads Mesa's software EGL (libEGL_mesa, swrast_dri) and unloads it before
# the process ends; Mesa keeps its driver tables for good, and a library already unloaded has no
# name a leak suppression could match. Only that run goes without the leak check.
for driver in offscreen dummy; do
    D="$dir/data-$driver"
    leaks=""
    [ "$driver" = offscreen ] && leaks="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=$driver SDL_AUDIODRIVER=dummy $leaks \
        "$velmora" --frames 5 --data-dir "$D" 2>"$dir/err" || fail "$driver: did not run"
    if grep -q "no display" "$dir/err"; then fail "$driver: refused a driver chosen on purpose"; fi
    [ -e "$D/prefs.db" ] || fail "$driver: no scene was built"
done
echo "1 passed, 0 failed"
