#!/usr/bin/env python3
"""Episode 3, rooftops and an apartment block: the courtyard, the back alley, two roofs.

    scripts/content/episodes/ep3.py      (from the source root: writes content/templates/episode3.json
                                          and the playthrough scripts episode3*.json; then run
                                          scripts/content/interactables.py for interactables_ep3.json,
                                          which takes `interactables` below)

The way: the courtyard between the blocks (two zombies, the chest and its code on a bench; the
laundry through the right-hand wall, a zombie and a diamond; the bin store through the left-hand
wall, a zombie and a box of rounds) -> checkpoint 0 at the gate to the
back alley (the cat's cinematic) -> the alley (a zombie; the bike cellar through the left-hand
wall, a zombie and the shotgun rounds) and the ramp up to the low roof (two
zombies; the fuse in the stair hut, where a zombie waits; the fuse box and the lever by the left
wall lift the hatch gate at the foot of the ramp to the high roof; the red-tagged wave key) -> the
high roof, where the wave comes between the blockers -> checkpoint 1 -> the door key in the pigeon
loft, the roof door and the end point on the landing behind it.
"""
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
sys.path.insert(0, str(HERE))
import interactables as ix  # noqa: E402
import levelkit as lk  # noqa: E402

ROOT = HERE.parents[2]
TEMPLATES = ROOT / "content" / "templates"
END_Z = 104          # the end point; the roof door stands 6 before it (interactables.END_Z)
Z_MIN, Z_MAX = -10.0, 108.0
ROOF_A, ROOF_B = 4.2, 8.2   # roof heights: the low block (z 36..60) and the high block (z 60..108)
BRICK, BRICK_DARK, CONCRETE, TAR = "#7a4c3a", "#5e3a2e", "#66625c", "#2f3033"
WATER = "#23475a"


# ------------------------------------------------------------------------------------------------
# Interactables: the generated set, moved onto the courtyard, the alley and the roofs.

def interactables(objects, e):
    place = lk.place
    a, b = ROOF_A, ROOF_B
    # Courtyard.
    place(objects, "MedicBox", [3, 0.3, -3])
    place(objects, "Diamond", [18.6, 1.2, -1.5])
    place(objects, "AmmoPistol", [-18.6, 1.05, 13.2])
    place(objects, "Journal0", [6.5, 0.5, 6])
    place(objects, "Chest", [9, 0, 18], rotation=[0, 180, 0])
    place(objects, "DiamondInChest", [9, 0.35, 18])
    # Alley.
    place(objects, "Journal1", [-9, 0.3, 33])
    place(objects, "AmmoShotgun", [-18.5, 0.3, 30])
    # Low roof.
    place(objects, "Journal2", [3, a + 0.3, 40.5])
    place(objects, "Fuse", [10.8, a + 0.3, 50.2])
    fusebox = place(objects, "FuseBox", [-11.6, a + 1.4, 40])
    fusebox["components"][0]["material"] = "Metal"
    place(objects, "Lever", [-11.6, a + 1.2, 43])
    lights = lk.find(objects, "PowerLights")
    lights["position"] = [-3, a + 3.4, 46]
    lights["children"][0]["position"] = [-4, 0, 0]
    lights["children"][1]["position"] = [4, 0, 0]
    objects["children"] = [o for o in objects["children"] if o.get("name") != "Pool"]
    objects["children"].append(hatch())
    place(objects, "WaveKey", [0, a + 0.3, 56])
    # High roof, past the last checkpoint: the key is behind the player, as the last note says.
    place(objects, "DoorKey", [10.8, b + 0.3, 89.5])
    place(objects, "Journal3", [-6, b + 0.3, 94])
    door_wall = place(objects, "DoorWall", [0, b, END_Z - 6])
    for part in door_wall["children"]:
        if part["name"] in ("Left", "Right", "Top"):
            part["layer"] = lk.OBSTACLE
            part["components"][0]["material"] = "Brick"
            part["components"][0]["color"] = BRICK_DARK
    # A falling bin in the alley, a barrel fire on the low roof, a rat in the courtyard's corner.
    scare = place(objects, "Scare", [0, 2, 30.5])
    scare["components"][0]["size"] = [24, 4, 1]
    place(objects, "ScareProp", [-9.5, 1.5, 31])
    place(objects, "FireLight", [-3, a + 2.2, 52])
    rat_path = lk.find(objects, "RatPath")
    loop = [[9, 0, -2], [11, 0, -2], [11, 0, 3], [9, 0, 3]]
    for p, pos in zip(rat_path["children"], loop):
        p["position"] = pos
    place(objects, "Rat", [9, 0.12, -2])
    objects["children"].append(ix.box("AmmoPistol1", [5, a + 0.3, 58], [0.5, 0.3, 0.3], "#c8a040", tag="Ammo",
                                      layer="Interactable", active=False, components=[
                                          {"type": "AmmoHandler", "WeaponId": 0, "AmmosPrefsName": "E3_Ammo_2",
                                           "Ammos": 24, "Name": "Pistol"}]))
    objects["children"].append(ix.box("MedicBox1", [-3, a + 0.3, 58], [0.5, 0.4, 0.4], "#e0e0e0", tag="Medi",
                                      layer="Interactable", active=False, components=[
                                          {"type": "MedicBoxHandler", "Amount": 1, "MedicPrefName": "E3_Medic_1",
                                           "Name": "Medic Box"}]))
    return objects


