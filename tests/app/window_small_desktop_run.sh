#!/bin/sh
# A window that comes out smaller than the screen asked for (a laptop's 1366 x 768 desktop) shows
# that screen smaller, density and all: once the banner has loaded, no button or wing of the main
# screen lies under it, upright or wide, as on the screen asked for.
# usage: window_small_desktop_run.sh VELMORA PYTHON3 CHECK_MODALS_PY
set -eu
velmora=$1 python=$2 check=$3
dir=$(mktemp -d)
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is not installed (tools/deps.sh installs it)"
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768x24
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
mkdir "$dir/dumps"
for size in 1080x1920 1920x1080; do
    # Five seconds of frames: the banner loads after the ad network's latency.
    "$velmora" --screen "$size" --frames 300 --seed 3 --utc 2026-12-23T20:00:00Z \
        --data-dir "$dir/data-$size" --sim notifications.permission=grant \
        --dump-tree "$dir/dumps/window-$size.json" >"$dir/$size.out" 2>&1 ||
        { cat "$dir/$size.out"; fail "the game at $size did not run"; }
done
"$python" "$check" "$dir/dumps" main || fail "the main screen lies under the banner in a small window"
echo "small desktop: the main screen is clear of the banner upright and wide"
