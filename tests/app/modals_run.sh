#!/bin/sh
# Every popup, dialog and service screen the shots program reaches, dumped beside its picture at
# each window shape (phone, tall phone, tablet, wide), then checked: the one dim behind each
# modal, each button inside its frame, the banner dimmed behind a popup and clear of it.
# usage: modals_run.sh VELMORA_SHOTS PYTHON3 CHECK_MODALS_PY SCOPE
set -eu
shots=$1 python=$2 check=$3 scope=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-modals-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true TMPDIR=$work
failed=0
for shape in 1080x1920 1080x2400 1536x2048 1920x1080; do
    w=${shape%x*} h=${shape#*x}
    out="$work/$shape"
    if ! "$shots" "$out" --dumps --screen "$w" "$h" >"$work/$shape.log" 2>&1; then
        cat "$work/$shape.log" >&2
        echo "FAIL: velmora_shots at $shape" >&2
        failed=1
        continue
    fi
    echo "$shape:"
    "$python" "$check" "$out" "$scope" || { echo "FAIL: modals at $shape" >&2; failed=1; }
done
exit $failed
