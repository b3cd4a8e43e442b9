#!/bin/sh
# Every popup, dialog and service screen the shots program reaches, dumped beside its picture,
# then checked: the one dim behind each modal, each button inside its frame.
# usage: modals_run.sh VELMORA_SHOTS PYTHON3 CHECK_MODALS_PY SCOPE
set -eu
shots=$1 python=$2 check=$3 scope=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-modals-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BROWSER=true TMPDIR=$work
"$shots" "$work/out" --dumps >"$work/log" 2>&1 || { cat "$work/log" >&2; echo "FAIL: velmora_shots" >&2; exit 1; }
"$python" "$check" "$work/out" "$scope"
