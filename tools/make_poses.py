#!/usr/bin/env python3
"""Writes the figures' pose library (assets/poses/*.json) from the tables below.

A figure is a humanoid of fifteen parts. A pose sequence belongs to one animation clip and is a
list of keys by normalized time, each with the pelvis offset, the body's turn and the joints'
turns (Euler degrees, applied Z, then X, then Y, as the engine does). The script reads the
controllers in assets/animation/ for every clip's length, loop flag and root motion, so that:

- every clip a figure's controller names gets a sequence (a clip it cannot place stops the
  script, naming the clip);
- walk cycles are sized from the clip's own root motion: the standing foot moves back exactly as
  fast as the body moves on, so feet do not slide;
- every key is lifted so that its lowest point rests on the mat, unless it is meant to be in the
  air (a thrown body), so nobody sinks into the ring.

Two-person clips carry the gap they were posed for ("closeTo") and the grips their hands keep on
the partner's body; the front-end closes the pair to that gap and reaches each gripping hand to
the partner it finds. Run after editing a table or a controller:

    python3 tools/make_poses.py
"""
import json
import math
import pathlib

from asset_stamp import generator_of, stamped
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTROLLERS = ROOT / "assets" / "animation"
OUT = ROOT / "assets" / "poses"
GENERATOR = generator_of(__file__)

# Controllers that move things other than people: they have no figure.
NOT_FIGURES = ["button_press", "camera_pivot", "ring_shake"]

# ---- the body, for a figure 1.8 m tall (the front-end scales it to each wrestler)
# name: (parent, joint offset in the parent's frame, bone in the part's own frame, radius)
SKELETON = [
    ("pelvis", None, (0.0, 0.0, 0.0), (0.0, 0.20, 0.0), 0.14),
    ("chest", "pelvis", (0.0, 0.20, 0.0), (0.0, 0.36, 0.0), 0.17),
    ("head", "chest", (0.0, 0.40, 0.0), (0.0, 0.20, 0.0), 0.11),
    ("upperArmL", "chest", (-0.23, 0.32, 0.0), (0.0, -0.30, 0.0), 0.06),
    ("forearmL", "upperArmL", (0.0, -0.30, 0.0), (0.0, -0.26, 0.0), 0.05),
    ("handL", "forearmL", (0.0, -0.26, 0.0), (0.0, -0.08, 0.0), 0.05),
    ("upperArmR", "chest", (0.23, 0.32, 0.0), (0.0, -0.30, 0.0), 0.06),
    ("forearmR", "upperArmR", (0.0, -0.30, 0.0), (0.0, -0.26, 0.0), 0.05),
    ("handR", "forearmR", (0.0, -0.26, 0.0), (0.0, -0.08, 0.0), 0.05),
    ("thighL", "pelvis", (-0.10, 0.0, 0.0), (0.0, -0.44, 0.0), 0.08),
    ("shinL", "thighL", (0.0, -0.44, 0.0), (0.0, -0.42, 0.0), 0.065),
    ("footL", "shinL", (0.0, -0.42, 0.0), (0.0, -0.02, 0.17), 0.05),
    ("thighR", "pelvis", (0.10, 0.0, 0.0), (0.0, -0.44, 0.0), 0.08),
    ("shinR", "thighR", (0.0, -0.44, 0.0), (0.0, -0.42, 0.0), 0.065),
    ("footR", "shinR", (0.0, -0.42, 0.0), (0.0, -0.02, 0.17), 0.05),
]
PARTS = [p[0] for p in SKELETON]
STANDING_PELVIS = 0.44 + 0.42 + 0.07  # ankle above the mat by the foot's radius and a bit
THIGH, SHIN = 0.44, 0.42
ANKLE_HEIGHT = 0.07
LONGEST_STEP = 0.62  # metres; a faster walk takes more steps per clip

# ---- quaternions (w, x, y, z), the engine's Euler order


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def axis(deg, x, y, z):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (math.cos(h), x * s, y * s, z * s)


def euler(e):
    return qmul(qmul(axis(e[1], 0, 1, 0), axis(e[0], 1, 0, 0)), axis(e[2], 0, 0, 1))


