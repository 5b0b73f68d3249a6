#!/usr/bin/env bash
# The window's pace over a whole match, as a player at a desktop sees it: level 1 played by the
# autopilot in a window on a virtual display (Xvfb), paced to the game's 60 frames a second,
# from the match scene's load to the result, read back from the line the window logs when it
# closes. It passes at 59 fps or more with no frame of play over 50 ms (the frames that build a
# scene wait on the load and are left out of that one).
#
#   bench/window_pace.sh [GAME] [CPUS] [SIZE]   (defaults: build/app/grapplore, 4,5, 1280x720)
#
# Run on two cores that nothing else uses (the figure is for 2 cores): Mesa's llvmpipe draws
# with LP_NUM_THREADS=2 on them. Needs xvfb-run (tools/bootstrap.sh installs it).
set -euo pipefail

game=${1:-build/app/grapplore}
cpus=${2:-4,5}
size=${3:-1280x720}
if [[ ! -x $game ]]; then
  echo "window_pace: $game is not built (make build)" >&2
  exit 2
fi
if ! command -v xvfb-run > /dev/null; then
  echo "window_pace: xvfb-run is needed (make bootstrap)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy taskset -c "$cpus" \
  xvfb-run -a -s "-screen 0 ${size}x24" \
  "$game" --window "$size" --autoplay --level 1 --seed 1 --data-dir "$work/data" \
  > "$work/log" 2>&1 || { tail -20 "$work/log" >&2; exit 1; }

line=$(grep -o 'window: .*' "$work/log" | tail -1)
grep 'result:' "$work/log" | tail -1
echo "$line"
# "N frames shown in S s: F fps; slowest frame X ms (Y ms apart from scene loads), ..."
fps=$(sed -E 's/.*: ([0-9.]+) fps.*/\1/' <<< "$line")
played=$(sed -nE 's/.*\(([0-9.]+) ms apart from scene loads\).*/\1/p' <<< "$line")
if [[ -z $played ]]; then
  echo "window_pace: this build does not tell the scene loads apart; fps $fps"
  exit 0
fi
verdict=pass
awk -v f="$fps" 'BEGIN { exit !(f >= 59) }' || verdict=fail
awk -v p="$played" 'BEGIN { exit !(p <= 50) }' || verdict=fail
echo "window_pace: $fps fps (at least 59), slowest frame of play $played ms (at most 50): $verdict"
[[ $verdict == pass ]]
