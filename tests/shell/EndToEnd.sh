#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real display: an X server (Xvfb) with a window manager (openbox), Orbis
# started the way scripts/run starts it, in a fresh data directory. The map window "Orbis" and then
# "About Orbis" appear, each asking the window manager for exactly its boxes; a minimise of About
# leaves both windows on the screen, and a click beside it gives it the keyboard back; the roles that
# the accessibility bus reports are a frame, a dialog and a named map; F10 and a lone Alt reach the
# menu bar; the quiz set-up keeps its close box; a second copy's message box is an alert with a close
# box only; with About closed, closing the map window through the window manager (its Close key,
# Alt+F4) ends the program and its database server.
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
  # The bus's own children (the accessibility bus and its registry) go with it.
  for p in "${pids[@]}"; do
    for c in $(pgrep -P "$p" 2>/dev/null); do pgrep -P "$c" 2>/dev/null | xargs -r kill 2>/dev/null; kill "$c" 2>/dev/null; done
    kill "$p" 2>/dev/null
  done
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

# A session bus of the test's own, where the program offers itself to screen readers (when the bus
# and its reader are installed).
a11y=0
if command -v dbus-daemon >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
   /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null) || bus=
  if [ -n "$bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    buspid=$(sed -n 2p <<<"$bus")
    pids+=("$buspid")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    a11y=1
  fi
fi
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
# The map window may be moved, minimised and closed, not sized or maximised, and shows a window menu
# and a minimise box; About, a title bar without a system menu, may only be moved and shows no box.
motif_hints() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' '; }
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$main")"
(( (flags & 3) == 3 )) || fail "the map window's hints name not both functions and decorations: $(motif_hints "$main")"
(( (functions & (2 | 4 | 8 | 16 | 32)) == (4 | 8 | 32) )) || fail "the map window's frame functions are $(motif_hints "$main")"
(( (decorations & (8 | 16 | 32 | 64)) == (8 | 16 | 32) )) || fail "the map window's boxes are $(motif_hints "$main")"
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$about")"
(( (flags & 3) == 3 )) || fail "About's hints name not both functions and decorations: $(motif_hints "$about")"
(( (functions & (2 | 4 | 8 | 16 | 32)) == 4 )) || fail "About's frame functions are $(motif_hints "$about")"
(( (decorations & (16 | 32 | 64)) == 0 )) || fail "About has boxes: $(motif_hints "$about")"

# What the accessibility bus says: the map window a frame with its map named, About a dialog whose
# values are labelled by their captions, the Settings toggles menu items (checked when on).
if [ "$a11y" = 1 ]; then
  roles=$(/usr/bin/python3 "$root/tests/shell/AccessibleRoles.py" orbis 15 2>&1) || fail "the bus: $roles"
  grep -q '^frame|Orbis|' <<<"$roles" || fail "the map window is no frame on the bus: $roles"
  grep -q '^dialog|About Orbis|' <<<"$roles" || fail "About is no dialog on the bus: $roles"
  grep -q '^canvas|Map of the United States|' <<<"$roles" || fail "the map has no name on the bus: $roles"
  grep -q '^label|[0-9]*|.*|Cities on File: $' <<<"$roles" || fail "the count of cities has no label on the bus: $roles"
  grep -q '^menu item|User Info|' <<<"$roles" || fail "no User Info item on the bus: $roles"
  ! grep -q '|filler|' <<<"$roles" || fail "a window is a filler on the bus: $roles"
fi

# Openbox draws a minimise box on About all the same (and minimises the map window with it): a
# minimise of About leaves both on the screen.
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable' && xprop -id "$1" WM_STATE | grep -q 'Normal'; }
xdotool windowminimize "$about"
sleep 0.5
wait_until 10 sh -c "xwininfo -id $about | grep -q IsViewable && xwininfo -id $main | grep -q IsViewable" ||
  fail "a minimise of About left it or the map window off the screen"
viewable "$main" && viewable "$about" || fail "a minimise of About left a window minimised"