def rotate(q, v):
    w, x, y, z = q
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return (p[1], p[2], p[3])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


# ---- poses: {"root": (x, y, z), "turn": euler, "joints": {part: euler}, "lift": metres}


def pose(**joints):
    return {"root": (0.0, 0.0, 0.0), "turn": (0.0, 0.0, 0.0), "lift": 0.0, "air": False,
            "joints": {k: tuple(v) for k, v in joints.items()}}


def edit(p, root=None, turn=None, lift=None, **joints):
    q = {"root": p["root"], "turn": p["turn"], "lift": p["lift"], "air": p["air"],
         "joints": dict(p["joints"])}
    if root is not None:
        q["root"] = tuple(root)
    if turn is not None:
        q["turn"] = tuple(turn)
    if lift is not None:
        q["lift"] = lift
        q["air"] = True
    for k, v in joints.items():
        q["joints"][k] = tuple(v)
    return q


def arm(side, forward=0.0, out=0.0, elbow=0.0, twist=0.0):
    """An arm raised `forward` and `out` (degrees from hanging), the elbow bent forward."""
    sign = -1.0 if side == "L" else 1.0
    return {f"upperArm{side}": (-forward, twist * sign, out * sign),
            f"forearm{side}": (-elbow, 0.0, 0.0)}


def leg(side, forward=0.0, out=0.0, knee=0.0, flat=True):
    """A leg lifted `forward` (degrees), the knee bent back; the foot kept level when `flat`."""
    sign = -1.0 if side == "L" else 1.0
    j = {f"thigh{side}": (-forward, 0.0, out * sign), f"shin{side}": (knee, 0.0, 0.0)}
    if flat:
        j[f"foot{side}"] = (forward - knee, 0.0, 0.0)
    return j


def body(lean=0.0, side=0.0, twist=0.0, nod=0.0, look=0.0):
    return {"chest": (lean, twist, side), "head": (nod, look, 0.0)}


def merge(*parts):
    out = {}
    for p in parts:
        out.update(p)
    return out


STAND = pose(**merge(arm("L", 5, 8, 10), arm("R", 5, 8, 10)))
GUARD = pose(**merge(arm("L", 55, 20, 115), arm("R", 50, 20, 120), leg("L", 18, 4, 30),
                     leg("R", 8, 4, 22), body(8, 0, -10, 4)))
RELAXED = pose(**merge(arm("L", 15, 10, 35), arm("R", 15, 10, 35), leg("L", 6, 3, 10),
                       leg("R", 4, 3, 8), body(2)))
ARMS_CROSSED = pose(**merge(arm("L", 40, -25, 110, -40), arm("R", 40, -25, 110, -40), body(0)))
ARMS_UP = pose(**merge(arm("L", 20, 150, 20), arm("R", 20, 150, 20), body(-8, 0, 0, -15)))
FLEX = pose(**merge(arm("L", 10, 85, 120, 60), arm("R", 10, 85, 120, 60), leg("L", 10, 10, 20),
                    leg("R", 10, 10, 20), body(-4, 0, 0, -8)))
SUPINE = pose(**merge(arm("L", 20, 40, 10), arm("R", 20, 40, 10), leg("L", 5, 6, 10, False),
                      leg("R", 15, 6, 30, False)))
SUPINE = edit(SUPINE, turn=(-90, 0, 0))
SUPINE["air"] = False
PRONE = edit(pose(**merge(arm("L", 160, 20, 30), arm("R", 150, 20, 40), leg("L", 0, 6, 10, False),
                          leg("R", 0, 6, 5, False))), turn=(90, 0, 0))
PRONE["air"] = False
KNEEL = pose(**merge(arm("L", 30, 15, 60), arm("R", 30, 15, 60), leg("L", 90, 5, 90),
                     leg("R", 5, 5, 120, False), body(25, 0, 0, 20)))
CROUCH = pose(**merge(arm("L", 60, 25, 50), arm("R", 60, 25, 50), leg("L", 70, 10, 110),
                      leg("R", 70, 10, 110), body(35, 0, 0, -10)))


def grounded(p):
    """Lifts the key so that its lowest point is on the mat (or `lift` above it in the air)."""
    lowest = min(pt[1] for pt in points(p, (0.0, 0.0, 0.0)))
    r = p["root"]
    return (r[0], p["lift"] - lowest, r[2])