def hatch():
    """Rain water before the hatch gate at the foot of the ramp to the high roof: the lever drains it
    and lifts the gate."""
    return ix.node("Pool", [-9.25, ROOF_A, 44], children=[
        ix.box("Water", [0, 0.06, 0], [4.5, 0.12, 6.5], WATER, collider=False,
               components=[{"type": "AudioSource"},
                           {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [0, -0.6, 0],
                            "TimeTomove": 6}]),
        ix.box("WaterFall", [-2.1, 2.0, -1], [0.1, 4, 1.0], "#3a7ab0", collider=False),
        {"name": "Gate", "position": [0, 1.5, 3.6], "scale": [4.6, 3, 0.3], "layer": lk.OBSTACLE,
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#6d5a40", "material": "Rust"},
                        {"type": "BoxCollider"}, {"type": "AudioSource"},
                        {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [0, 4.8, 3.6],
                         "TimeTomove": 3}]},
        ix.camera("GateCam", [5, 3, -2], [25, -60, 0]),
        ix.camera("PoolCam", [3, 5, -5], [45, -30, 0]),
        ix.point_light("Light0", [0, 3, -2], "#c0e0ff"),
        ix.point_light("Light1", [0, 3, 1], "#c0e0ff"),
        ix.point_light("Light2", [0, 3, 4], "#c0e0ff")])


# ------------------------------------------------------------------------------------------------
# The level

def shell():
    length = Z_MAX - Z_MIN
    mid = (Z_MAX + Z_MIN) / 2
    return [
        lk.floor("Ground", [0, -0.5, mid], [24, 1, length], "#3e3d3a", "Asphalt"),
        lk.side_wall("WallLeft", -12.5, Z_MIN, Z_MAX, [(11, 2.2), (34.4, 2.0)], 14, colour=BRICK, material="Brick"),
        lk.side_wall("WallRight", 12.5, Z_MIN, Z_MAX, [(-4, 2.2)], 14, colour=BRICK, material="Brick"),
        lk.wall("WallBack", [0, 7, Z_MIN - 0.5], [26, 14, 1], BRICK, "Brick"),
        lk.wall("WallEnd", [0, 7, Z_MAX + 0.5], [26, 14, 1], BRICK, "Brick"),
    ]


def tree(name, pos):
    # The tree model is a sapling at scale 1; the courtyard's are grown (the collider is the trunk).
    return {"name": name, "position": list(pos), "scale": 2.5, "layer": lk.OBSTACLE,
            "components": [{"type": "MeshRenderer", "mesh": "models/tree.json", "color": "#ffffff"},
                           {"type": "BoxCollider", "size": [0.25, 1.6, 0.25], "center": [0, 0.8, 0]}]}


