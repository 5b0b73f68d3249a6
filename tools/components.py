#!/usr/bin/env python3
"""Writes or checks docs/components.md: every component class, its files, the scenes that place it.

The scenes' side comes from the real builds: the program tests/support/scene_components.cpp
builds every scene of the catalogue and prints one "<scene>\\t<type>" line per component type
its builder places, on objects active or not. The classes come from the sources: each
`GP_COMPONENT(Name)` of the game's folders and of platform/, also through a macro that declares
component classes. A class that no scene places needs its line in tools/component_reasons.txt
saying why.

    python3 tools/components.py --program PATH [--write | --check]
    python3 tools/components.py --placed FILE [--write | --check]   (a saved listing)

--check (the default) fails when the committed document differs from a fresh one (the fix is
`make components`), when a class placed by no scene has no reason, when a reason names a class
that a scene now places or that does not exist, and when a scene places a type no source declares.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys

GAME_FOLDERS = ("match", "moves", "progress", "services")
PLATFORM = "platform"
SOURCE_SUFFIXES = (".h", ".cpp")
DOC = "docs/components.md"
REASONS = "tools/component_reasons.txt"
FIX = "make components"

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(([^)]*)\)(.*)$", re.M)
DECLARE = re.compile(r"\bGP_COMPONENT\(\s*(\w+)\s*\)")
REASON = re.compile(r"^(\w+)\s*#\s*(.*)$")


def source_files(root, folder):
    out = []
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                out.append(os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/"))
    return out


def code_of(text):
    """The text without comments, backslash-continued lines joined."""
    return COMMENT.sub(" ", text).replace("\\\n", " ")


def declared_classes(root, files):
    """{class: declaring file} for every component class declared in `files`."""
    texts = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8") as f:
            texts[path] = code_of(f.read())
    # A macro whose body declares a component with one of its parameters declares one class
    # for each use.
    makers = {}
    for text in texts.values():
        for m in DEFINE.finditer(text):
            params = [p.strip() for p in m.group(2).split(",")]
            for d in DECLARE.finditer(m.group(3)):
                if d.group(1) in params:
                    makers[m.group(1)] = params.index(d.group(1))
    found = {}
    for path, text in texts.items():
        body = DEFINE.sub(" ", text)
        names = [m.group(1) for m in DECLARE.finditer(body)]
        for macro, index in makers.items():
            for m in re.finditer(r"\b%s\(([^)]*)\)" % re.escape(macro), body):
                args = [a.strip() for a in m.group(1).split(",")]
                if index < len(args) and re.fullmatch(r"\w+", args[index]):
                    names.append(args[index])
        for name in names:
            found.setdefault(name, path)
    return found, texts


def files_of(name, header, texts):
    """The declaring header and the .cpp files that define the class's members."""
    # A definition starts its line (a call sits inside a body, indented).
    member = re.compile(r"^(?:[\w:<>,*&][\w:<>,*& ]*[ *&])?%s::~?\w+\s*\(" % re.escape(name), re.M)
    stem = os.path.splitext(header)[0] + ".cpp"
    cpps = [p for p, t in texts.items() if p.endswith(".cpp") and (member.search(t) or p == stem)]
    return [header] + sorted(set(cpps) - {header})


def read_placed(lines, order_out):
    placed = {}
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\n")
        if not line:
            continue
        scene, sep, kind = line.partition("\t")
        if not sep or not kind:
            raise SystemExit(f"scene listing line {number}: cannot read '{line}'")
        if scene not in order_out:
            order_out.append(scene)
        placed.setdefault(kind, []).append(scene)
    return placed


def read_reasons(path):
    reasons, faults = {}, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            m = REASON.match(text)
            where = f"{os.path.basename(path)}:{number}"
            if not m or not m.group(2).strip():
                faults.append(f"{where}: cannot read '{text}'; a line is 'Class   # why'")
                continue
            if m.group(1) in reasons:
                faults.append(f"{where}: {m.group(1)} is listed twice")
            reasons[m.group(1)] = m.group(2).strip()
    return reasons, faults


def cell(text):
    return text.replace("|", "\\|")


def placed_table(rows, classes, placed):
    out = ["| Component | Files | Placed by |", "|---|---|---|"]
    for name in rows:
        files = ", ".join(f"`{p}`" for p in classes[name])
        scenes = ", ".join(f'"{s}"' for s in placed[name])
        out.append(f"| `{name}` | {files} | {scenes} |")
    return out


