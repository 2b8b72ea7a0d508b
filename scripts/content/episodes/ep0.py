#!/usr/bin/env python3
"""Episode 0, the first night: a small town whose road was closed at dusk.

    scripts/content/episodes/ep0.py         (from the source root: writes content/templates/episode0.json)
    scripts/content/interactables.py        (lays out interactables_ep0.json through interactables() here)

The street runs north (+z) from the police barricade where the player wakes. Level 0 is the
barricade and the first gardens: one of every pickup within a few steps, the first zombie shuffling
across the road, the chest and its journal in the yard on the right, the garden pump (fuse, box,
lever) behind the garden fence on the left with a zombie by it. The first checkpoint (z 16) opens
level 1, the main street: houses and parked cars, a scare, zombies on the street and the pavement,
the shotgun in a yard on the left and the door key in the dark house on the right (its door open,
a candle inside, the officer who took the key waiting there); the wave key waits in the left yard
for those who want a fight. The last checkpoint (z 40) leads into the square (level 2): three more
zombies, the last journal and the gate in the barricade at the north end of town, which the door
key opens. Past the gate lies the end point.

The helpers below (solid, house, car, lamp, ...) are shared with episode 1 (ep1.py loads this file).
"""
import copy
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import interactables as ia  # noqa: E402

ROOT = Path(__file__).resolve().parents[3]
OBSTACLE = "Obstacle"


# ------------------------------------------------------------------------------------------------
# Dressing: every solid blocks the enemies' sight (layer Obstacle) unless said otherwise.

def solid(name, pos, scale, colour, material=None, layer=OBSTACLE, collider=True, rotation=None, mesh="box",
          children=(), components=(), visible=True):
    r = {"type": "MeshRenderer", "mesh": mesh, "color": colour}
    if material:
        r["material"] = material
    comps = ([r] if visible else []) + ([{"type": "BoxCollider"}] if collider else []) + list(components)
    o = {"name": name, "position": pos, "scale": scale, "layer": layer, "components": comps}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = list(children)
    return o


def group(name, children, pos=(0, 0, 0)):
    return {"name": name, "position": list(pos), "children": list(children)}


def house(name, x0, x1, z0, z1, height=5.0, wall="#6e5a4a", roof="#2e2a2a", material="Brick", window="#ffcf7a",
          lit=True, door_side=None):
    """A closed house facing the street: the shared house model stretched over the footprint, one
    invisible collider box for its walls (nobody goes in) and the light of a window."""
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, abs(x1 - x0), abs(z1 - z0)
    street = 1 if cx < 0 else -1  # the street is towards x = 0
    face = x1 if cx < 0 else x0
    parts = [solid("Walls", [cx, 3.0, cz], [sx, 6.0, sz], wall, visible=False),
             solid("Model", [cx, 0, cz], [sz / 7.4, 1.0, sx / 8.6], wall, mesh="models/house.json", collider=False,
                   rotation=[0, 90 * street, 0])]
    if lit:
        parts.append(ia.node("WindowLight", [face + street * 1.2, 2.2, cz],
                             [{"type": "Light", "lightType": "Point", "color": window, "intensity": 1.2, "range": 6}]))
    return group(name, parts)


def car(name, x, z, colour="#3a4a5a", heading=0, model="car", size=(1.8, 1.4, 4.3)):
    """A parked car (or truck): the shared model over an invisible collider the size of its body."""
    long_z = heading % 180 == 0
    body = list(size) if long_z else [size[2], size[1], size[0]]
    return group(name, [
        solid("Body", [x, 0.7, z], body, colour, visible=False),
        solid("Model", [x, 0, z], [1, 1, 1], colour, mesh=f"models/{model}.json", collider=False,
              rotation=[0, heading, 0]),
    ])


def lamp(name, x, z, colour="#ffb060", on=True, intensity=2.2, rng=13):
    """A street lamp (the shared model) with its light at the top."""
    children = [solid("Post", [0, 2.5, 0], [1.5, 5, 1.5], "#ffffff", mesh="models/lamp_post.json", collider=False)]
    if on:
        children.append(ia.node("Light", [0, 4.6, 0.3], [{"type": "Light", "lightType": "Point", "color": colour,
                                                           "intensity": intensity, "range": rng}]))
    o = {"name": name, "position": [x, 0, z], "children": children,
         "components": [{"type": "BoxCollider", "size": [0.3, 5, 0.3], "center": [0, 2.5, 0]}], "layer": OBSTACLE}
    return o


def barrel(name, x, z, colour="#8a3a20"):
    return solid(name, [x, 0.6, z], [1, 1.2, 1], colour, mesh="models/barrel.json")


def crate(name, x, z, size=1.4):
    return solid(name, [x, size / 2, z], [size, size, size], "#ffffff", mesh="models/crate.json")