def courtyard():
    """Level 0: the courtyard between the blocks, lit windows above."""
    zs = [-6, -1, 4, 9, 14, 19]
    ys = [2.5, 5.5, 8.5, 11.5]
    return ix.node("Courtyard", [0, 0, 0], children=[
        lk.windows("WindowsLeft", -11.95, zs, ys, lit={(1, 1), (3, 0), (4, 2), (0, 3)}),
        lk.windows("WindowsRight", 11.95, zs, ys, lit={(2, 2), (5, 1), (0, 0)}),
        ix.node("WindowGlowL", [-10.5, 5.5, -1], [{"type": "Light", "lightType": "Point", "color": "#ffd98a",
                                                   "intensity": 1.2, "range": 6}]),
        ix.node("WindowGlowR", [10.5, 8.5, 4], [{"type": "Light", "lightType": "Point", "color": "#ffd98a",
                                                 "intensity": 1.2, "range": 6}]),
        tree("Tree0", [-7, 0, 3]), tree("Tree1", [7, 0, 12]),
        # Benches collide up to the seat, so the note left on one is in reach.
        lk.model("Bench0", "bench", [6.5, 0, 6], [1.8, 0.45, 0.65], rotation=[0, 180, 0]),
        lk.model("Bench1", "bench", [-6.5, 0, 14], [1.8, 0.45, 0.65], rotation=[0, 90, 0]),
        lk.model("Car", "car", [-9.5, 0, -3], [1.8, 1.45, 4.3], rotation=[0, 10, 0]),
        lk.deco("Sandbox", [-1, 0.08, 15.5], [3.5, 0.16, 3], "#a08a60", "Dirt"),
        lk.solid("Slide", [-9, 0.9, 8], [0.8, 1.8, 2.4], "#b04030", "Plastic", rotation=[30, 0, 0]),
        lk.barrel("Bin0", [-10, 0, 18]), lk.barrel("Bin1", [10.5, 0, 8]),
        lk.lamp("Lamp0", [-4, 0, -2]), lk.lamp("Lamp1", [4, 0, 16.5]), lk.lamp("Lamp2", [-1, 0, 20.5]),
        lk.wall_with_door("AlleyGate", 22, -4, 4, height=14, colour=BRICK, material="Brick"),
        # The laundry through the right-hand wall: machines along the far wall, a diamond on the table.
        lk.annex("Laundry", 12, 19.5, -8.5, 0.5, colour="#8a8478", material="Concrete", floor_colour="#6a6660",
                 floor_material="Plastic"),
        lk.solid("Washer0", [18.9, 0.45, -7.6], [0.9, 0.9, 0.9], "#d8d8d0", "Metal"),
        lk.solid("Washer1", [18.9, 0.45, -6.4], [0.9, 0.9, 0.9], "#d8d8d0", "Metal"),
        lk.solid("Washer2", [18.9, 0.45, -5.2], [0.9, 0.9, 0.9], "#d8d8d0", "Metal"),
        lk.solid("FoldingTable", [18.6, 0.45, -1.5], [1.2, 0.9, 1.4], "#6b4a2b", "Wood"),
        lk.lamp("LaundryLamp", [17, 3.2, -3], "#e8f0ff", 1.8, 8, post=False),
        lk.lamp("LaundryDoorLamp", [11.4, 3.6, -4], "#ffc880", 1.4, 5, post=False),
        # The bin store through the left-hand wall: a box of rounds on the shelf.
        lk.annex("BinStore", -12, -19.5, 8, 14.5, colour=CONCRETE, floor_colour="#4a4a48"),
        lk.solid("BinShelf", [-18.8, 0.45, 13.2], [1.2, 0.9, 1.6], "#6b4a2b", "Wood"),
        lk.barrel("Bin2", [-18.6, 0, 8.8]), lk.barrel("Bin3", [-17.6, 0, 8.8]),
        lk.lamp("BinLamp", [-16, 3.1, 11], "#ffd0a0", 1.6, 7, post=False),
        lk.lamp("BinDoorLamp", [-11.4, 3.6, 11], "#ffc880", 1.4, 5, post=False),
    ])


