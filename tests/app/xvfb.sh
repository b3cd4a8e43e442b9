# Sourced by the window tests: start_xvfb WxHxD starts an X server on a display it picks itself
# (written to fd 3), sets $xvfb to its pid and $display to its number. Needs $dir and fail().
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    i=0
    while [ ! -s "$dir/display" ]; do
        i=$((i + 1)); [ "$i" -le 100 ] || fail "Xvfb did not start"; sleep 0.1
    done
    display=$(cat "$dir/display")
}