def fence(name, x, z, length, along_z=True, colour="#6b4a2b"):
    """A garden fence run; one model per metre, one collider for the run."""
    n = max(1, int(round(length)))
    parts = []
    for i in range(n):
        off = -length / 2 + (i + 0.5) * length / n
        p = [0, 0.6, off] if along_z else [off, 0.6, 0]
        parts.append(solid(f"F{i}", p, [length / n, 1.2, 1], colour, mesh="models/fence.json", collider=False,
                           rotation=[0, 90, 0] if along_z else None))
    size = [0.15, 1.2, length] if along_z else [length, 1.2, 0.15]
    return {"name": name, "position": [x, 0, z], "layer": OBSTACLE, "children": parts,
            "components": [{"type": "BoxCollider", "size": size, "center": [0, 0.6, 0]}]}


def tree(name, x, z, height=6.0, colour="#ffffff"):
    return {"name": name, "position": [x, 0, z], "layer": OBSTACLE,
            "components": [{"type": "BoxCollider", "size": [0.6, height, 0.6], "center": [0, height / 2, 0]}],
            "children": [solid("Model", [0, height / 2, 0], [height / 2.2, height, height / 2.2], colour,
                               mesh="models/tree.json", collider=False)]}


def glow(name, at, colour="#ffe0a0", intensity=1.4, rng=3.5):
    """A small light just above something a player should notice in the dark (a key, a gun)."""
    return ia.node(name, [at[0], at[1] + 1.2, at[2]], [{"type": "Light", "lightType": "Point", "color": colour,
                                                         "intensity": intensity, "range": rng}])


def decal(name, pos, scale, colour, material=None):
    """Flat paint on the ground (road lines, puddles): no collider, on the ground layer."""
    return solid(name, pos, scale, colour, material, layer="Ground", collider=False)


def path(name, origin, points):
    return {"name": name, "position": list(origin), "components": [{"type": "WayPointContainer"}],
            "children": [{"name": f"P{i}", "position": list(p)} for i, p in enumerate(points)]}


def zombie(episode, i, pos, heading, path_name=None, node=None, extra=None):
    zm = {"type": "ZombieManager", "PlayerPrefValue": f"E{episode}_Zombie_{i}"}
    if path_name:
        zm["Path"] = f"Env/Zombies/{path_name}"  # from the template root
    if node is not None:
        zm["CurrentNode"] = node
    if extra:
        zm.update(extra)
    return {"template": "zombie", "name": f"Zombie{i}", "position": list(pos), "rotation": [0, heading, 0],
            "components": [zm]}


def outer_walls(material, colour, ground_material, ground_colour):
    """The level's floor and the four walls round the 24 x 92 street (the tests and checks know these)."""
    return [
        {"name": "Ground", "position": [0, -0.5, 36.0], "scale": [24, 1, 92.0], "layer": "Ground",
         "components": [{"type": "MeshRenderer", "material": ground_material, "mesh": "box", "color": ground_colour},
                        {"type": "BoxCollider"}]},
        solid("WallLeft", [-12.5, 3, 36.0], [1, 6, 92.0], colour, material),
        solid("WallRight", [12.5, 3, 36.0], [1, 6, 92.0], colour, material),
        solid("WallBack", [0, 3, -10.5], [24, 6, 1], colour, material),
        solid("WallEnd", [0, 3, 82.5], [24, 6, 1], colour, material),
    ]


def cinematic(name, duration, keys, cannot_skip, fov=50):
    return {"name": name, "active": False,
            "components": [{"type": "TimelinePlayer", "duration": duration, "playOnEnable": True,
                            "transformTracks": [{"path": "CineCam", "keys": [
                                {"time": t, "position": p, "rotation": r} for t, p, r in keys]}]},
                           {"type": "CinematicsHandler", "CannotSkipped": cannot_skip}],
            "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5, "fieldOfView": fov}]}]}


def level_trigger(name, z, cinematics):
    return {"name": name, "tag": "LT", "layer": "Trigger", "position": [0, 2, z], "active": False,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 2]},
                           {"type": "LevelTriggerHandler", "HasCinematics": cinematics}]}


def wave_and_end(e, spawns, end_z=78.0):
    """The wave trigger (started by the wave key), its cinematic, the spawn points and the end point."""
    return [
        {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 28.0], "active": False,
         "components": [{"type": "SpecialEventHandler", "waveprefs": f"E{e}_Wave"}]},
        {"name": "WaveCinematic", "active": False,
         "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                         "transformTracks": [{"path": "CineCam", "keys": [
                             {"time": 0, "position": [0, 8, 18.0], "rotation": [35, 0, 0]},
                             {"time": 3, "position": [0, 5, 26.0], "rotation": [20, 0, 0]}]}]}],
         "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]},
        group("SpawnPoints", [{"name": f"Spawn{i}", "position": p} for i, p in enumerate(spawns)]),
        {"name": "EndPoint", "tag": "EndPoint", "layer": "Trigger", "position": [0, 2, end_z], "active": False,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 4]}]},
    ]


