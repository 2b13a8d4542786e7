#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a script of the real desktop (suite.py, install_test.py) inside a session bus of its own, from
# which the accessibility bus is started. Usage: run.sh SCRIPT ARGS... Exits 77 (skipped) when a tool of
# the real desktop is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xprop xwininfo import sqlite3 dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# Debian's own Python, which has the Atspi bindings (another python3 may come first on PATH).
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "skipped: python3-gi or gir1.2-atspi-2.0 is not installed"; exit 77; }
script=$1
shift
# A runtime directory of its own, given to the session bus and so to the accessibility bus it starts:
# the accessibility bus's socket lies there, and another desktop's (a parallel test's, another user
# session's) must not be taken for it.
XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orbis-e2e-runtime.XXXXXX")
export XDG_RUNTIME_DIR
dbus-run-session -- "$python" "$here/$script" "$@"
code=$?
rm -rf "$XDG_RUNTIME_DIR"
exit $code