def alley():
    """Level 1 begins in the back alley: bins, the cat, the ramp up to the low roof."""
    return ix.node("Alley", [0, 0, 0], children=[
        lk.solid("Dumpster", [-10, 0.7, 27], [2.4, 1.4, 1.6], "#2f5a3a", "Metal"),
        lk.crate("Crate0", [-7.2, 0.6, 35]),
        lk.crate("Crate1", [3, 0.5, 35.2], size=1.0),
        lk.crate("Crate4", [-10.4, 0.5, 29.5], size=1.0),
        lk.ramp("RampUp", 8, 3, 26, 0, 36, ROOF_A + 0.1),
        lk.wall("WallRampRail", [9.7, 1.2, 31], [0.2, 2.4, 10], "#3a3a3a", "Metal"),
        lk.lamp("AlleyLamp", [0, 4, 29], "#ffc880", 1.8, 9, post=False),
        # The bike cellar through the left-hand wall: the shotgun rounds by its far wall.
        lk.annex("BikeCellar", -12, -19.5, 27, 35.4, height=3.4, colour=CONCRETE, floor_colour="#4a4a48"),
        lk.solid("BikeRack", [-15.5, 0.4, 27.6], [3, 0.8, 0.4], "#6b7075", "Metal"),
        lk.crate("Crate5", [-18.6, 0.5, 34.3], size=1.0),
        lk.lamp("CellarLamp", [-16, 2.9, 31], "#ffd0a0", 1.6, 7, post=False),
        lk.lamp("CellarDoorLamp", [-11.4, 3.4, 34.4], "#ffc880", 1.4, 5, post=False),
    ])


def block(name, z0, z1, height, colour):
    """An apartment block's body (walls that hide the player) under its walkable roof."""
    d, mid = z1 - z0, (z0 + z1) / 2
    return ix.node(name, [0, 0, 0], children=[
        lk.wall("Body", [0, height / 2, mid], [24, height, d], colour, "Brick"),
        lk.floor("Roof", [0, height + 0.05, mid], [24, 0.1, d], TAR, "Asphalt"),
    ])


def low_roof():
    a = ROOF_A
    return ix.node("LowRoof", [0, 0, 0], children=[
        block("BlockA", 36, 60, a, BRICK),
        {"name": "WaterTank", "position": [7, a + 1.5, 55.5], "layer": lk.OBSTACLE,
         "components": [{"type": "BoxCollider", "size": [3, 3, 3]}],
         "children": [lk.deco("Tank", [0, 0, 0], [3, 1.5, 3], "#6b7075", "Metal", mesh="cylinder")]},
        lk.solid("AC0", [-2, a + 0.6, 38.5], [2, 1.2, 1.5], "#8a9096", "Metal"),
        lk.solid("AC1", [3, a + 0.6, 47], [2, 1.2, 1.5], "#8a9096", "Metal"),
        lk.solid("Chimney0", [-5, a + 1, 56], [0.8, 2, 0.8], BRICK_DARK, "Brick"),
        lk.solid("Chimney1", [10.5, a + 1, 44], [0.8, 2, 0.8], BRICK_DARK, "Brick"),
        lk.deco("Antenna", [1, a + 2.5, 53], [0.08, 5, 0.08], "#9aa0a6", "Metal"),
        lk.ramp("RampHigh", -9.25, 4.5, 48, a + 0.1, 60, ROOF_B + 0.1),
        lk.wall("WallRamp", [-6.8, a + 3, 53.75], [0.4, 6, 12.5], CONCRETE),
        lk.lamp("RoofLamp", [4, a + 3.5, 42], "#ffe2b0", 1.6, 10, post=False),
        lk.lamp("FuseBoxLamp", [-10.8, a + 3.2, 41.5], "#ffd07a", 1.6, 6, post=False),  # over the box and the lever
        # The stair hut against the right-hand wall, the hatch fuse inside.
        lk.hut("StairHut", 7, 12, 47, 53, a, 50, colour=BRICK_DARK, material="Brick"),
        lk.lamp("HutLamp", [10, a + 2.3, 50], "#ffe2b0", 1.6, 5, post=False),
        lk.lamp("HutDoorLamp", [6.4, a + 2.6, 50], "#ffc880", 1.4, 5, post=False),
    ])


