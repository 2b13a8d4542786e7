#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/start-orbis and the user's database: a data directory without one gets the build's first
# database; a database already there, made from an earlier first database, is kept byte for byte; half
# a database is not completed from the first one. The program is a stand-in that records where it
# started and what it found there.
#
# Usage: StartOrbis.sh ROOT
set -uo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

build=$tmp/build
mkdir -p "$build/data" "$build/bin"
printf 'first dictionary' >"$build/data/orbisdb2.dbd"
printf 'first data' >"$build/data/orbisdb2.db"
cat >"$build/bin/orbis" <<'PROGRAM'
#!/usr/bin/env bash
{ pwd; cat orbisdb2.dbd 2>/dev/null; echo; cat orbisdb2.db 2>/dev/null; echo; } >"$ORBIS_TEST_LOG"
PROGRAM
chmod +x "$build/bin/orbis"

start() { # data home, log
  XDG_DATA_HOME=$1 ORBIS_BUILD_DIR=$build ORBIS_TEST_LOG=$2 "$root/scripts/start-orbis" 2>"$2.err" ||
    fail "start-orbis ended with status $?"
}

# A fresh data directory gets the first database and the program starts in it.
start "$tmp/fresh" "$tmp/fresh.log"
[ "$(cat "$tmp/fresh.log")" = "$(printf '%s\n' "$tmp/fresh/orbis" 'first dictionary' 'first data')" ] ||
  fail "fresh start: $(cat "$tmp/fresh.log")"

# A database made from an earlier first database (older files, other bytes) is kept.
mkdir -p "$tmp/kept/orbis"
printf 'earlier dictionary' >"$tmp/kept/orbis/orbisdb2.dbd"
printf 'earlier data with my cities' >"$tmp/kept/orbis/orbisdb2.db"
touch -d '2001-01-01' "$tmp/kept/orbis/orbisdb2.dbd" "$tmp/kept/orbis/orbisdb2.db"
start "$tmp/kept" "$tmp/kept.log"
[ "$(cat "$tmp/kept/orbis/orbisdb2.db")" = 'earlier data with my cities' ] || fail "the user's data file was overwritten"
[ "$(cat "$tmp/kept/orbis/orbisdb2.dbd")" = 'earlier dictionary' ] || fail "the user's dictionary was overwritten"
grep -q 'earlier data with my cities' "$tmp/kept.log" || fail "the program did not start on the user's database"

# Half a database: nothing is copied, the user is told, and the program reports the rest itself.
mkdir -p "$tmp/half/orbis"
printf 'earlier dictionary' >"$tmp/half/orbis/orbisdb2.dbd"
start "$tmp/half" "$tmp/half.log"
[ ! -e "$tmp/half/orbis/orbisdb2.db" ] || fail "the missing data file was made up from the first database"
grep -q 'only one of orbisdb2.dbd and orbisdb2.db' "$tmp/half.log.err" || fail "no word about the half database"