def move(objects, positions):
    """Moves the generated interactables named in positions ({name: [x, y, z]})."""
    for o in objects["children"]:
        if o["name"] in positions:
            o["position"] = positions[o["name"]]
    return objects


def write(e, episode):
    path = ROOT / "content" / "templates" / f"episode{e}.json"
    path.write_text(json.dumps(episode, indent=1) + "\n")


# ------------------------------------------------------------------------------------------------
# Episode 0

# Where the generated pickups and puzzles lie in town (the rest keep interactables.py's places:
# the garden pump on the left of level 0, the chest in the right yard, the gate at z 72).
PLACES = {
    "AmmoPistol": [2, 0.3, 3], "MedicBox": [4, 0.3, 3], "Diamond": [-4, 0.4, 3],
    "AmmoShotgun": [-9.5, 0.3, 27.5],
    "Journal0": [9, 0.3, 11], "Journal1": [9.5, 0.3, 23], "Journal2": [-9.5, 0.3, 50],
    "DoorKey": [10.8, 0.3, 30.3], "WaveKey": [-9.5, 0.3, 22],
    "Fuse": [-6, 0.3, 1], "DiamondInChest": [9, 0.35, 14],
}


# The rat's loop, in the left yard behind the garden fence of level 1.
RAT_LOOP = [[-11.2, 0, 20.5], [-10.4, 0, 20.5], [-10.4, 0, 26], [-11.2, 0, 26]]


def cache(objects, source, name, pos, flag, handler="AmmoHandler", field="AmmosPrefsName"):
    """One more pickup like `source` (its model too) at pos, with its own progress flag."""
    o = copy.deepcopy(next(c for c in objects["children"] if c["name"] == source))
    o["name"], o["position"] = name, list(pos)
    next(c for c in o["components"] if c["type"] == handler)[field] = flag
    objects["children"].append(o)
    return objects


# The police's spare rounds, left in the yard behind the hall on the square.
CACHE = [10.5, 0.3, 57.0]


def interactables(objects, e):
    cache(objects, "AmmoPistol", "AmmoCache", CACHE, "E0_Ammo_2")
    for o in objects["children"]:
        if o["name"] == "RatPath":
            for p, pos in zip(o["children"], RAT_LOOP):
                p["position"] = pos
        elif o["name"] == "Rat":
            o["position"] = [RAT_LOOP[0][0], 0.12, RAT_LOOP[0][2]]
    return move(objects, PLACES)


# The dark house on main street, where the officer went with the gate key: the one house whose door
# stands open (x = 7.5, z 27.5..29.5); one room, a candle, the key on the floor at the back.
DARK_HOUSE = dict(x0=7.5, x1=12.0, z0=25.5, z1=31.5, door0=27.5, door1=29.5, height=4.5)


def dark_house():
    b, t = DARK_HOUSE, 0.4
    wall, h = "#6e5a4a", DARK_HOUSE["height"]
    mid, cx = (b["z0"] + b["z1"]) / 2, (b["x0"] + b["x1"]) / 2
    return group("DarkHouse", [
        solid("WallBack", [b["x1"] - t / 2, h / 2, mid], [t, h, b["z1"] - b["z0"]], wall, "Brick"),
        solid("WallSouth", [cx, h / 2, b["z0"] + t / 2], [b["x1"] - b["x0"], h, t], wall, "Brick"),
        solid("WallNorth", [cx, h / 2, b["z1"] - t / 2], [b["x1"] - b["x0"], h, t], wall, "Brick"),
        solid("WallFrontS", [b["x0"] + t / 2, h / 2, (b["z0"] + b["door0"]) / 2], [t, h, b["door0"] - b["z0"]], wall,
              "Brick"),
        solid("WallFrontN", [b["x0"] + t / 2, h / 2, (b["door1"] + b["z1"]) / 2], [t, h, b["z1"] - b["door1"]], wall,
              "Brick"),
        solid("Lintel", [b["x0"] + t / 2, h - 1.0, (b["door0"] + b["door1"]) / 2], [t, 2.0, b["door1"] - b["door0"]],
              wall, "Brick", collider=False),
        solid("Roof", [cx, h + 0.2, mid], [b["x1"] - b["x0"] + 0.6, 0.4, b["z1"] - b["z0"] + 0.6], "#2e2a2a", "Wood"),
        solid("Floor", [cx, 0.01, mid], [b["x1"] - b["x0"] - 0.8, 0.02, b["z1"] - b["z0"] - 0.8], "#5a4a3a", "Wood",
              layer="Ground", collider=False),
        solid("Table", [10.9, 0.4, 26.8], [1.0, 0.8, 1.4], "#4a3424", "Wood"),
        ia.node("Candle", [10.9, 1.0, 26.8], [{"type": "Light", "lightType": "Point", "color": "#ffb060",
                                               "intensity": 1.2, "range": 5}, {"type": "FireLight"}]),
    ])


