#!/usr/bin/env python3
"""Checks every `#include "..."` of the source folders against tools/include_edges.txt.

An include from one folder into another is allowed only along an edge the file lists, so a new
direction is a decision someone writes down rather than a line that slips in with a change.
A folder is a top-level folder (app, match, ...), one platform facility (platform/engine, ...),
tests/platform, or one folder under tests/ (tests/support, tests/match, ...). Includes within one
folder are always allowed. An edge's target may end in "/*" (`tests/match -> platform/*`): every
folder under it, for the places that may use any of them.

It also fails on an include that names no file (relative to the including file or to the
repository root), on an edge listed without its reason, and on an edge no include uses any more,
so the file stays a true picture of today's directions.

A hub is a header much of the game reaches into; its door is the one header that carries its
shared state. `hub H door D` says so, and then outside H's folder only the files and folders
listed as `H <- who` may include H itself; everyone else includes D.

    python3 tools/check_includes.py [--root DIR] [--edges FILE]
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
EDGE = re.compile(r"^(\S+)\s*->\s*(\S+)\s*(?:#\s*(.*))?$")
HUB = re.compile(r"^hub\s+(\S+)\s+door\s+(\S+)\s*(?:#\s*(.*))?$")
HUB_USER = re.compile(r"^(\S+)\s*<-\s*(\S+)\s*(?:#\s*(.*))?$")


def folder_of(path):
    """The folder a repository-relative path belongs to, for the edges."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "platform":
        return "platform/" + parts[1]
    if len(parts) > 2 and parts[0] == "tests":
        return "tests/" + parts[1]
    return parts[0]


class Rules:
    """What tools/include_edges.txt allows, with the line each rule stands on."""

    def __init__(self):
        self.edges = {}  # (from folder, to folder or "prefix/*") -> line
        self.hubs = {}  # hub header -> (its door header, line)
        self.hub_users = {}  # (hub header, folder, "prefix/*" or file) -> line


def why_of(text):
    return (text or "").strip()