def nowhere_table(rows, classes, reasons):
    out = ["| Component | Files | Why no scene places it |", "|---|---|---|"]
    for name in rows:
        files = ", ".join(f"`{p}`" for p in classes[name])
        why = cell(reasons.get(name, "(no reason written)"))
        out.append(f"| `{name}` | {files} | {why} |")
    return out


def render(game, platform, placed, scenes, reasons):
    every = {**platform, **game}
    lines = [
        "# Components",
        "",
        "Generated by `make components` from the scenes as they are built (every scene of",
        "`scenes/scenes.h`, objects active or not) and from the component classes of the sources;",
        "the reasons for a class no scene places are kept by hand in `tools/component_reasons.txt`.",
        "Do not edit this file: `make test` fails when it is stale.",
        "",
    ]
    for title, group in (("The game's components", game),
                         ("The platform's components", platform)):
        names = sorted(group, key=str.lower)
        nowhere = [n for n in names if n not in placed]
        lines += [f"## {title}", "",
                  f"{len(names)} {'class' if len(names) == 1 else 'classes'}, "
                  f"{len(names) - len(nowhere)} placed by a scene, "
                  f"{len(nowhere)} by none.", ""]
        lines += ["### Placed by a scene", ""]
        lines += placed_table([n for n in names if n in placed], group, placed)
        lines += ["", "### Placed by no scene", ""]
        lines += nowhere_table(nowhere, group, reasons) if nowhere else ["None."]
        lines.append("")
    lines += ["## By scene", ""]
    for scene in scenes:
        kinds = sorted((k for k, s in placed.items() if scene in s and k in every), key=str.lower)
        lines.append(f'- "{scene}" ({len(kinds)}): ' + ", ".join(f"`{k}`" for k in kinds))
    lines.append("")
    return "\n".join(lines)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--program", help="the scene_components program to run")
    source.add_argument("--placed", help="a saved listing of the program")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    root = args.root

    if args.program:
        run = subprocess.run([args.program], capture_output=True, text=True)
        if run.returncode != 0:
            sys.stderr.write(run.stderr)
            print(f"{args.program} failed (exit {run.returncode})", file=sys.stderr)
            return 1
        listing = run.stdout.splitlines()
    else:
        with open(args.placed, encoding="utf-8") as f:
            listing = f.read().splitlines()
    scenes = []
    placed = read_placed(listing, scenes)

    game_files = [p for folder in GAME_FOLDERS for p in source_files(root, folder)]
    platform_files = source_files(root, PLATFORM)
    game_decl, game_texts = declared_classes(root, game_files)
    platform_decl, platform_texts = declared_classes(root, platform_files)
    game = {n: files_of(n, h, game_texts) for n, h in game_decl.items()}
    platform = {n: files_of(n, h, platform_texts) for n, h in platform_decl.items()}

    reasons, faults = read_reasons(os.path.join(root, REASONS))
    for name in sorted(set(game) & set(platform)):
        faults.append(f"{name} is declared both in {game[name][0]} and in {platform[name][0]}: "
                      "a scene's type name cannot tell them apart")
    every = {**platform, **game}
    for name in sorted(set(placed) - set(every)):
        faults.append(f"scene {', '.join(placed[name])} places '{name}', which no GP_COMPONENT "
                      f"of {', '.join(GAME_FOLDERS + (PLATFORM,))} declares")
    for name in sorted(n for n in every if n not in placed and n not in reasons):
        faults.append(f"{name} ({every[name][0]}) is placed by no scene and has no reason: place "
                      f"it in a scene, or add '{name}   # why' to {REASONS}")
    for name in sorted(n for n in reasons if n in placed):
        faults.append(f"{REASONS}: {name} is placed by {', '.join(placed[name])} now; remove "
                      "its reason")
    for name in sorted(n for n in reasons if n not in every):
        faults.append(f"{REASONS}: {name} is no component class of the sources; remove its line")

    text = render(game, platform, placed, scenes, reasons)
    doc = os.path.join(root, DOC)
    if args.write:
        os.makedirs(os.path.dirname(doc), exist_ok=True)
        with open(doc, "w", encoding="utf-8") as f:
            f.write(text)
        print(f"wrote {DOC}")
    else:
        try:
            with open(doc, encoding="utf-8") as f:
                committed = f.read()
        except FileNotFoundError:
            committed = ""
        if committed != text:
            diff = list(difflib.unified_diff(committed.splitlines(), text.splitlines(),
                                             DOC + " (committed)", DOC + " (the scenes now)",
                                             lineterm="", n=0))
            print("\n".join(diff[:40]), file=sys.stderr)
            faults.append(f"{DOC} is stale: run `{FIX}` and commit it")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
