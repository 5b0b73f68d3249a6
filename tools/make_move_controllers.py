#!/usr/bin/env python3
"""Writes the combo actors' controllers of the special moves (assets/animation/move_*.json): the
hammer attack and its reaction, the furniture throw and its reaction, and the ring re-entry with
the partner who walks to meet it.

The clips' events are the moves' timeline: the hammer's pick-up, its small and large impacts and
the reaction that ends the attack; the throw that launches the furniture and the end of the
attack; the re-entry has none (its end is the two actors meeting). Run after editing a number:

    python3 tools/make_move_controllers.py
"""
import json
import pathlib

from asset_stamp import generator_of, stamped

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "animation"
GENERATOR = generator_of(__file__)

# The hammer swing, in seconds of its clip: pick-up, small impact, large impact, the reaction.
HAMMER = {"pick": 0.8, "picked_at": 0.3, "swing": 2.4, "small_at": 0.7, "large_at": 1.6,
          "reaction_at": 1.7}
# The throw: pick-up, the throw clip and the moment the item leaves the hand, then the watch
# clip whose end event finishes the attack (long enough for the flight and the slow motion).
# The lift is slow on purpose: the opponent's throw checks for a defend window 3 s into the
# attack, and the item must still be in hand then, or a timely tap could not save the blow.
FURNITURE = {"pick": 3.0, "throw": 1.0, "release_at": 0.35, "watch": 3.0, "complete_at": 2.9}
# The re-entry: the climb through the ropes, then walking in; the partner's walk.
ENTRY = {"climb": 1.0, "climb_speed": 0.5, "walk_speed": 0.9, "partner_speed": 1.4}


def clip(name, length, loop=False):
    return {"name": name, "length": length, "frameRate": 30, "loop": loop}


def when(parameter, op="if", value=None):
    c = {"parameter": parameter, "op": op}
    if value is not None:
        c["value"] = value
    return c


def go(to, *conditions, exit_time=None, duration=0.1):
    t = {"to": to, "duration": duration}
    if conditions:
        t["conditions"] = list(conditions)
    if exit_time is not None:
        t["exitTime"] = exit_time
    return t


HAMMER_PARAMS = [{"name": "hammerPick", "kind": "bool"},
                 {"name": "HammerReaction", "kind": "int"},
                 {"name": "LowReactionDown", "kind": "bool"}]


def hammer_attack():
    h = HAMMER
    return {
        "name": "HammerAttack", "parameters": HAMMER_PARAMS, "defaultState": "Ready",
        "states": [
            {"name": "Ready", "clip": clip("hammer_ready", 1.0, True),
             "transitions": [go("PickHammer", when("hammerPick"))]},
            {"name": "PickHammer", "clip": clip("hammer_pick", h["pick"]),
             "events": [{"time": h["picked_at"], "method": "HammerPicked"}],
             "transitions": [go("Swing", exit_time=1.0)]},
            {"name": "Swing", "clip": clip("hammer_swing", h["swing"]),
             "events": [{"time": h["small_at"], "method": "SmallHitVFX"},
                        {"time": h["large_at"], "method": "LargeHitVFX"},
                        {"time": h["reaction_at"], "method": "ReactionOnHammerHit"}],
             "transitions": [go("Hold", exit_time=1.0)]},
            {"name": "Hold", "clip": clip("hammer_hold", 1.0, True),
             "transitions": [go("Lower", when("hammerPick", "ifNot"), duration=0.2)]},
            {"name": "Lower", "clip": clip("hammer_lower", 1.0, True)},
        ],
    }


def hammer_reaction():
    return {
        "name": "HammerAttackRev", "parameters": HAMMER_PARAMS, "defaultState": "Stand",
        "states": [
            {"name": "Stand", "clip": clip("hammer_brace", 1.0, True),
             "transitions": [go("LightHit", when("HammerReaction", "equals", 1)),
                             go("HeavyHit", when("HammerReaction", "equals", 2))]},
            {"name": "LightHit", "clip": clip("hammer_light_hit", 1.0),
             "transitions": [go("Staggered", exit_time=1.0)]},
            {"name": "Staggered", "clip": clip("hammer_staggered", 1.0, True),
             "transitions": [go("GoDown", when("LowReactionDown"), duration=0.2)]},
            {"name": "GoDown", "clip": clip("hammer_go_down", 1.2),
             "transitions": [go("Lying", exit_time=1.0)]},
            {"name": "HeavyHit", "clip": clip("hammer_heavy_hit", 1.4),
             "transitions": [go("Lying", exit_time=1.0)]},
            {"name": "Lying", "clip": clip("hammer_lying", 2.0, True)},
        ],
    }