def read_rules(edges_path, shown):
    """The rules of the edges file, and the faults of the file itself."""
    rules, faults = Rules(), []
    with open(edges_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            where = f"{shown}:{number}"
            hub, user, edge = HUB.match(text), HUB_USER.match(text), EDGE.match(text)
            if hub:
                header, door, why = hub.group(1), hub.group(2), why_of(hub.group(3))
                if not why:
                    faults.append(f"{where}: the hub {header} says no reason; add '# why'")
                if header in rules.hubs:
                    faults.append(f"{where}: the hub {header} is declared twice")
                    continue
                rules.hubs[header] = (door, number)
            elif user:
                header, who, why = user.group(1), user.group(2), why_of(user.group(3))
                if not why:
                    faults.append(f"{where}: '{header} <- {who}' says no reason; add '# why'")
                if (header, who) in rules.hub_users:
                    faults.append(f"{where}: '{header} <- {who}' is listed twice")
                    continue
                rules.hub_users[(header, who)] = number
            elif edge:
                source, target, why = edge.group(1), edge.group(2), why_of(edge.group(3))
                if not why:
                    faults.append(f"{where}: '{source} -> {target}' says no reason; add '# why'")
                if source == target:
                    faults.append(f"{where}: '{source} -> {target}' is one folder, always allowed")
                if (source, target) in rules.edges:
                    faults.append(f"{where}: '{source} -> {target}' is listed twice "
                                  f"(first on line {rules.edges[(source, target)]})")
                    continue
                rules.edges[(source, target)] = number
            else:
                faults.append(f"{where}: cannot read '{text}'; an edge is 'from -> to   # why', "
                              "a hub 'hub HEADER door HEADER   # why', a hub's user "
                              "'HEADER <- folder or file   # why'")
    for (header, who), number in rules.hub_users.items():
        if header not in rules.hubs:
            faults.append(f"{shown}:{number}: '{header} <- {who}': {header} is declared no hub")
    return rules, faults


def matches(who, path, folder):
    """Whether a hub user's entry (a file, a folder or "prefix/*") covers this including file."""
    if who.endswith("/*"):
        return folder.startswith(who[:-1])
    return who in (path, folder)


def hub_user(rules, hub, path, folder):
    """The entry that lets this file include the hub's own header, or None."""
    for (header, who) in rules.hub_users:
        if header == hub and matches(who, path, folder):
            return (header, who)
    return None


def allowing_edge(edges, source, target):
    """The listed edge that allows source -> target, or None."""
    if (source, target) in edges:
        return (source, target)
    parts = target.split("/")
    for n in range(len(parts) - 1, 0, -1):
        wide = "/".join(parts[:n]) + "/*"
        if (source, wide) in edges:
            return (source, wide)
    return None


def source_files(root):
    """Every source file of the repository; build trees (CMake's own probes) and hidden folders
    left out, wherever they sit."""
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = sorted(d for d in subdirs if not d.startswith(".") and not os.path.exists(
            os.path.join(directory, d, "CMakeCache.txt")))
        if directory == root:
            continue  # files at the top belong to no folder
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def resolve(root, including, name):
    """The repository-relative path an include names, as the compiler finds it, or None."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, name)):
        return os.path.normpath(name).replace(os.sep, "/")
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository")
    parser.add_argument("--edges", help="the edges file (default: tools/include_edges.txt)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    edges_path = args.edges or os.path.join(root, "tools", "include_edges.txt")
    shown_edges = os.path.relpath(edges_path, root)

    rules, faults = read_rules(edges_path, shown_edges)
    for hub, (door, number) in rules.hubs.items():
        for header in (hub, door):
            if not os.path.isfile(os.path.join(root, header)):
                faults.append(f"{shown_edges}:{number}: the hub's {header} is no file")
    used = set()
    files = 0
    for path in source_files(root):
        files += 1
        source = folder_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1)
                target_path = resolve(root, path, name)
                if target_path is None:
                    faults.append(f'{path}:{number}: #include "{name}" names no file in the '
                                  "repository (paths are from the repository root)")
                    continue
                target = folder_of(target_path)
                if source == target:
                    continue
                edge = allowing_edge(rules.edges, source, target)
                if edge:
                    used.add(edge)
                else:
                    faults.append(
                        f'{path}:{number}: #include "{name}": {source} may not include {target}.\n'
                        f"    If this direction is right, allow it with a line in {shown_edges}:\n"
                        f"        {source} -> {target}   # why {source} needs {target}\n"
                        "    If not, move the code to the folder it belongs in, or reach it "
                        "through a folder that may.")
                if target_path in rules.hubs:
                    user = hub_user(rules, target_path, path, source)
                    if user:
                        used.add(user)
                        continue
                    door = rules.hubs[target_path][0]
                    faults.append(
                        f'{path}:{number}: #include "{name}": outside {target}/ the hub '
                        f"{target_path} is reached through its door {door}.\n"
                        f"    Include {door} if the shared state is all this file needs. If it "
                        f"needs more, allow it with a line in {shown_edges}:\n"
                        f"        {target_path} <- {path}   # why it needs more than {door}")
    for (source, target), number in sorted(rules.edges.items(), key=lambda e: e[1]):
        if (source, target) not in used:
            faults.append(f"{shown_edges}:{number}: '{source} -> {target}' is used by no include "
                          "any more; delete the line")
    for (header, who), number in sorted(rules.hub_users.items(), key=lambda e: e[1]):
        if (header, who) not in used and header in rules.hubs:
            faults.append(f"{shown_edges}:{number}: '{header} <- {who}' is used by no include "
                          "any more; delete the line")

    if faults:
        for fault in faults:
            print(fault, file=sys.stderr)
        print(f"check_includes: {len(faults)} fault(s) in {files} files", file=sys.stderr)
        return 1
    print(f"check_includes: {files} files, {len(rules.edges)} allowed edges, "
          f"{len(rules.hubs)} hubs, all includes allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