def town_env():
    red, sodium = "#ff4030", "#ffb060"
    items = outer_walls("Brick", "#3a3230", "Asphalt", "#4a4d52")
    # Road paint and the pavements' kerbs (flat, so nobody trips on them).
    items += [decal(f"Line{i}", [0, 0.01, -6 + 8 * i], [0.25, 0.02, 3], "#d8d0a0") for i in range(11)]
    items += [decal("KerbLeft", [-5.5, 0.01, 36], [0.3, 0.02, 92], "#8a8a8a", "Concrete"),
              decal("KerbRight", [5.5, 0.01, 36], [0.3, 0.02, 92], "#8a8a8a", "Concrete")]

    # Level 0: the police barricade at the south end and the first gardens.
    items.append(group("Barricade", [
        car("PoliceCar", 0, -7.5, "#d8d8e0", heading=90),
        solid("Lightbar", [0, 1.85, -7.5], [0.9, 0.15, 0.3], "#3050ff", "Plastic", collider=False),
        ia.node("Siren", [0, 2.2, -7.5], [{"type": "Light", "lightType": "Point", "color": "#4060ff", "intensity": 2.5,
                                             "range": 9}]),
        barrel("Barrel0", -4, -7), barrel("Barrel1", 4.2, -6.8, "#506070"),
        solid("Sawhorse0", [-7, 0.5, -6], [3, 0.3, 0.3], red, "Plastic"),
        solid("Sawhorse1", [7, 0.5, -6], [3, 0.3, 0.3], red, "Plastic"),
        ia.node("Flare", [-3, 0.3, -5], [{"type": "Light", "lightType": "Point", "color": "#ff3020", "intensity": 2,
                                           "range": 7}, {"type": "FireLight"}]),
    ]))
    items += [house("HouseL0", -12, -7, -10, -1, wall="#6e5a4a"),
              house("HouseR0", 7.5, 12, -10, 0, wall="#5a6470", material="Concrete"),
              fence("GardenFenceL", -7, 6.5, 11), fence("YardFenceR", 7, 8.5, 5),
              tree("GardenTree", -10.5, 0.5), crate("YardCrate", 11, 8.5, 1.2),
              lamp("Lamp0", 5.8, 2), lamp("Lamp1", -5.8, 12)]

    # Level 1: the main street, houses both sides with yards between them.
    items += [house("HouseL1", -12, -7, 14.5, 19.5, wall="#7a6450"),
              house("HouseR1", 7.5, 12, 16.5, 21, wall="#6a5a6a"),
              house("HouseL2", -12, -7, 31, 39, wall="#5a5040", window="#9fc0ff"),
              dark_house(),
              house("HouseR3", 7.5, 12, 37, 42.5, wall="#5a6470", material="Concrete"),
              fence("YardFenceL1", -7, 21.75, 4.5), fence("YardFenceR1", 7, 32.5, 2),
              car("CarBlue", -3.2, 23, "#2a4a7a"), car("CarRed", 3.4, 30, "#7a2a2a"),
              car("BurntCar", 3.6, 37.5, "#201a18", heading=90),
              lamp("Lamp2", 5.8, 20), lamp("Lamp3", -5.8, 30, on=False), lamp("Lamp4", 5.8, 44)]
    items.append(ia.node("CarFire", [3.6, 1.6, 37.5], [{"type": "Light", "lightType": "Point", "color": "#ff7a30",
                                                        "intensity": 2.5, "range": 10}, {"type": "FireLight"}],
                         children=[solid("Flames", [0, 0, 0], [1.2, 0.4, 1.0], "#d05010", collider=False)]))

    # Level 2: the square and the barricade out of town (the gate is the interactables' door wall).
    items += [house("ShopL", -12, -7.5, 42, 47, wall="#6a6050", window="#c0ffd0"),
              solid("Kiosk", [-10, 1.3, 58], [3.5, 2.6, 3], "#4a5a3a", "Wood"),
              solid("Monument", [3, 1.2, 52.5], [1.6, 2.4, 1.6], "#8a8a80", "Concrete"),
              solid("Plinth", [3, 0.2, 52.5], [3, 0.4, 3], "#7a7a70", "Concrete"),
              house("Hall", 7.5, 12, 44, 53, height=6.5, wall="#6a5a4a"),
              car("VanWhite", 10.5, 69, "#c8c8c0"), barrel("Barrel2", -9, 69), barrel("Barrel3", -10.5, 70.2, "#506070"),
              crate("Crate5", 7, 69.5), lamp("Lamp5", -5.8, 56), lamp("Lamp6", 5.8, 62, colour="#ffd8a0"),
              lamp("Lamp7", -5.8, 76, colour="#ff4030", intensity=1.6)]
    # Old crates along the street (level 2 keeps the names Crate0..4 for older checks).
    items += [crate("Crate0", 10.5, 13.5, 1.2), crate("Crate1", -10.5, 10, 1.2), crate("Crate2", 10.8, 33, 1.0),
              crate("Crate3", -8.5, 44.5 + 4, 1.2), crate("Crate4", -10.8, 64, 1.2)]

    items += [glow("KeyGlow", PLACES["DoorKey"]), glow("WaveKeyGlow", PLACES["WaveKey"], "#ff9080"),
              glow("GunGlow", [-9.5, 0.6, 30]), glow("FuseGlow", PLACES["Fuse"], "#b0ffb0"),
              glow("PumpGlow", [-11.2, 0.6, 6], "#c0e0ff", rng=4.5), glow("CacheGlow", CACHE)]

    zombies = [
        path("Path0", [0, 0, 12], [[-4, 0, 0], [3, 0, 0], [3, 0, 2], [-4, 0, 2]]),
        path("Path1", [0, 0, 61], [[-7, 0, 0], [0, 0, 0]]),
        path("Path2", [0, 0, 30], [[-4, 0, 0], [1, 0, 0], [1, 0, 4], [-4, 0, 4]]),
        zombie(0, 0, [-4, 0, 12], 90, "Path0"),
        zombie(0, 1, [1, 0, 34], 180, "Path2", node=2),
        zombie(0, 2, [-7, 0, 61], 90, "Path1"),
        zombie(0, 3, [9, 0, 66], 200),
        # The shotgun's yard and the kiosk on the square each keep one more.
        path("Path3", [0, 0, 0], [[-10.5, 0, 28.5], [-10.5, 0, 25]]),
        zombie(0, 4, [-10.5, 0, 28.5], 180, "Path3"),
        zombie(0, 5, [-9.5, 0, 67], 150),
        # One in the garden by the pump, one walking the right pavement to the key's yard and one
        # pacing the far side of the square: a newcomer meets them one at a time. The square's
        # walkers keep 12 m from where the level starts, so a resumed player gets a moment to look.
        path("Path4", [0, 0, 0], [[-9.5, 0, 9.5], [-9.5, 0, 4.5]]),
        zombie(0, 6, [-9.5, 0, 9.5], 180, "Path4"),
        path("Path5", [0, 0, 0], [[6.2, 0, 36], [6.2, 0, 29]]),
        zombie(0, 7, [6.2, 0, 36], 180, "Path5"),
        path("Path6", [0, 0, 0], [[2.5, 0, 61.5], [7, 0, 61.5], [7, 0, 63.5], [2.5, 0, 63.5]]),
        zombie(0, 8, [2.5, 0, 63.5], 270, "Path6", node=3),
        # What is left of the officer, in the dark house with the key.
        zombie(0, 9, [10.0, 0, 28.5], 270),
        # And one walking past the kiosk on the square.
        path("Path7", [0, 0, 0], [[-6.5, 0, 62.5], [-6.5, 0, 58.5]]),
        zombie(0, 10, [-6.5, 0, 62.5], 180, "Path7"),
        # And one by the spare rounds behind the hall.
        path("Path8", [0, 0, 0], [[9.5, 0, 59], [11, 0, 56.5]]),
        zombie(0, 11, [9.5, 0, 59], 200, "Path8"),
    ]
    return [{"template": "interactables_ep0"},
            {"template": "upgrade_station", "name": "UpgradeStation", "position": [8, 0, 4.0], "rotation": [0, -90, 0]},
            group("Town", items), {"name": "Zombies", "children": zombies}]


