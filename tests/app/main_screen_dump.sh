#!/bin/sh
# Runs two headless frames on one screen and checks the dumped main screen.
# usage: main_screen_dump.sh VELMORA PYTHON CHECKER WORKDIR default|notch
set -eu
velmora=$1 python=$2 checker=$3 work=$4 screen=$5
rm -rf "$work"
mkdir -p "$work/data"
case "$screen" in
    default) extra="" ;;
    notch) extra="--screen 1080x2340 --safe-area 0,0,1080,2250" ;;
    *) echo "unknown screen $screen" >&2; exit 2 ;;
esac
# The store and the local services start empty, so this is a first run with 300 credits.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$velmora" --headless --frames 2 \
    --data-dir "$work/data" --cache-dir "$work/cache" --dump-tree "$work/tree.json" $extra
exec "$python" "$checker" "$work/tree.json" "$screen"
