#!/usr/bin/env bash
# A person at the window: the game runs under Xvfb in a real X11 window and xdotool plays it
# from the main menu to the fight, clicking at window coordinates worked out from the dump's
# widget rectangles and pressing keys: the profile name typed in, the mode, the level and the
# wrestler chosen, the objective, the line-up, the style, the loadout, the entrance skipped, then
# punches and kicks by key and by the touch buttons, and the pause. The game's script only takes
# a dump at each step and waits until the person has acted on it; what the dumps show is checked
# at the end. The inputs the
# window received are recorded, and a headless replay of them must end on the same state.
#
# window_e2e.sh GRAPPLORE_BINARY WORK_DIR   (run under xvfb-run; ctest does that)
set -euo pipefail
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
W=640 H=360

# The steps: each dump is taken, then the game plays on until the person has acted on what the
# dump showed (they say so by touching NAME.go), then for the seconds given, up to the next dump.
steps=(
  "menu 1.5" "profile 1" "typed 1.2" "named 1.5" "modes 1.5" "levels 1.5" "character 1.5"
  "levels2 1.2" "level_chosen 7" "objective 1.2" "lineup 1.2" "styles 1.2" "loadout 1.5"
  "entrance 6" "ring 1" "key_punch 0.8" "rest1 1" "key_kick 0.8" "rest2 1" "button_punch 0.8"
  "rest3 1" "button_kick 1" "paused 0"
)
{
  echo 'scene "MainMenu"'
  for s in "${steps[@]}"; do
    read -r name seconds <<<"$s"
    echo "dump \"$work/$name.json\""
    [[ $seconds == 0 ]] && continue
    echo "await \"$work/$name.go\" 60"
    echo "seconds $seconds"
  done
} >"$work/e2e.txt"

"$bin" --data-dir "$work/data" --window ${W}x${H} --script "$work/e2e.txt" \
  --record-inputs "$work/inputs.log" >"$work/out.log" 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT

wait_for() {
  for _ in $(seq 1 600); do
    [[ -s $work/$1.json ]] && return 0
    kill -0 $game 2>/dev/null || { echo "the game stopped early:"; cat "$work/out.log"; exit 1; }
    sleep 0.05
  done
  echo "timed out waiting for $1"
  cat "$work/out.log"
  exit 1
}

win=$(xdotool search --sync --name '^Grapplore$' | head -1)
wait_for menu
grep -q "window ${W}x${H} on x11" "$work/out.log" || { echo "no X11 window:"; cat "$work/out.log"; exit 1; }
# The pointer rests over the window so that the keyboard goes to it (no window manager here).
xdotool mousemove --window "$win" $((W / 2)) $((H / 2))

# Window coordinates of a widget's centre in a dump: the canvas is 1920x1080 with y up,
# letterboxed into the window.
centre() {
  python3 - "$work/$1.json" "$2" $W $H <<'PY'
import json, sys
dump, path, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
snapshot = json.load(open(dump))
# The buttons, then any other picture on a canvas (the touch controls are event areas).
rects = [(w["path"], w["rect"]) for w in snapshot["widgets"]]
rects += [(o["path"], o["components"]["RectTransform"]["rect"]) for o in snapshot["objects"]
          if "RectTransform" in o["components"]]
for found, rect in rects:
    if found == path and rect:
        x, y, rw, rh = rect
        vw = min(w, round(h * 16 / 9)); vh = round(vw * 9 / 16)
        ox, oy = (w - vw) // 2, (h - vh) // 2
        cx, cy = x + rw / 2, y + rh / 2
        print(round(ox + cx / 1920 * vw), round(h - (oy + cy / 1080 * vh)))
        break
else:
    sys.exit(f"no widget {path} in {dump}")
PY
}
# A click on the widget at PATH where dump STEP shows it.
click() {
  local x y
  read -r x y < <(centre "$1" "$2")
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.15
}
# The person has done what dump STEP asked for: the game plays on.
done_with() {
  touch "$work/$1.go"
}
# The button at PATH where dump STEP shows it, held down until dump NEXT has been taken.
hold() {
  local x y
  read -r x y < <(centre "$1" "$2")
  xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  done_with "$1"
  wait_for "$3"
  xdotool mouseup 1
}

