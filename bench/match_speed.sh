#!/usr/bin/env bash
# How many times real time a whole match plays headless: `grapplore --headless --autoplay
# --level 1` (the services live, as `make run` plays it) from a fresh data directory, its game
# time against the wall time the process took, pinned to one core. With several builds the runs
# take turns, so a busy machine weighs on each alike.
#
#   bench/match_speed.sh [-c CORE] [-n RUNS] [GAME...]     (defaults: core 2, 10 runs,
#                                                           build/app/grapplore)
#
# Prints each build's median and best over the runs. For instruction counts, which a busy
# machine does not move, run the same command under `valgrind --tool=callgrind`.
set -euo pipefail

core=2 runs=10
while getopts "c:n:" opt; do
  case $opt in
    c) core=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
games=("$@")
((${#games[@]})) || games=(build/app/grapplore)
for game in "${games[@]}"; do
  if [[ ! -x $game ]]; then
    echo "match_speed: $game is not built (make build)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < runs; ++i)); do
  for g in "${!games[@]}"; do
    rm -rf "$work/data"
    start=$(date +%s.%N)
    taskset -c "$core" "${games[$g]}" --headless --autoplay --level 1 --data-dir "$work/data" \
      > "$work/out" 2>&1
    end=$(date +%s.%N)
    # The last line: "[ 194.12] the game quit after 12038 frames".
    game_seconds=$(sed -n 's/^\[ *\([0-9.]*\)\] the game quit after .*/\1/p' "$work/out" | tail -1)
    echo "$g $game_seconds $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" >> "$work/times"
  done
done
for g in "${!games[@]}"; do
  mapfile -t ratios < <(awk -v g="$g" '$1 == g { printf "%.1f\n", $2 / $3 }' "$work/times" | sort -n)
  game_seconds=$(awk -v g="$g" '$1 == g { s = $2 } END { print s }' "$work/times")
  n=${#ratios[@]}
  median=$(awk -v a="${ratios[$(((n - 1) / 2))]}" -v b="${ratios[$((n / 2))]}" \
    'BEGIN { printf "%.0f", (a + b) / 2 }')
  printf '%s: %s s of game time, %s times real time (median of %d), best %.0f\n' \
    "${games[$g]}" "$game_seconds" "$median" "$n" "${ratios[$((n - 1))]}"
done