def high_roof():
    b = ROOF_B
    return ix.node("HighRoof", [0, 0, 0], children=[
        block("BlockB", 60, Z_MAX, b, BRICK_DARK),
        lk.solid("AC2", [-8, b + 0.6, 70], [2, 1.2, 1.5], "#8a9096", "Metal"),
        lk.solid("AC3", [8.5, b + 0.6, 77], [2, 1.2, 1.5], "#8a9096", "Metal"),
        lk.crate("Crate2", [-4, b + 0.6, 89]),
        lk.crate("Crate3", [6, b + 0.5, 93], size=1.0),
        lk.lamp("HighLamp0", [0, b + 4, 66], "#ffd0a0", 1.6, 11, post=False),
        lk.lamp("HighLamp1", [0, b + 4, 80], "#ffd0a0", 1.6, 11, post=False),
        lk.lamp("DoorLamp", [0, b + 4.5, 96.5], "#fff0c8", 2.0, 8, post=False),
        lk.lamp("LandingLamp", [0, b + 3.5, 104], "#fff4d0", 2.0, 9, post=False),
        # The pigeon loft behind the player coming up: the roof door's key hangs inside.
        lk.hut("PigeonLoft", 7, 12, 87, 92, b, 89.5, colour="#6b5a44", material="Wood"),
        lk.lamp("LoftLamp", [10, b + 2.3, 89.5], "#fff0c8", 1.6, 5, post=False),
        lk.lamp("LoftDoorLamp", [6.4, b + 2.6, 89.5], "#ffc880", 1.4, 5, post=False),
    ])


def zombies():
    a, b = ROOF_A, ROOF_B
    return ix.node("Zombies", [0, 0, 0], children=[
        lk.path("Path0", [0, 0, 0], [[-4, 0, 2], [3, 0, 2], [3.5, 0, 12], [-4, 0, 12]]),
        lk.path("Path1", [0, 0, 0], [[-3, a, 42], [5, a, 42], [5, a, 52], [-3, a, 52]]),
        lk.zombie("Zombie0", [-4, 0, 2], "E3_Zombie_0", "Env/Zombies/Path0"),
        lk.zombie("Zombie1", [3.5, 0, 12], "E3_Zombie_1", "Env/Zombies/Path0", node=2),
        lk.zombie("Zombie2", [1, 0, 32], "E3_Zombie_2"),
        lk.zombie("Zombie3", [-3, a, 42], "E3_Zombie_3", "Env/Zombies/Path1"),
        lk.zombie("Zombie4", [5, a, 52], "E3_Zombie_4", "Env/Zombies/Path1", node=2),
        lk.zombie("Zombie5", [5, b, 95], "E3_Zombie_5"),
        lk.path("Path2", [0, 0, 0], [[14.5, 0, -7], [17, 0, -7], [17, 0, -2], [14.5, 0, -2]]),
        lk.zombie("Zombie6", [17, 0, -2], "E3_Zombie_6", "Env/Zombies/Path2", node=2),
        lk.zombie("Zombie7", [10.4, a, 51.6], "E3_Zombie_7", yaw=-90),
        lk.path("Path3", [0, 0, 0], [[-14.5, 0, 29], [-17, 0, 29], [-17, 0, 33], [-14.5, 0, 33]]),
        lk.zombie("Zombie8", [-17, 0, 33], "E3_Zombie_8", "Env/Zombies/Path3", node=2),
        lk.path("Path4", [0, 0, 0], [[-14.5, 0, 10], [-16.5, 0, 10], [-16.5, 0, 13.2], [-14.5, 0, 13.2]]),
        lk.zombie("Zombie9", [-16.5, 0, 13.2], "E3_Zombie_9", "Env/Zombies/Path4", node=2),
        lk.path("Path5", [0, 0, 0], [[-8, b, 95.5], [4, b, 95.5]]),
        lk.zombie("Zombie10", [-8, b, 95.5], "E3_Zombie_10", "Env/Zombies/Path5"),
        lk.path("Path6", [0, 0, 0], [[6, b, 64], [-4, b, 64], [-4, b, 68], [6, b, 68]]),
        lk.zombie("Zombie11", [6, b, 64], "E3_Zombie_11", "Env/Zombies/Path6"),
    ])