def points(p, root):
    """The lowest surface point of every part, for a pelvis at `root`."""
    rot, pos, out = {}, {}, []
    for name, parent, joint, bone, radius in SKELETON:
        local = euler(p["joints"].get(name, (0.0, 0.0, 0.0)))
        if parent is None:
            rot[name] = qmul(euler(p["turn"]), local)
            pos[name] = root
        else:
            rot[name] = qmul(rot[parent], local)
            pos[name] = add(pos[parent], rotate(rot[parent], joint))
        end = add(pos[name], rotate(rot[name], bone))
        out.append((pos[name][0], min(pos[name][1], end[1]) - radius, pos[name][2]))
    return out


def key_json(t, p):
    root = grounded(p)
    key = {"t": round(t, 4), "root": [round(v, 4) for v in root]}
    if any(abs(v) > 1e-9 for v in p["turn"]):
        key["turn"] = [round(v, 3) for v in p["turn"]]
    joints = {}
    for name in PARTS:
        e = p["joints"].get(name)
        if e and any(abs(v) > 1e-9 for v in e):
            joints[name] = [round(v, 3) for v in e]
    if joints:
        key["joints"] = joints
    if p["air"]:
        key["air"] = True
    return key


# ---- walk cycles from root motion


def leg_ik(forward, down):
    """Thigh and knee angles (degrees, the leg's convention) putting the ankle at `forward`,
    `down` from the hip, the knee bending forward."""
    d = min(math.hypot(forward, down), 0.999 * (THIGH + SHIN))
    at = math.atan2(forward, down)
    a1 = math.acos(max(-1.0, min(1.0, (THIGH * THIGH + d * d - SHIN * SHIN) / (2 * THIGH * d))))
    a2 = math.acos(max(-1.0, min(1.0, (SHIN * SHIN + d * d - THIGH * THIGH) / (2 * SHIN * d))))
    thigh = math.degrees(at + a1)
    shin_abs = math.degrees(at - a2)
    return thigh, thigh - shin_abs


def walk_cycle(speed, seconds, base, arms=True, hunch=0.0):
    """Keys of a walk at `speed` m/s over a clip of `seconds`: whole cycles, the standing foot
    planted (moving back at `speed` relative to the body)."""
    if speed <= 1e-6:
        return [(0.0, base), (1.0, base)]
    travel = speed * seconds
    cycles = max(1, math.ceil(travel / (2 * LONGEST_STEP)))
    step = travel / (2 * cycles)
    pelvis = min(STANDING_PELVIS - 0.03,
                 ANKLE_HEIGHT + math.sqrt(max(0.0, (0.97 * (THIGH + SHIN)) ** 2 - (step / 2) ** 2)))
    keys = []
    n = 16 * cycles
    for i in range(n + 1):
        t = i / n
        phase = (t * cycles) % 1.0
        joints = dict(base["joints"])
        for side, offset in (("L", 0.0), ("R", 0.5)):
            ph = (phase + offset) % 1.0
            if ph < 0.5:  # planted: from the front of the step to the back
                z = step / 2 - step * (ph / 0.5)
                y = 0.0
            else:  # swinging forward, foot lifted
                s = (ph - 0.5) / 0.5
                z = -step / 2 + step * (0.5 - 0.5 * math.cos(math.pi * s))
                y = 0.09 * math.sin(math.pi * s)
            thigh, knee = leg_ik(z, pelvis - ANKLE_HEIGHT - y)
            sign = -1.0 if side == "L" else 1.0
            joints[f"thigh{side}"] = (-thigh, 0.0, 2.0 * sign)
            joints[f"shin{side}"] = (knee, 0.0, 0.0)
            joints[f"foot{side}"] = (thigh - knee, 0.0, 0.0)
            if arms:
                swing = 22.0 * (z / max(step / 2, 1e-6)) * (1 if ph < 0.5 else 1)
                other = "R" if side == "L" else "L"
                j = base["joints"].get(f"upperArm{other}", (0.0, 0.0, 0.0))
                joints[f"upperArm{other}"] = (j[0] - swing * 0.5, j[1], j[2])
        p = {"root": (0.0, 0.0, 0.0), "turn": (0.0, 0.0, 0.0), "lift": 0.0, "air": False,
             "joints": joints}
        p["joints"]["chest"] = (hunch + 4.0, 0.0, 0.0)
        keys.append((t, p))
    return keys