click menu "MenuCanvas/Profile"
done_with menu
wait_for profile
click profile "MenuCanvas/ProfilePanel/NameInput"
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 60 "Rocky"
xdotool key BackSpace
done_with profile
wait_for typed
click typed "MenuCanvas/ProfilePanel/Continue"
done_with typed
wait_for named
click named "MenuCanvas/Modes"
done_with named
wait_for modes
click modes "ModesCanvas/Easy"
done_with modes
wait_for levels
click levels "LevelCanvas/Back"
done_with levels
wait_for character
click character "CharacterCanvas/Next"
done_with character
wait_for levels2
click levels2 "LevelCanvas/Ladders/Ring/Content/Level1"
done_with levels2
wait_for level_chosen
click level_chosen "LevelCanvas/Play"
done_with level_chosen
wait_for objective
click objective "Intro/ObjectiveCanvas/ObjectivePanel/OK"
done_with objective
wait_for lineup
click lineup "PreFight/FightCanvas/LineUp/Entrances"
done_with lineup
wait_for styles
click styles "PreFight/FightCanvas/Styles/Select"
done_with styles
wait_for loadout
click loadout "PreFight/FightCanvas/LetsFight/Loadout/Combo2"
click loadout "PreFight/FightCanvas/LetsFight/Fight"
done_with loadout
wait_for entrance
click entrance "PreFight/DanceEntrance/Canvas/Skip"
done_with entrance
wait_for ring
xdotool mousemove --window "$win" $((W / 2)) $((H / 2))
# Each press is held over the next dump, and let go for a dump before the next press: the
# fighter takes a new attack only half a second of game time after the last one ended.
xdotool keydown j
done_with ring
wait_for key_punch
xdotool keyup j
done_with key_punch
wait_for rest1
xdotool keydown k
done_with rest1
wait_for key_kick
xdotool keyup k
done_with key_kick
wait_for rest2
hold rest2 "Gameplay/HUD/Controls/Punch" button_punch
done_with button_punch
wait_for rest3
hold rest3 "Gameplay/HUD/Controls/Kick" button_kick
click button_kick "Gameplay/HUD/Pause"
done_with button_kick
wait_for paused
wait $game
trap - EXIT

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
d = lambda n: json.load(open(f"{work}/{n}.json"))
def obj(dump, path):
    return next((o for o in dump["objects"] if o["path"] == path), None)
def step(name, want):
    got = d(name).get("preFight", {}).get("step")
    assert got == want, f"{name}: the pre-fight step is {got!r}, not {want!r}"

field = "MenuCanvas/ProfilePanel/NameInput"
assert d("menu")["scene"] == "MainMenu"
assert obj(d("profile"), field), "the click on the badge did not open the profile"
typed = obj(d("typed"), field)["components"]["InputField"]["text"]
assert typed == "Rock", f"typing Rocky and a backspace left {typed!r} in the name field"
named = d("named")
assert named["store"]["name"] == "Rock" and named["texts"]["MenuCanvas/Profile/Name"] == "Rock", \
    "the name was not kept"
for name, scene in [("modes", "Modes Selection"), ("levels", "Level Selection"),
                    ("character", "Character Selection"), ("levels2", "Level Selection"),
                    ("objective", "GamePlay")]:
    assert d(name)["scene"] == scene, f"{name}: in {d(name)['scene']!r}, not {scene!r}"
step("objective", "objective")
step("lineup", "line-up")
step("styles", "styles")
step("loadout", "lets-fight")
assert d("entrance")["preFight"]["loadout"], "the combo picked on the loadout is not in it"
step("entrance", "entrance")
step("ring", "ring")

def fighter(name):
    o = obj(d(name), "Gameplay/Roster/PlayerFighters/W0")
    assert o, f"no player fighter in {name}"
    return o["components"]
def swung(before, after, move):
    b, a = fighter(before), fighter(after)
    return (a["User_Stats"][move] or a["Animator"]["state"].startswith(move)
            or a["User_Stats"]["Stamina"] < b["User_Stats"]["Stamina"])
for before, after, move, how in [("ring", "key_punch", "Punch", "J"),
                                 ("rest1", "key_kick", "Kick", "K"),
                                 ("rest2", "button_punch", "Punch", "the Punch button"),
                                 ("rest3", "button_kick", "Kick", "the Kick button")]:
    assert swung(before, after, move), f"{how} did not {move.lower()}: {fighter(after)}"
assert d("paused")["timeScale"] == 0, "the pause button did not pause"
print("e2e: profile named, menus passed, pre-fight tapped through, punches and kicks by key "
      "and button, paused")
PY

# The inputs the window took, played again without a window, end on the same state.
"$bin" --headless --data-dir "$work/replay-data" --replay "$work/inputs.log" >"$work/replay.log" 2>&1 || {
  echo "the headless replay of the window's inputs did not end on the recorded state:"
  tail -20 "$work/replay.log"
  exit 1
}
echo "e2e: the headless replay of the window's inputs reached the recorded final hash"
