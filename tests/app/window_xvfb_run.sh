#!/bin/sh
# The game's window on an X server without a window manager:
# - it carries the desktop entry's class and the icon;
# - with the focus on another window, and after being unmapped and mapped again, a capture of
#   the window is the main screen, not black;
# - resized to a phone, a tablet and a landscape shape it lays the screen out as a headless run
#   of that --screen does (the same tree), and fills the window without black bars;
# - F11 fills the screen and F11 again gives the earlier size back.
# usage: window_xvfb_run.sh VELMORA PYTHON3 COMPARE_TREES APP_ID
set -eu
velmora=$1 python=$2 compare=$3 id=$4
dir=$(mktemp -d)
xvfb="" game="" other=""
cleanup() {
    for p in $game $other $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xprop xwininfo xdotool xmessage import convert; do
    command -v $tool >/dev/null || fail "$tool is not installed (tools/deps.sh installs it)"
done
. "$(dirname "$0")/xvfb.sh"
start_xvfb 2048x2400x24
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# No ad fills, so no banner arrives to lay the screen out again while the test looks.
set -- --seed 7 --utc 2026-12-23T20:00:00Z --sim notifications.permission=grant --sim ads.fill=0

# Waits (at most 30 s) until the command succeeds; a game that ended meanwhile fails at once.
until_ok() {
    n=0
    until "$@"; do
        [ -z "$game" ] || kill -0 "$game" 2>/dev/null || { cat "$dir"/*.out; fail "the game ended"; }
        n=$((n + 1)); [ $n -le 150 ] || return 1; sleep 0.2
    done
}
# The share of the capture's pixels that are black (nothing drawn there), in percent; the
# darkest art, the empty banner plate, is (18, 0, 10).
black_share() {
    convert "$1" -colorspace gray -threshold 1% -negate -format '%[fx:int(100*mean+0.5)]' info:
}
capture() { timeout 20 import -window "$wid" "$dir/shot.png" 2>/dev/null; }
# Most of the window shows the game (black bars or a black window make the share large).
drawn() { capture && [ "$(black_share "$dir/shot.png")" -le 10 ]; }
# No column at the left or right edge and no row at the top or bottom is mostly black.
no_bars() {
    capture || return 1
    for crop in 4x100%+0+0 4x100%-0+0 100%x4+0+0 100%x4+0-0; do
        convert "$dir/shot.png" -gravity northwest -crop "$crop" +repage "$dir/edge.png" 2>/dev/null
        [ "$(black_share "$dir/edge.png")" -le 50 ] || return 1
    done
}
window_of() { xdotool search --class "$id" 2>/dev/null | head -1 | grep .; }
has_size() { xwininfo -id "$wid" | grep -q "Width: $1\$" && xwininfo -id "$wid" | grep -q "Height: $2\$"; }

start_game() {  # DATA_DIR OPTIONS...: starts the game, sets $game and $wid
    data=$1
    shift
    "$velmora" --data-dir "$data" "$@" --frames 1000000 --dump-tree "$data.json" >"$data.out" 2>&1 &
    game=$!
    until_ok window_of >/dev/null || fail "no window of class $id appeared"
    wid=$(window_of)
}
stop_game() {  # SDL turns the TERM signal into a quit, so the run writes its tree dump
    kill -TERM "$game"
    wait "$game" || { cat "$dir"/*.out; fail "the game did not end cleanly"; }
    game=""
}

# Identity and the icon.
start_game "$dir/first" "$@"
xprop -id "$wid" WM_CLASS | grep -q "= \"$id\", \"$id\"\$" ||
    fail "WM_CLASS is $(xprop -id "$wid" WM_CLASS), not $id"
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | wc -c)
[ "$icon" -gt 1000 ] || fail "_NET_WM_ICON is not set"
until_ok drawn || fail "the window never showed the main screen"

# The focus on another window, then unmapped and mapped again: drawn without the focus.
xmessage -geometry 200x80+0+0 "another window" &
other=$!
until_ok xdotool search --name xmessage >/dev/null || fail "xmessage did not open"
xdotool windowfocus --sync "$(xdotool search --name xmessage | head -1)"
until_ok drawn || fail "the unfocused window is not drawn"
xdotool windowunmap --sync "$wid"
xdotool windowmap --sync "$wid"
until_ok drawn || fail "the unfocused window stays black after it was mapped again"
kill "$other"; other=""
stop_game

# Each shape: the window's layout is the headless run's, and fills the window.
for size in 1080x2400 1536x2048 1920x1080; do
    w=${size%x*} h=${size#*x}
    start_game "$dir/win-$size" "$@"
    xdotool windowmove --sync "$wid" 0 0  # all of it on the screen, for the capture
    xdotool windowsize --sync "$wid" "$w" "$h"
    until_ok has_size "$w" "$h" || fail "the window did not take $size"
    until_ok no_bars || { cp "$dir/shot.png" "/tmp/velmora-bars-$size.png"; fail "black bars at $size (/tmp/velmora-bars-$size.png)"; }
    stop_game
    SDL_VIDEODRIVER=dummy "$velmora" --headless --screen "$size" --data-dir "$dir/headless-$size" "$@" \
        --frames 2 --dump-tree "$dir/headless-$size.json" >/dev/null 2>&1 || fail "headless $size"
    "$python" "$compare" "$dir/headless-$size.json" "$dir/win-$size.json" ||
        fail "the window of $size is laid out unlike a $size screen"
    if [ "$w" -gt "$h" ]; then
        grep -q '"Paytable Glass"' "$dir/win-$size.json" || fail "no paytable glass in the landscape wings"
    fi
    echo "$size: the same tree as headless, no black bars"
done
# F11 without a window manager: the whole screen, laid out for it; F11 again: the earlier size.
start_game "$dir/full" "$@"
until_ok drawn || fail "the window never showed the main screen"
before=$(xwininfo -id "$wid" | sed -n 's/^ *\(Width\|Height\): //p' | tr '\n' ' ')
xdotool windowfocus --sync "$wid"
xdotool key F11
until_ok has_size 2048 2400 || fail "F11 did not fill the screen: $(xwininfo -id "$wid" | grep -E 'Width|Height')"
until_ok no_bars || fail "black bars in full screen"
xdotool key F11
# shellcheck disable=SC2086
until_ok has_size $before || fail "F11 again did not give back the size $before"
stop_game
echo "F11: full screen and back to $before"
echo "window: class, icon, drawn unfocused and after a remap, every shape laid out, F11 and back"