# ---- the clips


def strike(windup_pose, extended):
    return [(0.0, GUARD), (0.45, windup_pose), (1.0, extended)]


def recover(extended):
    return [(0.0, extended), (0.6, edit(GUARD)), (1.0, GUARD)]


PUNCH_ENDS = [
    # jab with the right, cross with the left, right hook, left uppercut, right overhand
    edit(GUARD, **merge(arm("R", 88, 5, 5), body(14, 0, -22))),
    edit(GUARD, **merge(arm("L", 88, 5, 5), body(14, 0, 22))),
    edit(GUARD, **merge(arm("R", 80, 70, 80, 30), body(10, 0, 35))),
    edit(GUARD, **merge(arm("L", 140, 10, 70), body(-6, 0, 10, -10))),
    edit(GUARD, **merge(arm("R", 130, 10, 20), body(24, 0, -18, 10))),
]
PUNCH_WINDUPS = [
    edit(GUARD, **arm("R", 40, 20, 140)),
    edit(GUARD, **arm("L", 40, 20, 140)),
    edit(GUARD, **merge(arm("R", 30, 50, 120), body(6, 0, -25))),
    edit(GUARD, **merge(arm("L", 20, 15, 120), body(15, 0, -10))),
    edit(GUARD, **merge(arm("R", 60, 40, 150), body(-6, 0, -20))),
]
KICK_ENDS = [
    # front kick right, front kick left, right roundhouse, left side kick, right high kick
    edit(GUARD, **merge(leg("R", 85, 0, 5, False), body(-14))),
    edit(GUARD, **merge(leg("L", 85, 0, 5, False), body(-14))),
    edit(GUARD, **merge(leg("R", 70, 45, 10, False), body(-10, -20, 30))),
    edit(GUARD, **merge(leg("L", 40, 70, 5, False), body(-5, 30, -10))),
    edit(GUARD, **merge(leg("R", 115, 10, 0, False), body(-24))),
]
KICK_WINDUPS = [
    edit(GUARD, **leg("R", 60, 0, 100, False)),
    edit(GUARD, **leg("L", 60, 0, 100, False)),
    edit(GUARD, **merge(leg("R", 55, 30, 100, False), body(-4, 0, 20))),
    edit(GUARD, **merge(leg("L", 50, 45, 110, False), body(0, 10, -10))),
    edit(GUARD, **merge(leg("R", 80, 5, 110, False), body(-10))),
]
HIT_POSES = [
    edit(GUARD, **merge(body(-18, 0, 0, -30), arm("L", 30, 35, 60), arm("R", 30, 35, 60))),
    edit(GUARD, **merge(body(35, 0, 0, 15), arm("L", 25, 10, 90), arm("R", 25, 10, 90),
                        leg("L", 30, 4, 50), leg("R", 20, 4, 45))),
    edit(GUARD, **merge(body(-5, 15, 40, -10, 35), arm("L", 20, 45, 40), arm("R", 40, 20, 70))),
]


def taunt(n):
    if n == 1:  # the flex, bouncing
        return [(0.0, RELAXED), (0.3, FLEX), (0.55, edit(FLEX, **body(-10, 0, 0, -15))),
                (0.8, FLEX), (1.0, RELAXED)]
    if n == 2:  # beating the chest
        a = edit(RELAXED, **merge(arm("L", 70, -30, 120), arm("R", 30, 20, 80), body(-6)))
        b = edit(RELAXED, **merge(arm("L", 30, 20, 80), arm("R", 70, -30, 120), body(-6)))
        return [(0.0, RELAXED), (0.2, a), (0.4, b), (0.6, a), (0.8, b), (1.0, RELAXED)]
    point = edit(RELAXED, **merge(arm("R", 150, 5, 0), arm("L", 20, 25, 40), body(-8, 0, 0, -20)))
    return [(0.0, RELAXED), (0.35, point), (0.7, edit(point, **body(-8, 0, 15, -20, 20))),
            (1.0, RELAXED)]