def episode():
    b = ROOF_B
    env = ix.node("Env", [0, 0, 0], active=False, children=[
        {"template": "cine_ep3"},
        {"template": "interactables_ep3"},
        {"template": "upgrade_station", "name": "UpgradeStation", "position": [10.8, 0, -7], "rotation": [0, -90, 0]},
        *shell(), courtyard(), alley(), low_roof(), high_roof(), zombies(),
    ])
    starts = ix.node("PlayerStarts", [0, 0, 0], children=[
        ix.node("Level0", [0, 1, -6]),
        ix.node("Level1", [-4, 1, 24.5]),
        ix.node("Level2", [0, b + 1, 86.5]),
    ])
    triggers = ix.node("LevelTriggers", [0, 0, 0], children=[
        lk.level_trigger("LT0", [-4, 2, 23], [4, 4, 1.5], True),
        lk.level_trigger("LT1", [0, b + 2, 85], [24, 4, 1.5], True),
        # Past the last checkpoint every level has been reached: this one, at the landing's far wall
        # beyond the end point, only completes the list.
        lk.level_trigger("LT2", [0, b + 2, Z_MAX - 1], [24, 4, 1], False),
    ])
    cinematics = ix.node("Cinematics", [0, 0, 0], children=[
        lk.cinematic("Level0Intro", [(0, [0, 12, -9], [35, 0, 0]), (2.5, [-6, 6, 5], [20, 30, 0]),
                                     (5, [-4, 3, 17], [10, 0, 0])]),
        lk.cinematic("Level2Intro", [(0, [-8, b + 5, 84], [25, 30, 0]), (3, [0, b + 3, 93], [12, 0, 0])]),
    ])
    wave_cam = {"name": "WaveCinematic", "active": False,
                "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                                "transformTracks": [{"path": "CineCam", "keys": [
                                    {"time": 0, "position": [0, b + 8, 64], "rotation": [35, 0, 0]},
                                    {"time": 3, "position": [0, b + 5, 71], "rotation": [22, 0, 0]}]}]}],
                "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}
    spawns = ix.node("SpawnPoints", [0, 0, 0], children=[
        ix.node("Spawn0", [-3, b, 80]), ix.node("Spawn1", [0, b, 80.5]), ix.node("Spawn2", [3, b, 80])])
    end = ix.node("EndPoint", [0, b + 2, END_Z], [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 4]}],
                  tag="EndPoint", layer="Trigger", active=False)
    weapon = {"template": "weapon_pickup", "name": "WeaponPickup", "position": [10, ROOF_A + 0.3, 38.5],
              "rotation": [0, 90, 0], "active": False,
              "components": [{"type": "WeaponUnlockHandler", "WeaponId": 4, "WeaponPrefsValue": "E3_Weapon4"}]}
    wave = {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, b + 2, 72], "active": False,
            "components": [{"type": "SpecialEventHandler", "waveprefs": "E3_Wave"}],
            "override": {"Spawner": {"components": [{"type": "ObjSpawner", "min": 3.5, "max": 5.0}]}}}
    return {"name": "Episode3", "children": [weapon, env, starts, triggers, cinematics, wave, wave_cam, spawns, end]}


