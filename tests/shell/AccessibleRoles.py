#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what the accessibility bus says of the running copies of a program, one line per object of
interest: each top-level window, each canvas, each label that names another as its label, and each
menu item, as role|name|states|label. Usage: AccessibleRoles.py PROGRAM-NAME [SECONDS]. Exits 2
when the program does not appear on the bus in time."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_applications(name, seconds):
    end = time.time() + seconds
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
        apps = [app for app in apps if app is not None and app.get_name() == name]
        if apps:
            return apps
        time.sleep(0.2)
    return []


def label_of(node):
    for relation in node.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY and relation.get_n_targets() > 0:
            return relation.get_target(0).get_name()
    return ""


def line(node):
    states = node.get_state_set()
    names = sorted(Atspi.StateType(s).value_nick for s in states.get_states())
    return "%s|%s|%s|%s" % (node.get_role_name(), node.get_name(), ",".join(names), label_of(node))


def walk(node, depth, out):
    role = node.get_role_name()
    if depth == 1 or role in ("canvas", "menu item", "check menu item") or (role == "label" and label_of(node)):
        out.append(line(node))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    apps = find_applications(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 15)
    if not apps:
        print("no application %s on the bus" % sys.argv[1])
        return 2
    out = []
    for app in apps:
        walk(app, 0, out)
    print("\n".join(out))
    return 0


sys.exit(main())
