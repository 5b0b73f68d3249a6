#!/usr/bin/env python3
"""Writes the fighters' animation controllers (assets/animation/fighter_*.json).

The fighters have many near-identical states (five punch and five kick styles, hit variants,
taunts); this script keeps their timings, lunges and damage in one table so that tuning a move
is one edit. Run it after changing a number here and commit both files:

    python3 tools/make_fighter_controllers.py
"""
import json
import pathlib

from asset_stamp import generator_of, stamped

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "animation"
# Written into every file, so whoever opens one knows where its numbers come from.
GENERATOR = generator_of(__file__)

# Attacks: (windup seconds to impact, lunge speed m/s during windup, recovery seconds,
#           base damage, hit variant sent to the target, limb)
PUNCHES = [
    (0.30, 3.2, 0.35, 4.0, 0, "RightHand"),
    (0.28, 3.4, 0.35, 4.5, 1, "LeftHand"),
    (0.32, 3.2, 0.40, 5.0, 2, "RightHand"),
    (0.30, 3.3, 0.38, 5.5, 0, "LeftHand"),
    (0.36, 3.0, 0.45, 6.5, 3, "RightHand"),
]
KICKS = [
    (0.38, 3.0, 0.45, 5.0, 1, "RightLeg"),
    (0.40, 2.9, 0.45, 5.5, 2, "LeftLeg"),
    (0.42, 2.9, 0.50, 6.0, 0, "RightLeg"),
    (0.40, 3.0, 0.48, 6.5, 3, "LeftLeg"),
    (0.46, 2.8, 0.55, 7.5, 4, "RightLeg"),
]
# Hit reactions by "HitID": (state, seconds, push-back m/s). 3 and 4 put the fighter down.
HITS = [("Hit0", 0.45, -0.9), ("Hit1", 0.50, -1.0), ("Hit2", 0.55, -1.1)]
FALL = ("Fall", 0.9, -1.2)
GET_UPS = {"GetUpProne": 1.1, "GetUpSupine": 1.3}
# The fighter's own sounds, called on its sound component by name: a punch swishes and a kick
# swashes halfway through the swing, each hit variant has its cry just after it lands (a fall
# the loudest), and getting up is a grunt as the weight comes off the mat.
SWING_SOUND = {"Punch": "SwishSFX", "Kick": "SwashSFX"}
SWING_SOUND_AT = 0.5  # of the windup
HIT_CRY = ["PainSFX1", "PainSFX2", "PainSFX3"]
FALL_CRY = "PainSFX3"
CRY_AT = 0.05  # seconds into the reaction
GET_UP_GRUNT_AT = 0.3  # of the get-up

WALK = {"forward": 1.7, "back": 1.3, "side": 1.2}


def attack_states(kind, table, variant):
    states, transitions = [], []
    for style, (windup, lunge, recover, damage, hit_id, limb) in enumerate(table):
        name = f"{kind}{style}"
        scale = 0.95 if variant == "two" else 1.0
        states.append({
            "name": name,
            "clip": {"name": f"{kind.lower()}_{style}_windup", "length": windup, "frameRate": 30},
            "rootMotion": {"velocity": [0, 0, round(lunge * scale, 3)]},
            "curves": [{"parameter": "Attacking", "keys": [[0, 1], [windup, 1]]}],
            "events": [
                {"time": 0.04, "method": "SetDamage", "float": damage},
                {"time": round(windup * SWING_SOUND_AT, 3), "method": SWING_SOUND[kind]},
                {"time": windup, "method": "HitReact", "int": hit_id},
                {"time": windup, "method": "InitiationOfParticle", "string": limb},
                {"time": windup, "method": "TakeStamina", "float": 1.0},
            ],
            "transitions": [{"to": f"{name}Recover", "exitTime": 1.0, "duration": 0.0}],
        })
        states.append({
            "name": f"{name}Recover",
            "clip": {"name": f"{kind.lower()}_{style}_recover", "length": recover, "frameRate": 30},
            "curves": [{"parameter": "Attacking", "keys": [[0, 1], [recover * 0.8, 1], [recover, 0]]}],
            "transitions": [{"to": "Locomotion", "exitTime": 1.0, "duration": 0.1}],
        })
        transitions.append({
            "to": name,
            "conditions": [
                {"parameter": kind, "op": "if"},
                {"parameter": "Style", "op": "greater", "value": style - 0.5},
                {"parameter": "Style", "op": "less", "value": style + 0.5},
            ],
            "duration": 0.05,
        })
    return states, transitions


