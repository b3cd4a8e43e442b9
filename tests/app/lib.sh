# The black-box scripts' common start, sourced after `name=...`: a private work folder that goes at
# exit, a game that reaches no display, sound device, desktop folder or browser, and fail().
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-${name:?}-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work XDG_CACHE_HOME=$work
export BROWSER=true

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