def episode():
    return {
        "name": "Episode0",
        "children": [
            {"template": "weapon_pickup", "name": "WeaponPickup", "position": [-9.5, 0.6, 30], "rotation": [0, 90, 0],
             "active": False,
             "components": [{"type": "WeaponUnlockHandler", "WeaponId": 1, "WeaponPrefsValue": "E0_Weapon1"}]},
            {"name": "Env", "active": False, "children": town_env()},
            group("PlayerStarts", [
                {"name": "Level0", "position": [0, 1, 0.0], "rotation": [0, 0, 0]},
                {"name": "Level1", "position": [0, 1, 18.0], "rotation": [0, 0, 0]},
                {"name": "Level2", "position": [0, 1, 48.0], "rotation": [0, 0, 0]}]),
            group("LevelTriggers", [level_trigger("LT0", 16, True), level_trigger("LT1", 40, False),
                                    level_trigger("LT2", 64, False)]),
            group("Cinematics", [
                # Over the barricade and up the empty street, down to where the player wakes.
                cinematic("Level0Intro", 4.0, [(0, [6, 7, -9], [28, -20, 0]), (2.0, [2, 5, 6], [18, -5, 0]),
                                               (4.0, [-1, 2.2, -2], [8, 10, 0])], False),
                # The main street opens: the burning car, then the player's view.
                cinematic("Level1Intro", 3.0, [(0, [-3, 5, 14], [20, 20, 0]), (3.0, [0, 2.2, 17], [6, 0, 0])], True)]),
            *wave_and_end(0, [[-4, 0, 33.0], [0, 0, 35.0], [4, 0, 33.0]]),
        ]}




