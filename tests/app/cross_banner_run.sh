#!/bin/sh
# The local cross-promotion server of tools/ and the game: a return to the foreground long after
# the last banner shows the server's picture over the main screen and caches it; a second run
# takes it from the cache; with no server listening nothing shows.
set -eu
velmora=$1
python=$2
server=$3
name=cross
. "$(dirname "$0")/lib.sh"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
data=$work/data
cache=$work/cache

"$python" "$server" --port 0 --port-file "$work/port" >"$work/server.log" 2>&1 &
pid=$!
# The server writes its port once it listens; it takes well under a second.
i=0
while [ ! -s "$work/port" ]; do
    i=$((i + 1))
    [ $i -le 100 ] || fail "the cross-promotion server did not start: $(cat "$work/server.log")"
    kill -0 "$pid" 2>/dev/null || fail "the cross-promotion server ended: $(cat "$work/server.log")"
    sleep 0.1
done
url="http://127.0.0.1:$(cat "$work/port")"

banners() {  # how many banner views the dump holds
    "$python" - "$1" <<'PY'
import json, sys
def count(n):
    return (n["name"] == "BannerView") + sum(count(c) for c in n.get("children", []))
print(sum(count(r) for r in json.load(open(sys.argv[1]))))
PY
}

printf '2 pause\n3 resume\n' >"$work/s.txt"
"$velmora" prefs set Banner1.3.2 2020-01-01T00:00:00.0000000Z --data-dir "$data" >/dev/null
"$velmora" --headless --frames 90 --seed 1 --data-dir "$data" --cache-dir "$cache" \
    --cross-url "$url" --script "$work/s.txt" --dump-tree "$work/one.json" \
    --sim notifications.permission=grant
[ "$(banners "$work/one.json")" = 1 ] || fail "no banner after a return to the foreground"
[ -f "$cache/comet_garden.png" ] || fail "the picture was not cached"
[ "$(stat -c %a "$cache")" = 700 ] || fail "the cache directory is not private"
grep -q 'GET /banners/comet_garden.png' "$work/server.log" || fail "the picture was not fetched"

# The banner moved the stored time: a return right away does not ask again.
"$velmora" --headless --frames 30 --seed 1 --data-dir "$data" --cache-dir "$cache" \
    --cross-url "$url" --script "$work/s.txt" --dump-tree "$work/two.json" \
    --sim notifications.permission=grant
[ "$(banners "$work/two.json")" = 0 ] || fail "a banner within four hours of the last"
[ "$(grep -c 'GET /cross/' "$work/server.log")" = 1 ] || fail "asked again within four hours"

# Later, the cached picture is used without a download.
"$velmora" prefs set Banner1.3.2 2020-01-01T00:00:00.0000000Z --data-dir "$data" >/dev/null
"$velmora" --headless --frames 90 --seed 1 --data-dir "$data" --cache-dir "$cache" \
    --cross-url "$url" --script "$work/s.txt" --dump-tree "$work/three.json" \
    --sim notifications.permission=grant
[ "$(banners "$work/three.json")" = 1 ] || fail "no banner from the cached picture"
[ "$(grep -c 'GET /banners/' "$work/server.log")" = 1 ] || fail "the cached picture was fetched again"

# No server: the query fails and nothing shows.
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
"$velmora" prefs set Banner1.3.2 2020-01-01T00:00:00.0000000Z --data-dir "$data" >/dev/null
"$velmora" --headless --frames 60 --seed 1 --data-dir "$data" --cache-dir "$cache" \
    --cross-url "$url" --script "$work/s.txt" --dump-tree "$work/four.json" \
    --sim notifications.permission=grant
[ "$(banners "$work/four.json")" = 0 ] || fail "a banner with no server"
echo "cross-promotion banner runs passed"
