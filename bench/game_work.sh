#!/usr/bin/env bash
# The game's own work in a frame, headless and in a window, counted in instructions.
#
# A headless mid-fight frame takes some 15 microseconds; in a window, the same frame runs right
# after Mesa has passed megabytes through the caches of the same cores, so its time says more
# about the caches than about the work (bench_window's game_cpu_ms). Instructions do not
# depend on that: this plays the same frames of level 1 twice under valgrind's callgrind, once
# headless and once in an offscreen window, and counts what the engine's frame executed less
# what the render system's drawing executed.
#
#   bench/game_work.sh [BUILD_DIR] [FRAMES]     (defaults: build, 1200)
#
# Needs valgrind (not part of the build's packages: apt-get install valgrind). The window run
# draws at 320x180: the drawing is left out of the count, and a small picture keeps the run to
# a few minutes under valgrind.
set -euo pipefail

build=${1:-build}
frames=${2:-1200}
game="$build/app/grapplore"
if ! command -v valgrind > /dev/null || ! command -v callgrind_annotate > /dev/null; then
  echo "game_work: valgrind is needed (apt-get install valgrind)" >&2
  exit 2
fi
if [[ ! -x $game ]]; then
  echo "game_work: $game is not built (make build)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(--autoplay --level 1 --skip-entrance 1 --seed 1 --frames "$frames")

mkdir -p "$work/headless" "$work/window"
valgrind --tool=callgrind --callgrind-out-file="$work/headless.out" \
  "$game" --headless --data-dir "$work/headless" "${run[@]}" > "$work/headless.log" 2>&1 &
headless=$!
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
  valgrind --tool=callgrind --callgrind-out-file="$work/window.out" \
  "$game" --window 320x180 --data-dir "$work/window" "${run[@]}" > "$work/window.log" 2>&1 &
window=$!
failed=0
for name in headless window; do
  if ! wait "${!name}"; then
    echo "game_work: the $name run failed:" >&2
    tail -n 20 "$work/$name.log" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1
if ! grep -q "rendering with the opengl backend" "$work/window.log"; then
  echo "game_work: the window run drew nothing (no offscreen OpenGL 3.3?):" >&2
  tail -n 20 "$work/window.log" >&2
  exit 1
fi

python3 - "$work" "$frames" << 'EOF'
import re, subprocess, sys

work, frames = sys.argv[1], int(sys.argv[2])

def callees(name):
    """Inclusive instructions of Engine::Frame and of what it calls, summed over the run."""
    out = subprocess.run(["callgrind_annotate", "--tree=calling", "--inclusive=yes",
                          "--threshold=100", f"{work}/{name}.out"],
                         capture_output=True, text=True, check=True).stdout
    total, parts, inside = None, {}, False
    for line in out.splitlines():
        if re.search(r"\*\s+\S*:gp::Engine::Frame\(double\) \[", line):
            total = int(line.split()[0].replace(",", ""))
            inside = True
            continue
        if inside:
            m = re.match(r"\s*([\d,]+) \([^)]*\)\s+>\s+\S*?:(.*?) \(([\d,]+)x\)", line)
            if not m:
                break
            parts[m.group(2)] = int(m.group(1).replace(",", ""))
    if total is None:
        sys.exit(f"game_work: no engine frame in the {name} run's profile")
    return total, parts

def game(name):
    total, parts = callees(name)
    drawing = sum(v for k, v in parts.items() if k.startswith("gp::RenderSystem::Render"))
    return total - drawing, parts

head, head_parts = game("headless")
win, win_parts = game("window")
print(f"game work over {frames} frames, instructions (the engine's frame less its drawing):")
print(f"  headless   {head:>14,}  {head / frames:>10,.0f} a frame")
print(f"  window     {win:>14,}  {win / frames:>10,.0f} a frame")
print(f"  window / headless = {win / head:.4f}")
print("largest differences, by what the frame calls:")
names = sorted(set(head_parts) | set(win_parts),
               key=lambda k: -abs(win_parts.get(k, 0) - head_parts.get(k, 0)))
for k in [n for n in names if not n.startswith("gp::RenderSystem::Render")][:5]:
    a, b = head_parts.get(k, 0), win_parts.get(k, 0)
    print(f"  {b - a:>+12,}  {k[:70]}")
EOF