# ------------------------------------------------------------------------------------------------
# The playthrough scripts (content/scripts/playthrough/episode<N>*.json), written from here so the
# route follows the layout. Player steps only: walk, look, interact, fire, click the panels.

PISTOL = "Player/Recoil/PlayerCam/Pistol"


def shoot(episode, name, shots, gun=PISTOL, gap=12, part="Hips/Spine/Chest/Neck/Head/Skin", under="Env/Zombies",
          reload=True):
    """Aim at the zombie's head and fire `shots` times (two head shots fell one; no more than a clip
    between reloads), check it fell, and reload unless told not to."""
    target = f"Episodes/Episode{episode}/{under}/{name}"
    steps = []
    for _ in range(shots):
        steps += [{"look_at": f"{target}/{part}"}, {"fire": gun}, {"frames": gap}]
    steps.append({"expect_field": {"target": f"AIHealth@{target}", "field": "Killed", "equals": True}})
    # A fresh clip before the next fight, as a player would.
    return steps + ([{"press": "Reload"}, {"wait": 1.3}] if reload else [])


def come_near(episode, name, most, timeout=20):
    """Wait until a walker has seen the player and come within `most` metres."""
    return [{"until": {"expect_distance": {"target": f"Episodes/Episode{episode}/Env/Zombies/{name}", "to": "Player",
                                           "max": most}}, "timeout": timeout}]


def take(target, close=None, frames=2):
    """Look at a pickup or puzzle within reach and use it; close the panel it opens."""
    steps = [{"look_at": target}, {"frames": frames}, {"interact": True}]
    if close:
        steps += [{"frames": 1}, {"click": close}]
    return steps


def placed_zombies(env):
    """How many zombies the episode places (the wave's come on top of these)."""
    return sum(1 for o in env if o.get("name") == "Zombies" for z in o["children"] if z.get("template") == "zombie")


def fight_wave_rounds(episode, placed, size=4, rounds=3, gap=12):
    """The wave fought where the player stands, whatever order it comes out in: each time one
    more zombie stands in the level (the `placed` ones stay, dead or alive), rounds of shots go at
    every wave zombie in turn (a shot at one not out yet or down already is lost), and the wave's
    kill count must keep up."""
    w = f"Episodes/Episode{episode}/WaveTrigger"
    kills = {"target": "GamePlayHandler", "field": "EnemiesKilledInWave"}
    steps = [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}},
              "timeout": 2}, {"look_at": {"direction": [0, 0, 1]}}]
    for j in range(1, size + 1):
        steps += [{"until": {"expect_count": {"template": "zombie", "equals": placed + j}}, "timeout": 30}]
        for _ in range(rounds):
            for k in range(size):
                steps += [{"look_at": f"{w}/Zombie{k}/Hips/Spine/Chest/Neck/Head/Skin"},
                          {"fire": PISTOL}, {"frames": gap}]
        # A later one may fall in the same rounds.
        steps += [{"until": {"expect_field": dict(kills, equals=j + 0.5, tolerance=0.5)}, "timeout": 4}]
    return steps + [{"until": {"expect_field": dict(kills, equals=size)}, "timeout": 20},
                    {"press": "Reload"}, {"wait": 1.3},
                    {"expect_store": {"key": f"E{episode}_Wave", "equals": 1}},
                    {"until": {"expect_active": {"target": w, "value": False}}, "timeout": 8}]


def through_trigger(seconds=1.0):
    """Walk straight on (+z) through a checkpoint whose cinematic takes the player away meanwhile."""
    return [{"look_at": {"direction": [0, 0, 1]}}, {"walk": {"axis": "Vertical", "value": 1, "for": seconds}}]


def walk(*points, run=12):
    return [{"walk": {"to": list(p), "for": run}} for p in points]


def sprint(seconds):
    return {"key": "LeftShift", "for": seconds}


