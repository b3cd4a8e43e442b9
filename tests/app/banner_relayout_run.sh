#!/bin/sh
# The first banner's height lays the main screen out again: the tree dump after the first load
# has the boxes where the layout puts them for that banner, and without fill the estimate stays.
# A seed and a --sim set repeat a run: two runs with half the loads filled dump the same tree
# (a few banner refreshes in, where other seeds differ).
# usage: banner_relayout_run.sh VELMORA PYTHON CHECKER
set -eu
velmora=$1 python=$2 checker=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-banner-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true
for fill in 1 0; do
    # 0.8 s of latency each for the first start's consent update, the SDK's start and the
    # banner's load: 200 frames see the first banner in.
    "$velmora" --headless --frames 200 --seed 5 --data-dir "$work/data$fill" \
        --cache-dir "$work/cache" --sim ads.fill=$fill --sim ads.latency=0.8 \
        --dump-tree "$work/tree$fill.json"
    "$python" "$checker" "$work/tree$fill.json" "$fill"
done
for run in a b; do
    "$velmora" --headless --frames 12000 --seed 11 --utc 2026-12-23T10:00:00Z --data-dir "$work/half$run" \
        --cache-dir "$work/cache" --sim ads.fill=0.5 --sim ads.latency=0.3 \
        --sim videoads.fill=0.5 --dump-tree "$work/half$run.json"
done
cmp -s "$work/halfa.json" "$work/halfb.json" || { echo "FAIL: one seed, two runs" >&2; exit 1; }
