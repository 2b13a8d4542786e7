#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The floor check on small trees of its own: a tree that keeps its floors passes, and each kind of
fault (an include that goes up, one that goes sideways without being listed, the two programs
including each other, a cycle of links) fails with its message.
  layers_test.py
"""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("layers.py")

README = """# A tree

## Layout

1. `base/` — the ground floor.
2. `client/`, `server/` — the two programs.
3. `app/` — on both.
4. `left/`, `right/` — modules.

Sideways: `left/` → `right/` (left opens right's window).

## Next section

5. `after/` — not a floor: outside the layout section.
"""

GOOD = {
    "base/Base.h": "#pragma once\n",
    "client/Client.cpp": '#include "base/Base.h"\n#include "client/Client.h"\n#include <vector>\n',
    "client/Client.h": '#include "base/Base.h"\n',
    "server/Server.cpp": '#include "base/Base.h"\n',
    "app/App.h": '#include "client/Client.h"\n',
    "left/Left.cpp": '#include "app/App.h"\n#include "right/Right.h"\n',
    "right/Right.h": '#include "app/App.h"\n',
    "after/After.cpp": '#include "left/Left.h"\n',
    "tests/Test.cpp": '#include "left/Left.h"\n#include "base/Base.h"\n',
    "build/gen/Gen.cpp": '#include "left/Left.h"\n',
    "CMakeLists.txt": "add_library(base STATIC base/Base.cpp)\nadd_library(app STATIC app/App.cpp)\n"
                      "add_library(left STATIC left/Left.cpp)\nadd_library(right STATIC right/Right.cpp)\n"
                      "target_link_libraries(app PUBLIC base Qt6::Widgets)\n"
                      "target_link_libraries(left\n  PUBLIC app\n  right)\n"
                      "# target_link_libraries(base PUBLIC left)\n"
                      "target_link_libraries(right PRIVATE app $<TARGET_OBJECTS:base>)\n",
}

# Each fault: the files it changes and a piece of the message it must give.
FAULTS = [
    ("an include of a floor above", {"base/Low.cpp": '#include "app/App.h"\n'}, "app/ stands above base/"),
    ("an unlisted sideways include", {"right/Back.cpp": '#include "left/Left.h"\n'},
     "left/ stands beside right/"),
    ("the server including the client", {"server/Peer.cpp": '#include "client/Client.h"\n'},
     "client/ stands beside server/"),
    ("a cycle of links", {"more/CMakeLists.txt": "target_link_libraries(base PRIVATE left)\n"},
     "links hold a cycle: app -> base -> left -> app"),
]


def plant(root: pathlib.Path, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp) / "good"
        plant(root, {"README.md": README, **GOOD})
        result = run(root)
        if result.returncode != 0:
            print(f"FAILED: a tree that keeps its floors: {result.stderr}")
            failures += 1
        for what, files, message in FAULTS:
            root = pathlib.Path(tmp) / what.replace(" ", "-")
            plant(root, {"README.md": README, **GOOD, **files})
            result = run(root)
            if result.returncode == 0 or message not in result.stderr:
                print(f"FAILED: {what}: exit {result.returncode}, {result.stderr.strip()!r}")
                failures += 1
    passed = 1 + len(FAULTS) - failures
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