def main():
    (TEMPLATES / "episode3.json").write_text(json.dumps(episode(), indent=1) + "\n")


# ------------------------------------------------------------------------------------------------
# The playthrough scripts (content/scripts/playthrough/episode3*.json)

SEED = 3


def level0(s):
    s.mark("level 0: the courtyard")
    s.kill("Env/Zombies/Zombie0")
    s.kill("Env/Zombies/Zombie1")
    s.walk((2.8, -4.4), run=False).interact("Env/Interactables/MedicBox")
    # The laundry through the right-hand wall: its zombie from the doorway, then the diamond.
    s.walk((10.3, -4), (13.6, -4), run=False).kill("Env/Zombies/Zombie6")
    s.walk((17.2, -1.5), run=False).interact("Env/Interactables/Diamond")
    # The bin store through the left-hand wall: its zombie from the doorway, then the rounds.
    s.walk((13.5, -4), (10, -4), (-4.6, 11), (-13.6, 11), run=False).kill("Env/Zombies/Zombie9")
    s.walk((-17.4, 13), run=False).interact("Env/Interactables/AmmoPistol")
    s.walk((-13.6, 11), (-4.6, 11), run=False)
    s.walk((6.5, 4.6), run=False).interact("Env/Interactables/Journal0", close="Canvas/JournalPanel/Box/Close")
    s.walk((9, 16.3), run=False).interact("Env/Interactables/Chest")
    s.code("640")
    s.add({"wait": 2.8}).interact("Env/Interactables/DiamondInChest")
    s.walk((-4, 19.5)).through([0, 0, 1])
    return s


