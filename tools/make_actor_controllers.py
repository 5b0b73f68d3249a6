#!/usr/bin/env python3
"""Writes the combo actors' animation controllers (assets/animation/combo*.json, tag_*.json).

A combo is two clips played by the two combo actors: the attacker's and the victim's. The actors
walk into contact; the combo manager then sets "playerCombo" on the attacker and "enemyCombo" on
the victim. The victim's clip holds the watched impact state (long enough for its frame count to
pass the threshold) and ends the combo with OnComboComplete, once. Run after editing a number:

    python3 tools/make_actor_controllers.py
"""
import json
import pathlib

from asset_stamp import generator_of, stamped

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "animation"
# Written into every file, so whoever opens one knows where its numbers come from.
GENERATOR = generator_of(__file__)

PARAMS = [
    {"name": "playerCombo", "kind": "bool"},
    {"name": "enemyCombo", "kind": "bool"},
    {"name": "Taunt", "kind": "int"},
]

# name: (victim impact state, throw seconds, victim impact seconds, down seconds, impact after
# contact). The impact is where the combo manager plays its effect: "Effect delay at contact"
# of its table. The victim's clip reaches its impact state then, so the damage lands with the
# effect, after the defend check at 0.6 s, and a defend window that opens stops both.
COMBOS = {
    "Combo1": ("JPBOM_Y", 2.9, 2.6, 1.0, 1.25),
    "Combo2": ("FLANK_Y", 2.9, 2.6, 1.0, 1.26),
    "Combo3": ("HOLD_LALI_Y", 3.6, 2.4, 1.1, 2.0),
    "Combo4": ("FLANK_Y", 3.6, 2.6, 1.1, 2.04),
    "Combo5": ("JPBOM_Y", 2.9, 2.6, 1.0, 1.25),
}
APPROACH_SPEED = 1.1  # each actor, so they close at twice this

# The attacker's clip slows both actors down for a moment (AnimationSpeedSlower): from this
# second of its grapple, for this long in game time, at this speed.
SLOW_AT, SLOW_FOR, SLOW_SPEED = 0.9, 0.6, 0.6
# The blend from the victim's grapple into its impact state; the impact state counts once the
# blend is over.
TO_IMPACT = 0.1


def clip_time_at(game_seconds):
    """How far both actors' clips have played `game_seconds` after contact, slow motion and all."""
    if game_seconds <= SLOW_AT:
        return game_seconds
    slowed = min(game_seconds - SLOW_AT, SLOW_FOR)
    return SLOW_AT + slowed * SLOW_SPEED + max(0.0, game_seconds - SLOW_AT - SLOW_FOR)


def grapple_seconds(impact_after_contact):
    return round(clip_time_at(impact_after_contact) - TO_IMPACT, 3)


def approach(trigger):
    return {
        "name": "Approach",
        "clip": {"name": "combo_walk_in", "length": 1.0, "frameRate": 30, "loop": True},
        "rootMotion": {"velocity": [0, 0, APPROACH_SPEED]},
        "events": [{"time": 0.0, "method": "PlayerLocate"}],
        "transitions": [{"to": "Grapple", "conditions": [{"parameter": trigger, "op": "if"}],
                         "duration": 0.1}],
    }


def taunts(after):
    states = []
    for n in (1, 2, 3):
        states.append({
            "name": f"Taunt{n}",
            "clip": {"name": f"combo_taunt_{n}", "length": 1.5, "frameRate": 30, "loop": True},
        })
    after["transitions"] = after.get("transitions", []) + [
        {"to": f"Taunt{n}", "conditions": [{"parameter": "Taunt", "op": "equals", "value": n}],
         "duration": 0.2} for n in (1, 2, 3)]
    return states


def attacker(name, timing):
    throw = timing[1]
    done = {"name": "Done", "clip": {"name": "combo_done", "length": 1.0, "frameRate": 30, "loop": True}}
    states = [
        approach("playerCombo"),
        {
            "name": "Grapple",
            "clip": {"name": f"{name.lower()}_attack", "length": throw, "frameRate": 30},
            "events": [
                {"time": SLOW_AT, "method": "AnimationSpeedSlower"},
                {"time": throw - 0.4, "method": "Taunt"},
            ],
            "transitions": [{"to": "Done", "exitTime": 1.0, "duration": 0.15}],
        },
        done,
    ]
    states += taunts(done)
    return {"name": name, "parameters": PARAMS, "defaultState": "Approach", "states": states}


def victim(name, timing):
    impact, _, impact_len, down, impact_at = timing
    return {
        "name": f"{name}_Victim",
        "parameters": PARAMS,
        "defaultState": "Approach",
        "states": [
            approach("enemyCombo"),
            {
                "name": "Grapple",
                "clip": {"name": f"{name.lower()}_grabbed", "length": grapple_seconds(impact_at),
                         "frameRate": 30},
                "transitions": [{"to": impact, "exitTime": 1.0, "duration": TO_IMPACT}],
            },
            {
                "name": impact,
                "clip": {"name": f"{name.lower()}_{impact.lower()}", "length": impact_len, "frameRate": 30},
                "transitions": [{"to": "Down", "exitTime": 1.0, "duration": 0.1}],
            },
            {
                "name": "Down",
                "clip": {"name": "combo_down", "length": down, "frameRate": 30},
                "events": [
                    {"time": 0.05, "method": "soundEffects"},
                    {"time": down - 0.05, "method": "OnComboComplete"},
                ],
                "transitions": [{"to": "Lying", "exitTime": 1.0, "duration": 0.1}],
            },
            {"name": "Lying", "clip": {"name": "combo_lying", "length": 2.0, "frameRate": 30, "loop": True}},
        ],
    }


def tag_controllers():
    walk = lambda speed: {"velocity": [0, 0, speed]}
    hand_touch = {
        "name": "HandTouch",
        "parameters": [{"name": "IsReachNear", "kind": "bool"}],
        "defaultState": "WalkToCorner",
        "states": [
            {"name": "WalkToCorner", "clip": {"name": "tag_walk", "length": 1.0, "loop": True},
             "rootMotion": walk(1.6),
             "transitions": [{"to": "Touch", "conditions": [{"parameter": "IsReachNear", "op": "if"}],
                              "duration": 0.1}]},
            {"name": "Touch", "clip": {"name": "tag_touch", "length": 1.1},
             "transitions": [{"to": "Outside", "exitTime": 1.0, "duration": 0.1}]},
            {"name": "Outside", "clip": {"name": "tag_wait", "length": 2.0, "loop": True}},
        ],
    }
    idle = {
        "name": "idleState",
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": {"name": "tag_idle", "length": 2.0, "loop": True}}],
    }
    entry = {
        "name": "EntryAfterHandTouch",
        "defaultState": "WalkIn",
        "states": [{"name": "WalkIn", "clip": {"name": "tag_walk_in", "length": 1.0, "loop": True},
                    "rootMotion": walk(1.6)}],
    }
    return [hand_touch, idle, entry]



def main():
    OUT.mkdir(parents=True, exist_ok=True)
    files = []
    for name, timing in COMBOS.items():
        files.append((f"combo_{name[-1]}_attacker.json", attacker(name, timing)))
        files.append((f"combo_{name[-1]}_victim.json", victim(name, timing)))
    for c in tag_controllers():
        files.append((f"tag_{c['name']}.json", c))
    for file, data in files:
        (OUT / file).write_text(json.dumps(stamped(GENERATOR, data), indent=1) + "\n")
        print(f"wrote assets/animation/{file}")


if __name__ == "__main__":
    main()
