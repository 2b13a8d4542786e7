#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program started where its display cannot be reached: the toolkit ends the program while
# its early start has already started the database server (and perhaps opened the database). The
# server must end with it, whether the open had reached it or not, so that no server is left behind
# to refuse the next start. Each start's marks say whether the server had been started; the test
# needs at least one start in which it had.
#
# Usage: NoDisplay.sh BUILD
set -uo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$tmp/data" "$tmp/config"
cp "$build/data/orbisdb2.dbd" "$build/data/orbisdb2.db" "$tmp/data/"

# The programs of one session: those whose environment names its directory.
programs_of() {
  local f
  for f in $(grep -lszxF "ORBIS_SESSION_DIR=$1" /proc/[0-9]*/environ); do
    f=${f%/environ}
    echo "$(cat "$f/comm" 2>/dev/null) ${f#/proc/}"
  done
}

spawned=0
for attempt in 1 2 3; do
  session=$tmp/session-$attempt
  mkdir -m 700 "$session"
  (cd "$tmp/data" && env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:65432 XDG_CONFIG_HOME="$tmp/config" \
    ORBIS_SESSION_DIR="$session" ORBIS_STARTUP_TRACE="$tmp/trace-$attempt" "$build/bin/orbis" >"$tmp/out" 2>&1)
  code=$?
  [ "$code" -ne 0 ] || fail "start $attempt without a display ended with code 0: $(cat "$tmp/out")"
  grep -q " program spawned" "$tmp/trace-$attempt" && spawned=$((spawned + 1))
  left=
  for ((i = 0; i < 100; i++)); do
    left=$(programs_of "$session")
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -z "$left" ] || fail "start $attempt left running: $left"
done
[ "$spawned" -gt 0 ] || fail "no start got as far as starting the server before the toolkit ended it"
echo "passed: $spawned of 3 starts had started the server; none left a program running"