def controller(variant):
    params = [
        {"name": "X", "kind": "float"}, {"name": "Y", "kind": "float"},
        {"name": "Style", "kind": "float"}, {"name": "Attacking", "kind": "float"},
        {"name": "Busy", "kind": "float"}, {"name": "HitID", "kind": "float"},
        {"name": "Punch", "kind": "bool"}, {"name": "Kick", "kind": "bool"},
        {"name": "Dodge", "kind": "bool"}, {"name": "StairUp", "kind": "bool"},
        {"name": "Hit", "kind": "trigger"}, {"name": "Reset", "kind": "trigger"},
        {"name": "Intro", "kind": "trigger"}, {"name": "Intro2", "kind": "trigger"},
        {"name": "PlayerTaunt", "kind": "int"}, {"name": "EnemyTaunt", "kind": "int"},
    ]
    f, b, s = WALK["forward"], WALK["back"], WALK["side"]
    d = 0.7071
    locomotion = {
        "name": "Locomotion",
        "clip": {"name": "locomotion_blend", "length": 1.0, "frameRate": 30, "loop": True},
        # "X" is the side-step intent, "Y" the step towards (+) or away from (-) the target.
        "rootMotion": {"parameters": ["X", "Y"], "points": [
            {"x": 0, "y": 0, "velocity": [0, 0, 0]},
            {"x": 0, "y": 1, "velocity": [0, 0, f]},
            {"x": 0, "y": -1, "velocity": [0, 0, -b]},
            {"x": 1, "y": 0, "velocity": [s, 0, 0]},
            {"x": -1, "y": 0, "velocity": [-s, 0, 0]},
            {"x": 1, "y": 1, "velocity": [s * d, 0, f * d]},
            {"x": -1, "y": 1, "velocity": [-s * d, 0, f * d]},
            {"x": 1, "y": -1, "velocity": [s * d, 0, -b * d]},
            {"x": -1, "y": -1, "velocity": [-s * d, 0, -b * d]},
        ]},
        "transitions": [],
    }
    states = [locomotion]
    punches, punch_in = attack_states("Punch", PUNCHES, variant)
    kicks, kick_in = attack_states("Kick", KICKS, variant)
    locomotion["transitions"] += punch_in + kick_in
    states += punches + kicks

    locomotion["transitions"].append(
        {"to": "Dodge", "conditions": [{"parameter": "Dodge", "op": "if"}], "duration": 0.05})
    states.append({
        "name": "Dodge",
        "clip": {"name": "dodge", "length": 0.6, "frameRate": 30},
        "rootMotion": {"velocity": [-0.9, 0, -1.4]},
        "curves": [{"parameter": "Busy", "keys": [[0, 1], [0.5, 1], [0.6, 0]]}],
        "transitions": [{"to": "Locomotion", "exitTime": 1.0, "duration": 0.1}],
    })

    for side in ("PlayerTaunt", "EnemyTaunt"):
        for n in (1, 2, 3):
            name = f"{side}{n}"
            locomotion["transitions"].append({
                "to": name,
                "conditions": [{"parameter": side, "op": "equals", "value": n}],
                "duration": 0.15,
            })
            states.append({
                "name": name,
                "clip": {"name": f"taunt_{n}", "length": 1.8 + 0.2 * n, "frameRate": 30, "loop": True},
                "transitions": [{
                    "to": "Locomotion",
                    "conditions": [{"parameter": side, "op": "equals", "value": 0}],
                    "duration": 0.15,
                }],
            })

    for trig in ("Intro", "Intro2"):
        locomotion["transitions"].append(
            {"to": trig, "conditions": [{"parameter": trig, "op": "if"}], "duration": 0.1})
        states.append({
            "name": trig,
            "clip": {"name": trig.lower(), "length": 2.0, "frameRate": 30},
            "transitions": [{"to": "Locomotion", "exitTime": 1.0, "duration": 0.2}],
        })

    any_state = []
    for hit_id, (name, length, push) in enumerate(HITS):
        states.append({
            "name": name,
            "clip": {"name": name.lower(), "length": length, "frameRate": 30},
            "rootMotion": {"velocity": [0, 0, push]},
            "curves": [{"parameter": "Busy", "keys": [[0, 1], [length * 0.9, 1], [length, 0]]}],
            "events": [{"time": CRY_AT, "method": HIT_CRY[hit_id]}],
            "transitions": [{"to": "Locomotion", "exitTime": 1.0, "duration": 0.1}],
        })
        any_state.append({
            "to": name,
            "conditions": [
                {"parameter": "Hit", "op": "if"},
                {"parameter": "HitID", "op": "greater", "value": hit_id - 0.5},
                {"parameter": "HitID", "op": "less", "value": hit_id + 0.5},
            ],
            "duration": 0.05,
            "canTransitionToSelf": True,
        })
    fall, fall_len, fall_push = FALL
    states.append({
        "name": fall,
        "clip": {"name": "fall", "length": fall_len, "frameRate": 30},
        "rootMotion": {"velocity": [0, 0, fall_push]},
        "curves": [{"parameter": "Busy", "keys": [[0, 1], [fall_len, 1]]}],
        "events": [{"time": CRY_AT, "method": FALL_CRY}],
        "transitions": [
            {"to": "GetUpSupine", "exitTime": 1.0, "duration": 0.1,
             "conditions": [{"parameter": "HitID", "op": "greater", "value": 3.5}]},
            {"to": "GetUpProne", "exitTime": 1.0, "duration": 0.1},
        ],
    })
    any_state.append({
        "to": fall,
        "conditions": [{"parameter": "Hit", "op": "if"},
                       {"parameter": "HitID", "op": "greater", "value": 2.5}],
        "duration": 0.05,
    })
    for name, length in GET_UPS.items():
        states.append({
            "name": name,
            "clip": {"name": name.lower(), "length": length, "frameRate": 30},
            "curves": [{"parameter": "Busy", "keys": [[0, 1], [length * 0.9, 1], [length, 0]]}],
            "events": [{"time": round(length * GET_UP_GRUNT_AT, 3), "method": "GetUpSFX"}],
            "transitions": [{"to": "Locomotion", "exitTime": 1.0, "duration": 0.15}],
        })
    # An abandoned attack goes straight back to moving; from Locomotion it just restarts the
    # blend, which also uses up a stray trigger.
    any_state.append({
        "to": "Locomotion",
        "conditions": [{"parameter": "Reset", "op": "if"}],
        "duration": 0.1,
        "canTransitionToSelf": True,
    })
    return {
        "name": f"fighter_{variant}",
        "parameters": params,
        "defaultState": "Locomotion",
        "states": states,
        "anyStateTransitions": any_state,
    }



def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for variant in ("single", "two"):
        path = OUT / f"fighter_{variant}.json"
        path.write_text(json.dumps(stamped(GENERATOR, controller(variant)), indent=1) + "\n")
        print(f"wrote {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