def lie_writhe(base, amount):
    a = edit(base, **merge(leg("L", 40, 6, 70, False), arm("R", 60, 40, 60)))
    a = edit(a, turn=(base["turn"][0], 0.0, amount))
    a["air"] = False
    return [(0.0, base), (0.5, a), (1.0, base)]


def fall():
    lean = edit(GUARD, **merge(body(-30, 0, 0, -30), arm("L", 60, 50, 20), arm("R", 60, 50, 20),
                               leg("L", 35, 5, 40, False)))
    lean = edit(lean, turn=(-35, 0, 0))
    lean["air"] = False
    return [(0.0, GUARD), (0.35, lean), (0.75, SUPINE), (1.0, SUPINE)]


def get_up(start, sit):
    return [(0.0, start), (0.35, sit), (0.7, KNEEL), (1.0, GUARD)]


SIT = edit(pose(**merge(arm("L", -40, 20, 10), arm("R", -40, 20, 10), leg("L", 90, 5, 60, False),
                        leg("R", 85, 5, 80, False), body(20))), turn=(0, 0, 0))
HANDS_KNEES = edit(pose(**merge(arm("L", 90, 5, 0), arm("R", 90, 5, 0), leg("L", 90, 5, 90, False),
                                leg("R", 90, 5, 90, False), body(0, 0, 0, -40))), turn=(90, 0, 0))
HANDS_KNEES["air"] = False

# ---- the two-person moves: the attacker's and the victim's keys by clip seconds. The pair
# stands GAP apart, facing each other, when the throw starts; the victim's clip starts
# VICTIM_DELAY after the attacker's (its short "grabbed" clip first).
GAP = 0.62
VICTIM_DELAY = 0.2
REACH = edit(GUARD, **merge(arm("L", 80, 10, 40), arm("R", 80, 10, 40), body(18)))
HOIST = edit(CROUCH, **merge(arm("L", 170, 15, 20), arm("R", 170, 15, 20), body(-10, 0, 0, -25),
                             leg("L", 10, 8, 20), leg("R", 10, 8, 20)))
LIFTING = edit(GUARD, **merge(arm("L", 125, 15, 30), arm("R", 135, 15, 20), body(8, 0, 0, -15),
                              leg("L", 25, 8, 45), leg("R", 25, 8, 45)))
SLAM = edit(CROUCH, **merge(arm("L", 80, 20, 20), arm("R", 80, 20, 20), body(45, 0, 0, 20)))


def combo_clips(n, throw, impact):
    """The attacker's throw, the victim's grabbed and impact clips of combo `n`."""
    # Attacker seconds at which the throw's phases begin, scaled with the clip.
    s = throw / 2.9
    grab, lift, top, slam, stand = 0.0, 0.45 * s, 1.1 * s, 1.55 * s, 2.1 * s
    styles = {
        1: (-90, 0), 2: (90, 25), 3: (-90, -30), 4: (90, 0), 5: (-180, 15),
    }
    flip, roll = styles[n]
    attacker = [
        (grab, GUARD), (grab + 0.25 * s, REACH), (lift, REACH), ((lift + top) / 2, LIFTING),
        (top, HOIST), (top + 0.2 * s, HOIST), (slam, SLAM), (stand, SLAM),
        (throw, GUARD),
    ]
    grips = [
        {"from": (grab + 0.25 * s) / throw, "to": top / throw, "hand": "handR", "part": "chest"},
        {"from": (grab + 0.25 * s) / throw, "to": top / throw, "hand": "handL", "part": "pelvis"},
        {"from": top / throw, "to": (slam - 0.15 * s) / throw, "hand": "handR", "part": "chest"},
        {"from": top / throw, "to": (slam - 0.15 * s) / throw, "hand": "handL", "part": "pelvis"},
    ]
    grabbed = edit(GUARD, **merge(body(12, 0, 0, 10), arm("L", 50, 30, 40), arm("R", 50, 30, 40)))
    held = edit(grabbed, **merge(leg("L", 30, 10, 60, False), leg("R", 20, 10, 40, False)))
    # The victim's body over the attacker's shoulders: turned flat, lifted, carried over.
    over = edit(held, root=(0.0, 0.0, 0.32), turn=(flip, 0, roll), lift=1.0)
    high = edit(held, root=(0.0, 0.0, 0.36), turn=(flip * 1.1, 0, roll), lift=1.15)
    down = SUPINE if flip < 0 else PRONE
    landed = edit(down, root=(0.0, 0.0, 0.1))
    landed["air"] = False
    v = lambda t: max(0.0, t - VICTIM_DELAY)
    victim = [
        (0.0, held), (v(lift), held), (v(top), over), (v(top + 0.2 * s), high),
        (v(slam), landed), (impact, landed),
    ]
    return attacker, grips, [(0.0, grabbed), (0.2, held)], victim, down