def write_script(name, doc):
    path = ROOT / "content" / "scripts" / "playthrough" / name
    path.parent.mkdir(parents=True, exist_ok=True)
    head = {k: v for k, v in doc.items() if k != "steps"}
    lines = [f" {json.dumps(k)}: {json.dumps(v)}," for k, v in head.items()]
    steps = ",\n".join("  " + json.dumps(s) for s in doc["steps"])
    path.write_text("{\n" + "\n".join(lines) + "\n \"steps\": [\n" + steps + "\n ]\n}\n")


I = "Episodes/Episode0/Env/Interactables"


def playthrough_first():
    steps = [
        {"frames": 1},
        {"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 0}},
        {"expect_active": {"target": "Episodes/Episode0/Cinematics/Level0Intro", "value": True}},
        {"click": "Canvas/CinematicPanel/Skip"},
        {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 2},
        {"mark": "level 0: the first zombie"},
    ]
    steps += shoot(0, "Zombie0", 4)
    steps += [{"mark": "level 0: one of every pickup"}]
    steps += walk([2, 1, 1.8]) + take(f"{I}/AmmoPistol")
    steps += [{"expect_field": {"target": "Text@UImanager.NumberofAmmos", "field": "text", "equals": "+24"}}]
    steps += walk([4, 1, 1.8]) + take(f"{I}/MedicBox")
    steps += walk([-4, 1, 1.8]) + take(f"{I}/Diamond")
    steps += [{"mark": "level 0: the garden pump (fuse, fuse box, lever)"}]
    steps += walk([-5.2, 1, 0.2]) + take(f"{I}/Fuse", "Canvas/FusePanel/Box/Close")
    steps += [{"expect_store": {"key": "E0_Fuse_0", "equals": 1}}]
    steps += walk([-6.5, 1, -0.2], [-8.5, 1, 0.2])
    steps += shoot(0, "Zombie6", 4)
    steps += walk([-10.2, 1, 4]) + take(f"{I}/FuseBox")
    steps += [{"until": {"expect_store": {"key": "E0_Power_0", "equals": 1}}, "timeout": 3}]
    steps += walk([-10.2, 1, 8]) + take(f"{I}/Lever")
    steps += [{"until": {"expect_store": {"key": "E0_Water_0", "equals": 1}}, "timeout": 16}, {"wait": 2}]
    steps += walk([-9, 1, 13.2], [-5, 1, 13.2])
    steps += [{"mark": "level 0: the journal gives the chest's code"}]
    steps += walk([0, 1, 12.5], [5.5, 1, 12], [8.8, 1, 12.3]) + take(f"{I}/Journal0", "Canvas/JournalPanel/Box/Close")
    steps += take(f"{I}/Chest")
    steps += [{"click": "Canvas/LockNumPadPanel/Box/Dial0/Plus"}] * 4
    steps += [{"click": "Canvas/LockNumPadPanel/Box/Dial1/Minus"}] * 3
    steps += [{"click": "Canvas/LockNumPadPanel/Box/Dial2/Plus"}] * 2
    steps += [{"click": "Canvas/LockNumPadPanel/Box/Confirm"}, {"expect_log": "Open"}, {"wait": 2.9}]
    steps += take(f"{I}/DiamondInChest")
    steps += [{"expect_store": {"key": "E0_Diamond_1", "equals": 1}}]
    steps += [{"mark": "the first checkpoint"}]
    steps += walk([4, 1, 14.2]) + through_trigger()
    steps += [{"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 8},
              {"expect_record": {"path": "ES[0].levelsCompleted", "equals": 1}},
              {"mark": "level 1: the main street"}]
    steps += walk([0, 1, 22])
    steps += shoot(0, "Zombie1", 4)
    # The pavement walker comes down towards the player.
    steps += [{"until": {"expect_distance": {"target": "Episodes/Episode0/Env/Zombies/Zombie7", "to": "Player",
                                             "max": 11}}, "timeout": 15}]
    steps += shoot(0, "Zombie7", 4)
    steps += walk([6, 1, 23], [8.3, 1, 23]) + take(f"{I}/Journal1", "Canvas/JournalPanel/Box/Close")
    steps += walk([5, 1, 24.5], [-4, 1, 27.5])
    steps += shoot(0, "Zombie4", 4)
    steps += walk([-8.3, 1, 27.5]) + take(f"{I}/AmmoShotgun")
    steps += walk([-8.3, 1, 29]) + take("Episodes/Episode0/WeaponPickup", "Canvas/PickedGunPanel/Box/Close")
    steps += [{"mark": "level 1: the wave key and the wave"}]
    steps += walk([-6.3, 1, 27], [-6.3, 1, 24.5], [-8.8, 1, 23.3]) + take(f"{I}/WaveKey", "Canvas/KeyPanel/Box/Close")
    steps += [{"expect_active": {"target": "Episodes/Episode0/WaveTrigger", "value": True}},
              {"press": "Heal"}, {"wait": 1.0}]
    steps += walk([-6.3, 1, 24.5], [-4, 1, 26], [-1, 1, 28.4])
    # They come running from the far end of the street: stand and meet them.
    steps += fight_wave_rounds(0, placed_zombies(town_env()))
    steps += [{"press": "Heal"}, {"mark": "level 1: the door key in the dark house"}]
    steps += walk([5.8, 1, 25.5], [5.8, 1, 28.5])
    steps += shoot(0, "Zombie9", 4)
    steps += walk([8.7, 1, 28.5], [9.6, 1, 29.6]) + take(f"{I}/DoorKey", "Canvas/KeyPanel/Box/Close")
    steps += [{"expect_store": {"key": "E0_Key_Door", "equals": 1}},
              {"expect_active": {"target": "Episodes/Episode0/EndPoint", "value": True}},
              {"mark": "the last checkpoint"}]
    steps += walk([8.7, 1, 28.5], [5.8, 1, 28.5], [5.4, 1, 35.5], [0.5, 1, 36], [0.5, 1, 41.5])
    steps += [{"until": {"expect_record": {"path": "ES[0].levelsCompleted", "equals": 2}}, "timeout": 2},
              {"expect_log_prefix": "Game Saved Data"}, {"frames": 2},
              {"snapshot": "last_checkpoint"},
              {"include": "episode0_last.json"}]
    return {"comment": "Episode 0 from a fresh data folder as a player plays it: the first zombie, the pickups, "
                       "the journal's code for the chest, the first checkpoint, the main street's zombie, the "
                       "shotgun and the door key, the last checkpoint, then the square and the gate out of town.",
            "seed": 3, "scene": "GamePlay", "steps": steps}


def playthrough_last():
    steps = [{"mark": "level 2: the square"}]
    # The square's walkers keep their distance from the start: step up and let them come.
    steps += walk([0, 1, 49])
    steps += shoot(0, "Zombie2", 4)
    steps += walk([-2, 1, 51])
    steps += come_near(0, "Zombie8", 12)
    steps += shoot(0, "Zombie8", 4)
    steps += walk([-5, 1, 50.5], [-8.3, 1, 50.5]) + take(f"{I}/Journal2", "Canvas/JournalPanel/Box/Close")
    steps += walk([-2, 1, 54])
    steps += [{"until": {"expect_distance": {"target": "Episodes/Episode0/Env/Zombies/Zombie10", "to": "Player",
                                             "max": 10}}, "timeout": 12}]
    steps += shoot(0, "Zombie10", 4)
    steps += walk([-2, 1, 56])
    steps += shoot(0, "Zombie5", 4)
    steps += walk([3, 1, 60])
    steps += shoot(0, "Zombie3", 4)
    steps += shoot(0, "Zombie11", 4)
    steps += walk([6.5, 1, 57.5], [9.3, 1, 57.2]) + take(f"{I}/AmmoCache")
    steps += [{"expect_store": {"key": "E0_Ammo_2", "equals": 1}}]
    steps += walk([2, 1, 68], [0, 1, 70.6]) + take(f"{I}/DoorWall/Door")
    steps += [{"expect_store": {"key": "E0_Door_0", "equals": 1}}, {"wait": 3.5},
              {"walk": {"to": [0, 1, 77], "for": 8}},
              {"until": {"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}}, "timeout": 5},
              {"expect_record": {"path": "EpisodeCompleted", "equals": 1}},
              {"expect_record": {"path": "ES[0].levelsCompleted", "equals": 2}},
              {"expect_store": {"key": "E0_Key_Door", "equals": 1}},
              {"expect_log_prefix": "Game Saved Data"}]
    return {"steps": steps}


def playthrough_resume():
    return {"comment": "Episode 0 again from the save taken at its last checkpoint: the main menu's Play "
                       "continues in the square, and the gate still opens with the key "
                       "found before.", "seed": 3, "steps": enter_from_menu(0, 2) + [{"include": "episode0_last.json"}]}


def enter_from_menu(episode, level):
    """From the splash to the main menu, whose Play continues at the checkpoint last reached (the
    episode selection would start the episode over from its first level)."""
    return [
        {"until": {"expect_scene": "MainMenu"}, "timeout": 12},
        {"wait_real": 1},
        {"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": episode}},
        {"click": "MenuCanvas/Buttons/Play"},
        {"until": {"expect_scene": "GamePlay"}, "timeout": 5},
        {"frames": 1},
        {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": level}},
        {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 8},
    ]


if __name__ == "__main__":
    write(0, episode())
    write_script("episode0.json", playthrough_first())
    write_script("episode0_last.json", playthrough_last())
    write_script("episode0_resume.json", playthrough_resume())