# A click on the map beside About gives About the activation and the keyboard: Escape then closes it.
mx=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
my=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
mh=$(xwininfo -id "$main" | sed -n 's/.*Height: *//p')
xdotool mousemove $((mx + 620)) $((my + mh - 20)) click 1
wait_until 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $about ]" || fail "a click beside About left it inactive"
xdotool key Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^About Orbis\$' >/dev/null 2>&1" || fail "About did not close"

# F10 puts the keyboard in the menu bar on its first title and Escape takes it out again; from the bar
# Left goes round to Help, Down opens it and its A chooses About Orbis. A lone Alt does as F10 does.
wait_until 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || fail "the map window is not active after About"
about_by_keys() {
  xdotool key --delay 150 "$@" Left Down a
  wait_until 10 sh -c "xdotool search --onlyvisible --name '^About Orbis\$' >/dev/null 2>&1" || return 1
  about=$(find_window "About Orbis")
  xdotool key Escape
  wait_until 10 sh -c "! xdotool search --onlyvisible --name '^About Orbis\$' >/dev/null 2>&1" || fail "About did not close"
  wait_until 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || fail "the map window is not active after About"
}
about_by_keys F10 || fail "F10, Left, Down, A did not open About"
about_by_keys F10 Escape F10 || fail "F10 after F10 and Escape did not reach the menu bar"
about_by_keys alt || fail "Alt, Left, Down, A did not open About"

# The quiz's set-up dialog has a system menu, its one way out besides its buttons: its frame keeps the
# close function and the window menu, and the window manager's close ends it.
xdotool key --delay 150 F10 Down Return
wait_until 10 sh -c "xdotool search --onlyvisible --name '^Type of Quiz\$' >/dev/null 2>&1" || fail "no window Type of Quiz"
quiz=$(find_window "Type of Quiz")
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$quiz")"
(( (functions & (2 | 4 | 8 | 16 | 32)) == (4 | 32) )) || fail "the quiz set-up's frame functions are $(motif_hints "$quiz")"
(( (decorations & (16 | 32 | 64)) == 16 )) || fail "the quiz set-up's boxes are $(motif_hints "$quiz")"
wait_until 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $quiz ]" || fail "the quiz set-up is not active"
xdotool key alt+F4
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Type of Quiz\$' >/dev/null 2>&1" ||
  fail "the window manager's close did not end the quiz set-up"
wait_until 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || fail "the map window is not active after the quiz set-up"

# A second copy says so in a message box, an alert on the bus whose frame has a close box (Escape and
# the close answer OK), no minimise or maximise box; its OK ends that copy.
ORBIS_BUILD_DIR=$build "$root/scripts/start-orbis" >"$tmp/second.log" 2>&1 &
second=$!
pids+=($second)
wait_until 20 sh -c "xdotool search --onlyvisible --name '^--ERROR--\$' >/dev/null 2>&1" || fail "no box from the second copy"
box=$(find_window "--ERROR--")
IFS=, read -r flags functions decorations _ <<<"$(motif_hints "$box")"
(( (flags & 3) == 3 && (functions & (2 | 4 | 8 | 16 | 32)) == (4 | 32) )) || fail "the box's frame functions are $(motif_hints "$box")"
(( (decorations & (16 | 32 | 64)) == 16 )) || fail "the box's boxes are $(motif_hints "$box")"
if [ "$a11y" = 1 ]; then
  # The second copy joins the bus while its box opens: asked again until it is there.
  wait_until 15 sh -c "/usr/bin/python3 '$root/tests/shell/AccessibleRoles.py' orbis 5 2>&1 | grep -q '^alert|--ERROR--|'" ||
    fail "the box is no alert on the bus: $(/usr/bin/python3 "$root/tests/shell/AccessibleRoles.py" orbis 5 2>&1 | grep -v 'menu item')"
fi
xdotool windowactivate --sync "$box" key Return
wait_until 20 sh -c "! kill -0 $second 2>/dev/null" || fail "the second copy did not end after its box"
wait "$second" || fail "the second copy ended with $?"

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