def norm(keys, length):
    return [(min(1.0, t / length), p) for t, p in keys]


def loop(keys):
    return keys + [(1.0, keys[0][1])] if keys[-1][0] < 1.0 else keys


# ---- the library


def read_controllers():
    clips = {}
    for path in sorted(CONTROLLERS.glob("*.json")):
        c = json.loads(path.read_text())
        if c["name"] in NOT_FIGURES:
            continue
        for s in c["states"]:
            clip = s["clip"]
            name = clip.get("name", s["name"])
            rm = s.get("rootMotion", {})
            speed = rm["velocity"][2] if "velocity" in rm else 0.0
            entry = clips.setdefault(name, {"length": clip["length"], "loop": clip.get("loop", False),
                                            "speed": speed, "controllers": []})
            entry["controllers"].append(c["name"])
    return clips


def sequences(clips):
    out = {}  # clip: (file, sequence)

    def put(group, clip, keys, loop_=None, **extra):
        info = clips.get(clip, {"length": 1.0, "loop": True})
        is_loop = info["loop"] if loop_ is None else loop_
        ks = [key_json(t, p) for t, p in (loop(keys) if is_loop else keys)]
        out[clip] = (group, {"clip": clip, "loop": is_loop, "keys": ks, **extra})

    def walk(group, clip, base, **kw):
        info = clips[clip]
        put(group, clip, walk_cycle(abs(info["speed"]), info["length"], base, **kw))

    # Fighters.
    walk_clip = "locomotion_walk"
    clips.setdefault(walk_clip, {"length": 1.0, "loop": True, "speed": 1.7, "controllers": []})
    put("fighter", "locomotion_blend",
        [(0.0, GUARD), (0.5, edit(GUARD, **body(10, 0, -10, 6))), (1.0, GUARD)],
        walk={"clip": walk_clip, "speed": clips[walk_clip]["speed"]})
    put("fighter", walk_clip, walk_cycle(1.7, 1.0, GUARD, arms=False, hunch=4.0))
    for i in range(5):
        put("fighter", f"punch_{i}_windup", strike(PUNCH_WINDUPS[i], PUNCH_ENDS[i]))
        put("fighter", f"punch_{i}_recover", recover(PUNCH_ENDS[i]))
        put("fighter", f"kick_{i}_windup", strike(KICK_WINDUPS[i], KICK_ENDS[i]))
        put("fighter", f"kick_{i}_recover", recover(KICK_ENDS[i]))
    put("fighter", "dodge", [(0.0, GUARD), (0.3, edit(GUARD, **merge(body(-20, -25, 20, -10),
                                                               leg("R", 25, 20, 50)))),
                             (1.0, GUARD)])
    for n in (1, 2, 3):
        put("fighter", f"taunt_{n}", taunt(n))
        put("combo", f"combo_taunt_{n}", taunt(n))
    put("fighter", "intro", [(0.0, RELAXED), (0.3, ARMS_UP), (0.7, ARMS_UP), (1.0, GUARD)])
    put("fighter", "intro2", [(0.0, RELAXED), (0.35, FLEX), (0.75, FLEX), (1.0, GUARD)])
    for i, p in enumerate(HIT_POSES):
        put("fighter", f"hit{i}", [(0.0, GUARD), (0.3, p), (1.0, GUARD)])
    put("fighter", "fall", fall())
    put("fighter", "getupsupine", get_up(SUPINE, SIT))
    put("fighter", "getupprone", get_up(PRONE, HANDS_KNEES))

    # Combos.
    walk("combo", "combo_walk_in", REACH, arms=False)
    put("combo", "combo_done", [(0.0, GUARD), (0.5, edit(GUARD, **body(4, 0, 0, -6))), (1.0, GUARD)])
    for n in range(1, 6):
        attack, victim_name = f"combo{n}_attack", f"combo{n}_grabbed"
        impact = next(c for c in clips if c.startswith(f"combo{n}_") and c not in (attack, victim_name))
        throw, impact_len = clips[attack]["length"], clips[impact]["length"]
        a_keys, grips, g_keys, v_keys, down = combo_clips(n, throw, impact_len)
        put("combo", attack, norm(a_keys, throw), grips=grips, closeTo=GAP)
        put("combo", victim_name, norm(g_keys, clips[victim_name]["length"]), closeTo=GAP)
        put("combo", impact, norm(v_keys, impact_len), closeTo=GAP)
    put("combo", "combo_down", lie_writhe(SUPINE, 12), loop_=False)
    put("combo", "combo_lying", [(0.0, SUPINE), (0.5, edit(SUPINE, **body(0, 0, 0, 0, 20))),
                                 (1.0, SUPINE)])

    # The tag-in.
    walk("tag", "tag_walk", RELAXED)
    walk("tag", "tag_walk_in", GUARD, arms=False)
    reach_out = edit(RELAXED, **merge(arm("R", 85, 10, 10), body(12)))
    put("tag", "tag_touch", [(0.0, RELAXED), (0.4, reach_out), (0.7, reach_out), (1.0, RELAXED)],
        grips=[{"from": 0.35, "to": 0.75, "hand": "handR", "part": "handR"}])
    put("tag", "tag_wait", [(0.0, ARMS_CROSSED), (0.5, edit(ARMS_CROSSED, **body(0, 0, 0, 8, 25))),
                            (1.0, ARMS_CROSSED)])
    put("tag", "tag_idle", [(0.0, reach_out), (0.5, edit(reach_out, **body(14, 0, 0, 0, 10))),
                            (1.0, reach_out)])

    # The special moves: the hammer, the thrown furniture and the ring re-entry.
    raised = edit(GUARD, **merge(arm("R", 160, 20, 40), body(-10)))
    struck = edit(GUARD, **merge(arm("R", 60, 10, 10), body(20)))
    brace = edit(GUARD, **body(8, 0, 0, 10))
    put("moves", "hammer_ready", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    put("moves", "hammer_pick", [(0.0, GUARD), (0.4, CROUCH), (1.0, raised)])
    put("moves", "hammer_swing", [(0.0, raised), (0.3, struck), (0.5, raised), (0.7, struck),
                                  (1.0, raised)])
    put("moves", "hammer_hold", [(0.0, raised), (0.5, edit(raised, **body(0, 0, 0, 6))), (1.0, raised)])
    put("moves", "hammer_lower", [(0.0, RELAXED), (0.5, edit(RELAXED, **body(4))), (1.0, RELAXED)])
    put("moves", "hammer_brace", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    for clip, hit in (("hammer_light_hit", HIT_POSES[0]), ("hammer_heavy_hit", HIT_POSES[-1])):
        put("moves", clip, [(0.0, GUARD), (0.3, hit), (1.0, KNEEL)] if clip == "hammer_heavy_hit"
            else [(0.0, GUARD), (0.3, hit), (1.0, GUARD)])
    put("moves", "hammer_staggered", [(0.0, brace), (0.5, edit(brace, **body(18, 10, 0, 20))),
                                      (1.0, brace)])
    put("moves", "hammer_go_down", [(0.0, brace), (0.5, KNEEL), (1.0, SUPINE)])
    put("moves", "hammer_lying", [(0.0, SUPINE), (0.5, edit(SUPINE, **body(0, 0, 0, 0, 20))),
                                  (1.0, SUPINE)])
    carry = edit(GUARD, **merge(arm("L", 150, 10, 40), arm("R", 150, 10, 40)))
    hurl = edit(GUARD, **merge(arm("L", 80, 10, 10), arm("R", 80, 10, 10), body(25)))
    put("moves", "furniture_ready", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    put("moves", "furniture_pick_up", [(0.0, GUARD), (0.5, CROUCH), (1.0, carry)])
    put("moves", "furniture_throw", [(0.0, carry), (0.35, hurl), (1.0, GUARD)])
    put("moves", "furniture_watch", [(0.0, GUARD), (0.5, FLEX), (1.0, GUARD)])
    put("moves", "furniture_stand", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    put("moves", "furniture_brace", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    put("moves", "furniture_hit", [(0.0, GUARD), (0.3, HIT_POSES[-1]), (1.0, KNEEL)])
    put("moves", "furniture_down", [(0.0, SUPINE), (0.5, edit(SUPINE, **body(0, 0, 0, 0, 20))),
                                    (1.0, SUPINE)])
    walk("moves", "entry_climb_in", CROUCH, arms=False)
    walk("moves", "entry_walk_in", GUARD, arms=False)
    put("moves", "entry_wait", [(0.0, GUARD), (0.5, brace), (1.0, GUARD)])
    walk("moves", "entry_walk", RELAXED)

    # Round end, waiting bodies and the crowd.
    walk("round_end", "WalkToLoser", RELAXED)
    win = edit(ARMS_UP, **body(-12, 0, 0, -25))
    put("round_end", "Win", [(0.0, ARMS_UP), (0.25, win), (0.5, ARMS_UP), (0.75, win), (1.0, ARMS_UP)])
    stagger = edit(RELAXED, **merge(body(25, 10, 0, 35), arm("L", 5, 20, 5), arm("R", 5, 20, 5)))
    walk("round_end", "Stagger", stagger, hunch=25.0)
    put("round_end", "Lose", [(0.0, KNEEL), (0.4, edit(KNEEL, **body(40, 0, 0, 40))), (1.0, KNEEL)])
    put("round_end", "Idle", [(0.0, RELAXED), (0.5, edit(RELAXED, **body(4, 0, 0, 4))), (1.0, RELAXED)])
    put("round_end", "Waiting", [(0.0, ARMS_CROSSED),
                                 (0.5, edit(ARMS_CROSSED, **body(0, 0, 0, 6, -20))),
                                 (1.0, ARMS_CROSSED)])
    clap_open = edit(RELAXED, **merge(arm("L", 70, 30, 60), arm("R", 70, 30, 60)))
    clap_shut = edit(RELAXED, **merge(arm("L", 75, -5, 70, 20), arm("R", 75, -5, 70, 20)))
    put("crowd", "Clap", [(0.0, clap_open), (0.25, clap_shut), (0.5, clap_open), (0.75, clap_shut),
                          (1.0, clap_open)])
    jump = edit(ARMS_UP, lift=0.18)
    put("crowd", "Celebrate", [(0.0, ARMS_UP), (0.25, jump), (0.5, ARMS_UP), (0.75, jump), (1.0, ARMS_UP)])
    return out


def main():
    clips = read_controllers()
    found = sequences(clips)
    missing = [c for c, info in clips.items() if info["controllers"] and c not in found]
    if missing:
        for c in missing:
            print(f"no pose sequence for clip \"{c}\" (controllers {', '.join(clips[c]['controllers'])}): "
                  f"add one to {GENERATOR}", file=sys.stderr)
        sys.exit(1)
    OUT.mkdir(parents=True, exist_ok=True)
    skeleton = stamped(GENERATOR, {
        "height": 1.8,
        "notFigures": NOT_FIGURES,
        "parts": [{"name": n, "parent": p, "joint": list(j), "bone": list(b), "radius": r}
                  for n, p, j, b, r in SKELETON],
    })
    files = {"skeleton.json": skeleton}
    for clip in sorted(found):
        group, seq = found[clip]
        files.setdefault(f"{group}.json", stamped(GENERATOR, {"sequences": []}))["sequences"].append(seq)
    for old in OUT.glob("*.json"):
        if old.name not in files:
            old.unlink()
    for name, data in files.items():
        (OUT / name).write_text(json.dumps(data, indent=1) + "\n")
        print(f"wrote assets/poses/{name}")


if __name__ == "__main__":
    main()
