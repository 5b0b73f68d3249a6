#!/usr/bin/env bash
# Resident memory of a long headless run: the autopilot plays 1000 matches in a row from a fresh
# save, and the game's resident set is read after the 100th and after the 1000th result line.
# Whatever a match leaves behind shows as the difference.
#
#   bench/match_memory.sh [GAME[:ASSETS_DIR] ...]     (default: build/app/grapplore)
#
# Several games (another build's, with its own assets) are measured one after the other in the
# same run, so their figures sit side by side. Pin it to cores of its own, e.g.
#   taskset -c 4,5 bench/match_memory.sh build/app/grapplore /tmp/old/grapplore:/tmp/old/assets
set -euo pipefail

games=("$@")
((${#games[@]} > 0)) || games=(build/app/grapplore)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "${games[@]}" << 'EOF'
import os, signal, subprocess, sys

work, games = sys.argv[1], sys.argv[2:]
MARKS = (100, 1000)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


rows = []
for n, build in enumerate(games):
    game, _, assets = build.partition(":")
    data = os.path.join(work, f"data{n}")
    os.makedirs(data)
    cmd = [game, "--headless", "--autoplay", "--level", "1", "--matches", str(MARKS[-1]),
           "--data-dir", data]
    if assets:
        cmd += ["--assets-dir", assets]
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen, taken = 0, {}
    for line in p.stdout:
        if not line.startswith("result:"):
            continue
        seen += 1
        if seen in MARKS:
            # Held still while it is read: the last match's line comes just before the game
            # quits and lets its memory go.
            os.kill(p.pid, signal.SIGSTOP)
            taken[seen] = rss_kb(p.pid)
            os.kill(p.pid, signal.SIGCONT)
    p.wait()
    if len(taken) != len(MARKS):
        sys.exit(f"match_memory: {game} played {seen} matches, not {MARKS[-1]} (status {p.returncode})")
    rows.append((game, taken[MARKS[0]] / 1024, taken[MARKS[1]] / 1024))

print(f"{'game':<40} {'RSS after 100':>14} {'after 1000':>11} {'growth':>8}")
for game, a, b in rows:
    print(f"{game:<40} {a:>11.1f} MB {b:>8.1f} MB {b - a:>+6.2f} MB")
EOF
