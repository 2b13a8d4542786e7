#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the code keeps to its floors, as README's layout section lists them.

Reads the floors (the numbered list of README's "## Layout" section, each item naming its folders in
backquotes, ground floor first) and the sideways edges (its items "`a/` → `b/`"). Then reads every
#include of the floors' C++ files and every target_link_libraries of the tree's CMakeLists.txt, and
fails when
  - a folder includes one on a floor above its own,
  - a folder includes another one of its own floor that is not a listed sideways edge (the two
    programs, dbclient/ and dbserver/, share a floor and so never include each other), or
  - the links among the tree's own targets hold a cycle.
  layers.py [ROOT]
"""
import pathlib
import re
import sys

SKIP_DIRS = {".git", "node_modules", "corpus"}
SOURCE_SUFFIXES = {".cpp", ".h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FOLDER = re.compile(r"`([A-Za-z0-9_./-]+/)`")
SIDEWAYS = re.compile(r"`([A-Za-z0-9_./-]+/)`\s*→\s*`([A-Za-z0-9_./-]+/)`")
FLOOR_ITEM = re.compile(r"^(\d+)\.\s")
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
TARGET = re.compile(r"add_(?:library|executable)\s*\(\s*([A-Za-z0-9_.+-]+)")
LINK_WORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


def layout_section(readme: str):
    lines = readme.splitlines()
    try:
        start = lines.index("## Layout")
    except ValueError:
        return []
    section = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        section.append(line)
    return section


def read_layout(readme: str):
    """The floor of every folder (0 = ground) and the allowed sideways edges (from, to)."""
    floors = {}
    sideways = set()
    for line in layout_section(readme):
        if FLOOR_ITEM.match(line):
            # The folders are named before the item's dash; what follows may name others.
            head = line.split(" — ")[0]
            number = int(FLOOR_ITEM.match(line).group(1))
            for folder in FOLDER.findall(head):
                floors[folder] = number
        for a, b in SIDEWAYS.findall(line):
            sideways.add((a, b))
    return floors, sideways


def walk(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        # Build trees lie at the top (build/, build-*/); none of their files is the tree's own.
        if rel.parts[0].startswith("build") and len(rel.parts) > 1 or SKIP_DIRS & set(rel.parts[:-1]):
            continue
        if path.is_file():
            yield rel


def folder_of(path: str, floors):
    """The longest floor folder that holds the path, None when no floor does."""
    best = None
    for folder in floors:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def include_faults(root: pathlib.Path, floors, sideways):
    faults = []
    for rel in walk(root):
        if rel.suffix not in SOURCE_SUFFIXES:
            continue
        src = folder_of(rel.as_posix(), floors)
        if src is None:
            continue
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            inc = folder_of(match.group(1), floors)
            if inc is None or inc == src:
                continue
            line = text.count("\n", 0, match.start()) + 1
            where = f"{rel.as_posix()}:{line}: includes {match.group(1)}"
            if floors[inc] > floors[src]:
                faults.append(f"{where}: {inc} stands above {src}")
            elif floors[inc] == floors[src] and (src, inc) not in sideways:
                faults.append(f"{where}: {inc} stands beside {src} and is no listed sideways edge")
    return faults


def strip_comments(text: str) -> str:
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def link_graph(root: pathlib.Path):
    targets = set()
    edges = {}
    for rel in walk(root):
        if rel.name != "CMakeLists.txt":
            continue
        text = strip_comments((root / rel).read_text(encoding="utf-8", errors="replace"))
        targets.update(TARGET.findall(text))
        for match in LINK.finditer(text):
            words = match.group(1).split()
            if not words:
                continue
            deps = [w for w in words[1:] if w not in LINK_WORDS and "$" not in w and "::" not in w]
            edges.setdefault(words[0], set()).update(deps)
    return {t: {d for d in edges.get(t, ()) if d in targets} for t in targets}


def link_cycles(graph):
    """Every cycle found by a depth-first walk, each as the targets along it."""
    cycles = []
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for dep in sorted(graph.get(node, ())):
            if state.get(dep) == "open":
                cycles.append(stack[stack.index(dep):] + [dep])
            elif dep not in state:
                visit(dep)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return cycles


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else ".").resolve()
    readme = root / "README.md"
    floors, sideways = read_layout(readme.read_text(encoding="utf-8") if readme.exists() else "")
    if not floors:
        print(f"{readme}: no floors in a '## Layout' section", file=sys.stderr)
        return 1
    faults = include_faults(root, floors, sideways)
    for cycle in link_cycles(link_graph(root)):
        faults.append("links hold a cycle: " + " -> ".join(cycle))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} faults against the floors of README's layout", file=sys.stderr)
        return 1
    print(f"{len(floors)} folders on their floors, {len(sideways)} sideways edges, no link cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
