#!/usr/bin/env bash
# Hostile input files against the built game: endless devices, huge sparse files, JSON nested a
# million deep, megabytes of text in a number's place. Each run's exit status and peak memory
# (max RSS from /usr/bin/time -v) is printed; a run above LIMIT_MB, or one a signal ended, fails
# the script. Every run is capped at CAP_MB of address space so a reader that does grow without
# bound (an older build) is stopped there rather than taking the machine's memory.
#
#   tools/hostile_inputs.sh [BINARY]    (default build/app/grapplore)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../build/app/grapplore}")
LIMIT_MB=${LIMIT_MB:-256}
CAP_MB=${CAP_MB:-2048}
if [[ ! -x /usr/bin/time ]]; then
  echo "hostile_inputs: /usr/bin/time is needed (apt-get install time)" >&2
  exit 2
fi
work=$(mktemp -d /tmp/grapplore-hostile-XXXXXX)
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT
cd "$work"

nested() {  # an object holding an array nested $1 deep
  python3 -c "import sys; d=int(sys.argv[1]); sys.stdout.write('{\"a\":' + '['*d + ']'*d + '}')" "$1"
}
nested 170000 >deep_settings.json                  # just under the 1 MiB a settings file may have
nested 5000000 >deep_huge.json                     # 10 MB of it
truncate -s 2G sparse.bin                          # reads as 2 GB of zeros
printf 'frames 1\nstore set-string name "%s"\n' "$(head -c 8000000 /dev/zero | tr '\0' x)" >long_line.txt
{
  printf 'grapplore input log 1\nbuild x\nseed 1\nframe-time 0.016666666666666666\n0 store-int '
  python3 -c "import sys; sys.stdout.write('['*1000000 + ']'*1000000)"
  printf '\n'
} >deep_args.log
mkdir -p assets && cp -r "$here/../assets/." assets/
python3 -c "import sys; d=1000000; sys.stdout.write('{\"name\":\"x\",\"states\":' + '['*d + ']'*d + '}')" \
  >assets/animation/zz_deep.json
mkdir -p textdata
printf 'store set-int Coin 1\n' >coin.txt
"$binary" --headless --data-dir textdata --script coin.txt >/dev/null 2>&1
python3 - <<'EOF'
import sqlite3
con = sqlite3.connect("textdata/prefs.db")
con.execute("UPDATE prefs SET int_value = NULL, text_value = ? WHERE key = 'Coin'", ("x" * (8 << 20),))
con.commit()
con.close()
EOF

failed=0
run() {  # name, then the game's arguments
  local name=$1
  shift
  mkdir -p "data-$name"
  (ulimit -v $((CAP_MB * 1024)); exec /usr/bin/time -v -o "time-$name.txt" "$binary" --headless \
    --data-dir "data-$name" "$@" >"out-$name.txt" 2>"err-$name.txt" </dev/null)
  local code=$?
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "time-$name.txt")
  local signal
  signal=$(awk -F': ' '/Command terminated by signal/ {print $2}' "time-$name.txt")
  local mb=$((rss / 1024))
  local errsize
  errsize=$(stat -c %s "err-$name.txt")
  printf '%-26s exit %-3s %5d MB max RSS  %9d bytes of stderr  %s\n' "$name" "$code" "$mb" \
    "$errsize" "${signal:+signal $signal}"
  if ((mb > LIMIT_MB)) || [[ -n $signal ]] || ((code > 128)); then failed=1; fi
}

run settings-dev-zero --frames 1 --settings /dev/zero
run settings-sparse-2g --frames 1 --settings sparse.bin
run settings-deep-1mib --frames 1 --settings deep_settings.json
run settings-deep-10mb --frames 1 --settings deep_huge.json
run script-dev-zero --script /dev/zero
run script-sparse-2g --script sparse.bin
run script-8mb-line --script long_line.txt
run replay-dev-zero --replay /dev/zero
run replay-sparse-2g --replay sparse.bin
run replay-deep-args --replay deep_args.log
run controller-deep --level 1 --frames 30 --assets-dir assets
cp -r textdata/. data-text-in-int/ 2>/dev/null || mkdir -p data-text-in-int
run text-in-int --frames 1
exit $failed
