#!/usr/bin/env bash
# A person at the window: the game runs under Xvfb in a real X11 window, xdotool presses keys
# and clicks at window coordinates worked out from the dump's widget rectangles, and the dumps
# taken along the way show what the game made of it.
#
# window_e2e.sh GRAPPLORE_BINARY WORK_DIR   (run under xvfb-run; ctest does that)
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
W=640 H=360

cat >"$work/e2e.txt" <<SCRIPT
scene "MainMenu"
seconds 2
dump "$work/0.json"
seconds 3
dump "$work/0b.json"
store set-int Mode 1
store set-int E_LevelNumber 0
store set-string GamePlay "SinglePlayer"
store set-int E_UnlockLevel 1
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
click "PreFight/FightCanvas/LineUp/Entrances"
click "PreFight/FightCanvas/Styles/Select"
click "PreFight/FightCanvas/LetsFight/Fight"
click "PreFight/DanceEntrance/Canvas/Skip"
seconds 6
dump "$work/1.json"
seconds 3
dump "$work/2.json"
seconds 3
dump "$work/3.json"
SCRIPT

"$bin" --data-dir "$work/data" --window ${W}x${H} --script "$work/e2e.txt" >"$work/out.log" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT

wait_for() {
  for _ in $(seq 1 600); do
    [[ -s $1 ]] && return 0
    kill -0 $game 2>/dev/null || { echo "the game stopped early:"; cat "$work/out.log"; exit 1; }
    sleep 0.05
  done
  echo "timed out waiting for $1"
  cat "$work/out.log"
  exit 1
}

win=$(xdotool search --sync --name '^Grapplore$' | head -1)
wait_for "$work/0.json"
grep -q "window ${W}x${H} on x11" "$work/out.log" || { echo "no X11 window:"; cat "$work/out.log"; exit 1; }

# Window coordinates of a widget's centre: the canvas is 1920x1080 with y up, letterboxed.
centre() {
  python3 - "$1" "$2" $W $H <<'PY'
import json, sys
dump, path, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for widget in json.load(open(dump))["widgets"]:
    if widget["path"] == path:
        x, y, rw, rh = widget["rect"]
        vw = min(w, round(h * 16 / 9)); vh = round(vw * 9 / 16)
        ox, oy = (w - vw) // 2, (h - vh) // 2
        cx, cy = x + rw / 2, y + rh / 2
        print(round(ox + cx / 1920 * vw), round(h - (oy + cy / 1080 * vh)))
        break
else:
    sys.exit(f"no widget {path} in {dump}")
PY
}

# The main menu's Play button, clicked where the dump says it is.
play=$(python3 -c 'import json,sys; print(next(w["path"] for w in json.load(open(sys.argv[1]))["widgets"] if w["path"].endswith("/Play")))' "$work/0.json")
read -r px py < <(centre "$work/0.json" "$play")
xdotool mousemove --window "$win" "$px" "$py" click 1
wait_for "$work/1.json"

# The pointer rests over the window so that the keyboard goes to it (no window manager here).
xdotool mousemove --window "$win" $((W / 2)) $((H / 2))
xdotool keydown j
wait_for "$work/2.json"
xdotool keyup j
read -r px py < <(centre "$work/1.json" "Gameplay/HUD/Pause")
xdotool mousemove --window "$win" "$px" "$py" click 1
wait_for "$work/3.json"
wait $game
trap - EXIT

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
d0b, d1, d2, d3 = (json.load(open(f"{work}/{n}.json")) for n in ("0b", 1, 2, 3))
assert d0b["scene"] != "MainMenu", "the click on Play did not leave the main menu"
def fighter(d):
    for o in d["objects"]:
        if o["path"] == "Gameplay/Roster/PlayerFighters/W0":
            return o["components"]
    sys.exit("no player fighter in the dump")
before, after = fighter(d1), fighter(d2)
punched = (after["User_Stats"]["Punch"] or after["Animator"]["state"].startswith("Punch")
           or after["User_Stats"]["Stamina"] < before["User_Stats"]["Stamina"])
assert punched, f"J did not punch: {after['User_Stats']} {after['Animator']}"
assert d2["scene"] == "GamePlay"
assert d3["timeScale"] == 0, f"the pause button did not pause: timeScale {d3['timeScale']}"
print(f"e2e: Play led to {d0b['scene']!r}, J punched, the click on Pause paused the match")
PY
