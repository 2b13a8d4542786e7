#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a built tree, a configure followed by a build (what a changed CMakeLists.txt leads to), and then
# scripts/build, compile, link and generate nothing, and leave every program and library as it was.
#
# Usage: SecondBuild.sh ROOT BUILD
set -uo pipefail
root=$1
build=$2
fail() { echo "FAILED: $*"; exit 1; }

stamps() { find "$build/bin" "$build" -maxdepth 3 \( -name '*.a' -o -path "$build/bin/*" \) -type f -printf '%p %T@\n' | sort; }
busy() { grep -E '(Building|Linking|Generating|Automatic MOC|Running rcc)' "$1"; }

# Whatever an earlier change left to build is built first: the test is about a build with nothing
# changed.
cmake --build "$build" -j 4 >/dev/null 2>&1 || fail "the tree does not build"
before=$(stamps)

cmake -S "$root" -B "$build" >"$build/second-configure.log" 2>&1 || fail "configure failed"
cmake --build "$build" -j 4 >"$build/second-build.log" 2>&1 || fail "the second build failed"
if busy "$build/second-build.log"; then fail "a build after configuring again did the work above"; fi

ORBIS_BUILD_DIR=$build ORBIS_BUILD_JOBS=4 "$root/scripts/build" >"$build/second-script.log" 2>&1 || fail "scripts/build failed"
if busy "$build/second-script.log"; then fail "scripts/build on a built tree did the work above"; fi

after=$(stamps)
[ "$before" = "$after" ] || fail "programs or libraries changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "passed"
