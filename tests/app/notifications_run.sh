#!/bin/sh
# A first start on the last day of the year in Berlin, then the schedule as a script reads it:
# the greetings, the lapse reminders and the two bonus notices pending at their local times.
# Then `notifications deliver` an hour and a half later posts what fell due through a stand-in
# notify-send, once.
set -eu
velmora=$1
python=$2
name=notify
. "$(dirname "$0")/lib.sh"
data=$work/data
export TZ=Europe/Berlin

"$velmora" --headless --frames 120 --utc 2026-12-31T10:00:00Z --seed 5 --data-dir "$data" \
    --cache-dir "$work/cache" --sim notifications.permission=grant || fail "the game did not run"
"$velmora" notifications --json --data-dir "$data" >"$work/schedule.json" || fail "no listing"
"$python" - "$work/schedule.json" <<'PY' || fail "the schedule is not what a first start sends"
import json, sys
doc = json.load(open(sys.argv[1]))
rows = {r["id"]: r for r in doc["notifications"]}
def check(cond, what):
    if not cond:
        print(what, file=sys.stderr)
        sys.exit(1)
check(doc["permission"] == "allowed", "the granted permission is not kept")
check(sorted(rows) == sorted([1001, 1002, 1003, 1004, 1005, 1006, 1007,
                              203, 207, 215, 301, 302, 303, 101, 102]), "ids: %s" % sorted(rows))
check(all(r["status"] == "pending" for r in rows.values()), "not all pending")
check(all(r["title"].startswith("\u2666\ufe0e") for r in rows.values()), "a title lacks its prefix")
fire = rows[1001]["fire_time"]
check(fire[:11] == "2027-01-01T" and 12 <= int(fire[11:13]) <= 20 and fire[13:] == ":00:00",
      "1001 fires at %s" % fire)
check(rows[1001]["title"] == "\u2666\ufe0eLucky New Year🎉 with 💎VELMORA!", "1001's title")
check(rows[1007]["fire_time"].startswith("2027-12-25T"), "1007: %s" % rows[1007]["fire_time"])
# Start-up defaults: hourly 10 minutes after the first start, daily an hour after (11:00 local).
check(rows[101]["fire_time"] == "2026-12-31T11:10:00", "101 fires at %s" % rows[101]["fire_time"])
check(rows[102]["fire_time"] == "2026-12-31T12:00:00", "102 fires at %s" % rows[102]["fire_time"])
check(rows[203]["fire_time"] == "2027-01-03T11:00:00", "203 fires at %s" % rows[203]["fire_time"])
check(rows[303]["fire_time"] == "2027-03-31T12:00:00", "303 (summer time) at %s" % rows[303]["fire_time"])
check(all(r["channel"] == "default_channel" for r in rows.values()), "a row outside the channel")
PY
"$velmora" notifications --data-dir "$data" | grep -q '^  1001  pending    2027-01-01 ' \
    || fail "the plain listing does not show 1001"

# Delivery: a stand-in notify-send first on PATH writes down its words.
mkdir "$work/bin" "$work/posts"
cat >"$work/bin/notify-send" <<'SH'
#!/bin/sh
f=$(mktemp "$POSTS/post-XXXXXX")
for a in "$@"; do printf '%s\n' "$a" >>"$f"; done
SH
chmod +x "$work/bin/notify-send"
export POSTS=$work/posts
PATH=$work/bin:$PATH "$velmora" notifications deliver --utc 2026-12-31T11:30:00Z \
    --data-dir "$data" >"$work/out" || fail "deliver failed"
grep -qx 'delivered 2' "$work/out" || fail "deliver said: $(cat "$work/out")"
[ "$(ls "$work/posts" | wc -l)" = 2 ] || fail "expected two posts"
grep -qx '♦︎Hourly Free Credits🎁 are now available!' "$work/posts"/* || fail "no hourly post"
for f in "$work/posts"/*; do
    sed -n 1p "$f" | grep -qx -- '--app-name=VELMORA' || fail "app name: $(sed -n 1p "$f")"
    sed -n 2p "$f" | grep -q -- '^--icon=/.*/Images/icon_1.png$' || fail "icon: $(sed -n 2p "$f")"
    sed -n 3p "$f" | grep -qx -- '--' || fail "no end of options before the title"
    sed -n 5p "$f" | grep -qx '💎Tap to Play VELMORA!!' || fail "body: $(sed -n 5p "$f")"
done
"$velmora" notifications --json --data-dir "$data" | "$python" -c '
import json, sys
rows = {r["id"]: r["status"] for r in json.load(sys.stdin)["notifications"]}
sys.exit(0 if rows[101] == rows[102] == "delivered" and rows[1001] == "pending" else 1)' ||
    fail "101 and 102 are not recorded as delivered"
PATH=$work/bin:$PATH "$velmora" notifications deliver --utc 2026-12-31T11:40:00Z \
    --data-dir "$data" >"$work/out" || fail "second deliver failed"
grep -qx 'delivered 0' "$work/out" && [ "$(ls "$work/posts" | wc -l)" = 2 ] || fail "posted twice"
"$velmora" notifications bogus --data-dir "$data" 2>/dev/null && fail "a bad subcommand passed"
echo "1 passed, 0 failed"