def level1(s):
    a = ROOF_A
    s.mark("level 1: the alley and the low roof")
    s.until_active(s.base + "Env/CineEp3/Level1Cat", True, 5)
    s.add({"frames": 2}, {"click": "Canvas/CinematicPanel/Skip"},
          {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 3})
    s.kill("Env/Zombies/Zombie2")
    s.walk((-8, 31.7), run=False).interact("Env/Interactables/Journal1", close="Canvas/JournalPanel/Box/Close")
    # The bike cellar: its zombie from the doorway, then the shotgun rounds.
    s.walk((-9.8, 33.9), (-13.6, 34.3), run=False).kill("Env/Zombies/Zombie8")
    s.walk((-17.3, 30), run=False).interact("Env/Interactables/AmmoShotgun")
    s.walk((-13.6, 34.3), (-8.5, 33.9), (5, 25), (8, 25), (8, 36.5), run=False)
    s.kill("Env/Zombies/Zombie3")
    s.kill("Env/Zombies/Zombie4")
    s.walk((8.6, 38.5), run=False).interact("WeaponPickup", close="Canvas/PickedGunPanel/Box/Close")
    s.add({"press": "1"}, {"wait": 0.8})
    s.walk((3, 39.2), run=False).interact("Env/Interactables/Journal2", close="Canvas/JournalPanel/Box/Close")
    # The stair hut: its zombie through the doorway, then the fuse inside.
    s.walk((6, 45), (5.5, 50), run=False).kill("Env/Zombies/Zombie7")
    s.walk((9.4, 50.2), run=False).interact("Env/Interactables/Fuse", close="Canvas/FusePanel/Box/Close")
    s.walk((5.5, 50), (5.5, 45), (0, 44.5), (-10.3, 40), run=False).interact("Env/Interactables/FuseBox")
    s.walk((-10.3, 43), run=False).interact("Env/Interactables/Lever")
    s.add({"wait": 12.5})
    s.walk((-5, 50), (0, 54.6), run=False).interact("Env/Interactables/WaveKey", close="Canvas/KeyPanel/Box/Close")
    s.walk((5, 56.6), run=False).interact("Env/Interactables/AmmoPistol1")
    s.walk((-3, 56.6), run=False).interact("Env/Interactables/MedicBox1")
    s.heal()
    s.walk((-5.5, 46), (-9.25, 46), (-9.25, 59), (-9.25, 62.5), run=False)
    s.kill("Env/Zombies/Zombie11")  # on the high roof, by the top of the ramp
    s.walk((0, 71.5), run=False)
    s.add({"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
          {"wait": 3.2})
    s.wave(placed=12)
    s.add({"until": {"expect_active": {"target": s.base + "WaveTrigger/Blockers/Exit", "value": False}}, "timeout": 3},
          {"wait": 5.5})
    s.walk((0, 83.5)).through([0, 0, 1])
    return s


def level2(s):
    s.mark("past the last checkpoint: the high roof's door")
    s.skip_cinematic("Level2Intro")
    s.add({"press": "1"}, {"wait": 0.8})
    s.kill("Env/Zombies/Zombie5")
    s.kill("Env/Zombies/Zombie10")
    s.walk((5.5, 89.5), (9.3, 89.5), run=False).interact("Env/Interactables/DoorKey", close="Canvas/KeyPanel/Box/Close")
    s.walk((5.5, 89.5), (-6, 92.6), run=False).interact("Env/Interactables/Journal3", close="Canvas/JournalPanel/Box/Close")
    s.walk((0, 96.2), run=False).interact("Env/Interactables/DoorWall/Door")
    s.add({"until": {"expect_field": {"target": "DoorInteraction@" + s.base + "Env/Interactables/DoorWall/Door",
                                      "field": "isOpen", "equals": True}}, "timeout": 6}, {"wait": 1.5})
    s.walk((0, 100), run=False).through([0, 0, 1], 1.5)
    s.until_active("Canvas/EpisodeCompletePanel", True, 8)
    return s


def checks(s):
    """What the end leaves: the completion panel, the next episode open, the progress saved."""
    return s.add({"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}},
                 {"expect_record": {"path": "EpisodeCompleted", "equals": 4}},
                 {"expect_record": {"path": "ES[3].levelsCompleted", "equals": 2}},
                 {"expect_record": {"path": "JS[3].Journals[3]", "equals": 1}},
                 {"expect_store": {"key": "E3_Door_0", "equals": 1}},
                 {"expect_store": {"key": "E3_Key_Door", "equals": 1}},
                 {"expect_log_prefix": "Game Saved Data"})


def playthrough():
    import playkit as pk
    first = pk.Steps(3)
    pk.enter_from_menu(first)
    first.skip_cinematic("Level0Intro")
    level0(first)
    level1(first)
    first.until_active(first.base + "Cinematics/Level2Intro", True, 5)
    first.add({"expect_record": {"path": "ES[3].levelsCompleted", "equals": 2}},
              {"expect_store": {"key": "E3_Wave", "equals": 1}},
              {"snapshot": "last_checkpoint"},
              {"include": "episode3_last.json"})
    checks(first)
    first.add({"expect_store": {"key": "E3_Chest_0", "equals": 1}}, {"expect_store": {"key": "E3_Water_0", "equals": 1}})
    first.write("episode3.json", {
        "comment": "Episode 3, the rooftops, from an empty store to the completion panel as a player plays it: the "
                   "menu's Play, the courtyard, the alley and the ramp to the low roof, its fuse and lever that "
                   "lift the hatch gate, the wave on the high roof, the door key and the roof door. It passes "
                   "whatever the seed: the wave's zombies are shot in whatever order they come.",
        "seed": SEED, "record": {"EpisodeCompleted": 3}})
    last = pk.Steps(3)
    level2(last)
    last.write("episode3_last.json")
    resume = pk.Steps(3)
    pk.enter_from_menu(resume)
    resume.add({"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}},
               {"include": "episode3_last.json"})
    checks(resume)
    resume.write("episode3_resume.json", {
        "comment": "Episode 3 continued from the save taken at its last checkpoint: the menu's Play (it continues "
                   "there), then the high roof's door to the end.",
        "seed": SEED})


if __name__ == "__main__":
    main()
    playthrough()
