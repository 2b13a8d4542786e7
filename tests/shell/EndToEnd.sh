#!/usr/bin/env bash
# The real program on a real display: an X server (Xvfb) with a window manager (openbox), Orbis
# started the way scripts/run starts it, in a fresh data directory. The map window "Orbis" and then
# "About Orbis" appear; with About closed, closing the map window through the window manager (its
# Close key, Alt+F4) ends the program and its database server.
#
# Usage: EndToEnd.sh ROOT BUILD. Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -uo pipefail
root=$1
build=$2
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

# Polls a condition every 0.1 s for at most $1 seconds.
wait_until() {
  local limit=$1; shift
  local i
  for ((i = 0; i < limit * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
wait_until 20 test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$tmp/display")

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_until 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config ORBIS_SESSION_DIR=$tmp/session
unset QT_QPA_PLATFORM
ORBIS_BUILD_DIR=$build "$root/scripts/start-orbis" >"$tmp/orbis.log" 2>&1 &
orbis=$!
pids+=($orbis)

find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
wait_until 30 sh -c "xdotool search --onlyvisible --name '^Orbis\$' >/dev/null 2>&1" || fail "no window Orbis"
main=$(find_window Orbis)

# The frame's top-left corner: the client area's screen position less the frame's left and top extents
# that the window manager reports.
frame_origin() {
  local x y ext
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$x" ] && [ -n "$y" ] && [ -n "$ext" ] || return 1
  IFS=, read -r left _ top _ <<<"$ext"
  echo "$((x - left)),$((y - top))"
}
# The window manager places the frame, caption included, at (1, 1), not the client area.
wait_until 10 sh -c "xprop -id $main _NET_FRAME_EXTENTS | grep -q =" || fail "no frame extents on Orbis"
origin=$(frame_origin "$main")
[ "$origin" = "1,1" ] || fail "the frame of Orbis is at $origin, not 1,1 ($(xprop -id "$main" WM_NORMAL_HINTS | tr '\n' ' '))"

server=$(pgrep -P "$orbis" dbserver || true)
[ -n "$server" ] || fail "no database server started by Orbis"

wait_until 30 sh -c "xdotool search --onlyvisible --name '^About Orbis\$' >/dev/null 2>&1" || fail "no window About Orbis"
about=$(find_window "About Orbis")

# What the window manager is told of each frame (the Motif hints: flags, functions, decorations).
# The map window may be minimised and closed, not maximised; About, a title bar without a system menu,
# may only be moved.
motif_hints() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' '; }
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$main")"
(( flags & 1 )) && (( functions & 8 )) && (( functions & 32 )) && ! (( functions & 16 )) ||
  fail "the map window's frame functions are $(motif_hints "$main")"
! (( flags & 2 )) || ! (( decorations & 64 )) || fail "the map window has a maximise box: $(motif_hints "$main")"
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$about")"
(( flags & 1 )) && ! (( functions & (8 | 16 | 32) )) || fail "About's frame functions are $(motif_hints "$about")"
xdotool windowactivate --sync "$about" key Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^About Orbis\$' >/dev/null 2>&1" || fail "About did not close"

# A city on the left of the map opens its window with the frame at (350, 24) of the screen. The map's
# client area is the bottom 400 rows of the window, under the menu bar.
if command -v sqlite3 >/dev/null; then
  # A city whose marker no other marker touches, with a plain name.
  IFS='*|' read -r cx cy city <<<"$(sqlite3 "$build/data/orbisdb2.db" "
    with c as (select id, k_city as name, cast(k_pos as integer) as x,
                      cast(substr(k_pos, instr(k_pos, '*') + 1) as integer) as y from rec_City2)
    select a.x || '*' || a.y || '|' || a.name from c a
    where a.x < 300 and a.name not glob '*[^A-Za-z ]*'
      and not exists (select 1 from c b where b.id <> a.id and abs(b.x - a.x) < 6 and abs(b.y - a.y) < 6)
    order by a.id limit 1")"
  [ -n "$city" ] || fail "no city on the left of the map in the first database"
  mx=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
  my=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
  mh=$(xwininfo -id "$main" | sed -n 's/.*Height: *//p')
  xdotool mousemove $((mx + cx + 3)) $((my + mh - 400 + cy + 3)) click 1
  wait_until 10 sh -c "xdotool search --onlyvisible --name '^$city\$' >/dev/null 2>&1" || fail "no window $city"
  cityw=$(find_window "$city")
  frame_at() { [ "$(frame_origin "$1")" = "$2" ]; }
  wait_until 10 frame_at "$cityw" 350,24 || fail "the frame of $city is at $(frame_origin "$cityw"), not 350,24"
  xdotool windowactivate --sync "$cityw" key Return
  wait_until 10 sh -c "! xdotool search --onlyvisible --name '^$city\$' >/dev/null 2>&1" || fail "$city did not close"
fi

xdotool windowactivate --sync "$main" key alt+F4
wait_until 20 sh -c "! kill -0 $orbis 2>/dev/null" || fail "Orbis did not end after its window was closed"
wait "$orbis"
code=$?
[ "$code" -eq 0 ] || fail "Orbis ended with code $code: $(cat "$tmp/orbis.log")"
wait_until 10 sh -c "! kill -0 $server 2>/dev/null" || fail "the database server outlived Orbis"
[ -e "$tmp/data/orbis/orbisdb2.dbd" ] || fail "the data directory got no database"
echo "passed"
