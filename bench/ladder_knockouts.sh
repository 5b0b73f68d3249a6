#!/usr/bin/env bash
# Every ladder level played through by the autopilot on a few seeds, headless: whether each match
# ends by knock-out and within how much game time, and how often the defend window, the furniture
# and the tag-ins came up on the way.
#
#   bench/ladder_knockouts.sh [BUILD_DIR] [SEEDS...]     (defaults: build, seeds 21 22 23 24)
#
# Prints one line per seed and level, then a summary with how many matches saw each (tag-ins
# counted over the tag-team levels); exits with 1 when a match ended without a knock-out or took
# longer than LIMIT game seconds (300 unless set in the environment).
set -euo pipefail

build=${1:-build}
shift || true
seeds=("$@")
((${#seeds[@]})) || seeds=(21 22 23 24)
limit=${LIMIT:-300}
game="$build/app/grapplore"
if [[ ! -x $game ]]; then
  echo "ladder_knockouts: $game is not built (make build)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 defends=0 furniture=0 tagins=0 slowest=0 wins=0
withDefend=0 withFurniture=0 withTagIn=0 tagTeams=0
for seed in "${seeds[@]}"; do
  for level in $(seq 1 25); do
    log="$work/run.log"
    rm -rf "$work/data"
    mkdir -p "$work/data"
    "$game" --headless --autoplay --level "$level" --seed "$seed" --skip-entrance 1 \
      --data-dir "$work/data" > "$log" 2> "$work/err.log" || true
    result=$(grep -m1 '^result: ' "$log" || echo "result: none")
    seconds=$(sed -n 's/^result: winner [^,]*, level [0-9]*, \([0-9.]*\) s,.*/\1/p' <<< "$result")
    d=$(grep -c 'Defend window: target' "$log" || true)
    f=$(grep -c 'picks up the furniture' "$log" || true)
    t=$(grep -c 'calls the partner in' "$log" || true)
    defends=$((defends + d)) furniture=$((furniture + f)) tagins=$((tagins + t))
    ((d > 0)) && withDefend=$((withDefend + 1))
    ((f > 0)) && withFurniture=$((withFurniture + 1))
    # The tag-team levels: 6 to 10, 17, 20 and 23.
    if ((level >= 6 && level <= 10)) || ((level == 17 || level == 20 || level == 23)); then
      tagTeams=$((tagTeams + 1))
      ((t > 0)) && withTagIn=$((withTagIn + 1))
    fi
    [[ $result == "result: winner Player,"* ]] && wins=$((wins + 1))
    verdict=ok
    if [[ -z $seconds || $result == *"no knock-out"* ]]; then
      verdict="NO KNOCK-OUT"
      failed=1
    elif (($(awk -v s="$seconds" -v l="$limit" 'BEGIN { print (s > l) }'))); then
      verdict="SLOW"
      failed=1
    fi
    if [[ -n $seconds ]] && (($(awk -v s="$seconds" -v m="$slowest" 'BEGIN { print (s > m) }'))); then
      slowest=$seconds
    fi
    printf 'seed %3s level %2s  %-8s s  defend windows %d  furniture %d  tag-ins %d  %s\n' \
      "$seed" "$level" "${seconds:--}" "$d" "$f" "$t" "$verdict"
  done
done
matches=$((${#seeds[@]} * 25))
printf 'matches %d (%d won), slowest %s s (limit %s), defend windows %d, furniture attacks %d, tag-ins %d\n' \
  "$matches" "$wins" "$slowest" "$limit" "$defends" "$furniture" "$tagins"
printf 'matches with a defend window %d of %d, with furniture %d of %d, tag-team matches with a tag-in %d of %d\n' \
  "$withDefend" "$matches" "$withFurniture" "$matches" "$withTagIn" "$tagTeams"
exit "$failed"
