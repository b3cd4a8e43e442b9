#!/bin/sh
# The game as a user or a packager gets it, built from a copy of the tree that is gone before it
# runs. Steps, run in order by the tests that share WORK:
#   build SOURCE WORK   copy the tree, build it in the games layout, install it into WORK/prefix,
#                       make the .deb, then delete the copy
#   path WORK           the game from PATH in another folder draws its main screen with its
#                       sprites; without its data folder it exits 1 naming the folders it tried
#   deb WORK            lintian finds no error in the .deb; unpacked into a scratch root the
#                       game runs headless from there
#   clean WORK
set -eu
step=$1
case $step in build) work=$3 ;; *) work=$2 ;; esac
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
sprites() { grep -o '"sprite": *"[^"]*"' "$1" | sed 's/.*: *"//; s/"$//' | sort -u; }
check_main_screen() {  # DUMP SHOT: the main screen's art loaded and drawn
    for s in Images/bg Images/reelBox Images/bt_spin Images/bottomBox; do
        sprites "$1" | grep -qx "$s" || fail "$s is not on the main screen ($1)"
    done
    # A screen without its art is a plain fill, a few kilobytes of PNG; the machine is hundreds.
    [ "$(wc -c <"$2")" -gt 100000 ] || fail "$2 looks empty"
}

case $step in
build)
    src=$2
    rm -rf "$work"
    mkdir -p "$work/copy"
    (cd "$src" && tar --exclude='./build*' --exclude=./.git -cf - .) | (cd "$work/copy" && tar -xf -)
    cmake -S "$work/copy" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_GAMES_LAYOUT=ON \
        -DCMAKE_INSTALL_PREFIX=/usr -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
    cmake --build "$work/build" -j"$(nproc)" --target velmora velmora_play velmora_man \
        velmora_changelog >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; fail "build"; }
    cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
    (cd "$work/build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
    rm -rf "$work/copy"
    echo "built and installed from a copy of the tree, which is gone"
    ;;
path)
    [ ! -e "$work/copy" ] || fail "the copy of the tree is still there"
    elsewhere=$work/elsewhere
    rm -rf "$elsewhere" && mkdir -p "$elsewhere"
    cd "$elsewhere"
    PATH="$work/prefix/games:$PATH" velmora --headless --frames 30 --seed 1 --data-dir "$elsewhere/data" \
        --dump-tree tree.json --screenshot main.png || fail "the installed game did not run"
    check_main_screen tree.json main.png
    mv "$work/prefix/share/games/velmora" "$work/prefix/share/games/velmora.away"
    set +e
    PATH="$work/prefix/games:$PATH" velmora --headless --frames 30 --data-dir "$elsewhere/data" 2>err.txt
    rc=$?
    set -e
    mv "$work/prefix/share/games/velmora.away" "$work/prefix/share/games/velmora"
    cat err.txt
    [ $rc -eq 1 ] || fail "without its art the game exited $rc, not 1"
    grep -q "$work/prefix/share/games/velmora" err.txt || fail "the message does not name the data folder"
    echo "the installed game runs from PATH and names the folders it tried when its art is gone"
    ;;
deb)
    deb=$(ls "$work"/build/velmora_*.deb)
    command -v lintian >/dev/null || fail "lintian is not installed (tools/deps.sh installs it)"
    lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
    cat "$work/lintian.txt"
    ! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"
    grep -q '^Recommends: .*libnotify-bin' "$(dpkg-deb -f "$deb" >"$work/control" && echo "$work/control")" ||
        fail "the package does not recommend notify-send"
    # The game opens these itself when first needed; the linked-library scan cannot see them.
    grep -q '^Depends: .*libcurl4.*libsdl2-mixer-2.0-0' "$work/control" ||
        fail "the package does not depend on libcurl4 and libsdl2-mixer-2.0-0"
    root=$work/root
    rm -rf "$root" && dpkg-deb -x "$deb" "$root"
    for f in usr/games/velmora usr/lib/games/velmora/velmora_play usr/share/games/velmora/Images/bg.png \
             usr/share/doc/velmora/copyright usr/share/doc/velmora/changelog.gz \
             usr/share/man/man6/velmora.6.gz usr/lib/systemd/user/velmora-notifications.timer; do
        [ -s "$root/$f" ] || fail "the package lacks $f"
    done
    grep -q '^ExecStart=/usr/games/velmora notifications deliver$' \
        "$root/usr/lib/systemd/user/velmora-notifications.service" || fail "the unit names another velmora"
    ! grep -a -q "$work" "$root/usr/games/velmora" "$root/usr/lib/games/velmora/velmora_play" ||
        fail "a build path is in an installed binary"
    mkdir -p "$work/debrun" && cd "$work/debrun"
    "$root/usr/games/velmora" --headless --frames 30 --seed 1 --data-dir "$work/debrun/data" \
        --dump-tree tree.json --screenshot main.png || fail "the unpacked game did not run"
    check_main_screen tree.json main.png
    echo "lintian: no errors; the unpacked package runs headless"
    ;;
clean)
    rm -rf "$work"
    ;;
esac