FURNITURE_PARAMS = [{"name": "PickUp", "kind": "bool"}, {"name": "IsChairHit", "kind": "bool"}]


def furniture_attack():
    f = FURNITURE
    return {
        "name": "ChairTableAttack", "parameters": FURNITURE_PARAMS, "defaultState": "Ready",
        "states": [
            {"name": "Ready", "clip": clip("furniture_ready", 1.0, True),
             "transitions": [go("PickUp", when("PickUp"))]},
            {"name": "PickUp", "clip": clip("furniture_pick_up", f["pick"]),
             "transitions": [go("Throw", exit_time=1.0)]},
            {"name": "Throw", "clip": clip("furniture_throw", f["throw"]),
             "events": [{"time": f["release_at"], "method": "InitializingObject"}],
             "transitions": [go("Watch", exit_time=1.0)]},
            {"name": "Watch", "clip": clip("furniture_watch", f["watch"]),
             "events": [{"time": f["complete_at"], "method": "AnimationComplete"}],
             "transitions": [go("Stand", exit_time=1.0)]},
            {"name": "Stand", "clip": clip("furniture_stand", 1.0, True)},
        ],
    }


def furniture_reaction():
    return {
        "name": "ChairTableAttackRev", "parameters": FURNITURE_PARAMS, "defaultState": "Stand",
        "states": [
            {"name": "Stand", "clip": clip("furniture_brace", 1.0, True),
             "transitions": [go("Hit", when("IsChairHit"))]},
            {"name": "Hit", "clip": clip("furniture_hit", 1.0),
             "transitions": [go("Down", exit_time=1.0)]},
            {"name": "Down", "clip": clip("furniture_down", 1.5, True)},
        ],
    }


ENTRY_PARAMS = [{"name": "IsEnter", "kind": "bool"}]


def entry():
    e = ENTRY
    return {
        "name": "Entry", "parameters": ENTRY_PARAMS, "defaultState": "ClimbIn",
        "states": [
            {"name": "ClimbIn", "clip": clip("entry_climb_in", e["climb"]),
             "rootMotion": {"velocity": [0, 0, e["climb_speed"]]},
             "transitions": [go("WalkIn", exit_time=1.0)]},
            {"name": "WalkIn", "clip": clip("entry_walk_in", 1.0, True),
             "rootMotion": {"velocity": [0, 0, e["walk_speed"]]}},
        ],
    }


def entry_partner():
    return {
        "name": "EntryRev", "parameters": ENTRY_PARAMS, "defaultState": "Wait",
        "states": [
            {"name": "Wait", "clip": clip("entry_wait", 1.0, True),
             "transitions": [go("Walk", when("IsEnter"))]},
            {"name": "Walk", "clip": clip("entry_walk", 1.0, True),
             "rootMotion": {"velocity": [0, 0, ENTRY["partner_speed"]]},
             "transitions": [go("Wait", when("IsEnter", "ifNot"))]},
        ],
    }



def main():
    OUT.mkdir(parents=True, exist_ok=True)
    files = [
        ("move_hammer_attack.json", hammer_attack()),
        ("move_hammer_reaction.json", hammer_reaction()),
        ("move_furniture_attack.json", furniture_attack()),
        ("move_furniture_reaction.json", furniture_reaction()),
        ("move_entry.json", entry()),
        ("move_entry_partner.json", entry_partner()),
    ]
    for file, data in files:
        (OUT / file).write_text(json.dumps(stamped(GENERATOR, data), indent=1) + "\n")
        print(f"wrote assets/animation/{file}")


if __name__ == "__main__":
    main()
