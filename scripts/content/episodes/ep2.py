#!/usr/bin/env python3
"""Episode 2, the water works: the intake yard, the pump hall, the filter beds, the outflow hall.

    scripts/content/episodes/ep2.py      (from the source root: writes content/templates/episode2.json
                                          and agents_ep2.json; then run scripts/content/interactables.py
                                          for interactables_ep2.json, which takes `interactables` below)

The way: the yard (a rifleman by the hall, two zombies, the chest and its code; the chlorine store
and the meter room off the right wall, each with a zombie, a diamond in one, a medic box in the other) -> checkpoint 0 at the hall door -> the pump hall (a
brute, two zombies; the fuse on the bench in the workshop off the right wall, where a zombie waits;
the fuse box and the lever on the left wall drain the flooded sluice and lift its gate) ->
checkpoint 1 behind the gate -> the filter beds (the red-tagged wave key in the valve house off the
right wall, a zombie there, sets the wave trigger up between the basins) ->
the pump control room off the left wall (a zombie, rounds and a medic box) -> checkpoint 2 at the
outflow door -> the outflow hall (two riflemen, the door key by the office) ->
the locked door -> the end point.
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
END_Z = 130          # the end point; the locked door stands 6 before it (interactables.END_Z)
Z_MIN, Z_MAX = -10.0, 134.0
CONCRETE, BRICK, METAL, RUST = "#5f5b55", "#6a4a3c", "#56606a", "#7a5236"
WATER = "#1f4d66"


# ------------------------------------------------------------------------------------------------
# Interactables: the generated set, moved to where the water works needs them.

def interactables(objects, e):
    place = lk.place
    # Yard: ammo and medic box by the gate, the code in the pump house, the chest by the hall.
    place(objects, "AmmoPistol", [-5.5, 0.3, 15])
    place(objects, "MedicBox", [19.0, 0.95, 26.5])
    place(objects, "Diamond", [19.0, 0.95, 1.6])
    place(objects, "Journal0", [-6.2, 0.95, 17.5])
    place(objects, "Chest", [9, 0, 25], rotation=[0, 180, 0])
    place(objects, "DiamondInChest", [9, 0.35, 25])
    # Hall: the foreman's note at the door, the fuse on the bench, the box and the lever on the wall.
    place(objects, "Journal1", [-2.5, 0.3, 34])
    place(objects, "Fuse", [18.8, 1.05, 55.5])
    place(objects, "AmmoShotgun", [18.8, 1.05, 53.4])
    fusebox = place(objects, "FuseBox", [-11.6, 1.4, 58])
    fusebox["components"][0]["material"] = "Metal"
    place(objects, "Lever", [-11.6, 1.2, 61.5])
    lights = lk.find(objects, "PowerLights")
    lights["position"] = [0, 4.6, 46]
    lights["children"][0]["position"] = [-5, 0, 0]
    lights["children"][1]["position"] = [5, 0, 0]
    for lamp in lights["children"]:
        lamp["components"][0]["range"] = 14
    objects["children"] = [o for o in objects["children"] if o.get("name") != "Pool"]
    objects["children"].append(sluice())
    # Filter beds: the red-tagged keys and the note about them before the basins.
    place(objects, "WaveKey", [19.0, 0.3, 70.8])
    place(objects, "Journal2", [-3, 0.3, 71.5])
    # Outflow hall: the door key on the office desk; the locked door before the end point.
    place(objects, "DoorKey", [9.6, 1.0, 114])
    door_wall = lk.find(objects, "DoorWall")
    for part in door_wall["children"]:
        if part["name"] in ("Left", "Right", "Top"):
            part["layer"] = lk.OBSTACLE
            part["components"][0]["material"] = "Concrete"
            part["components"][0]["color"] = CONCRETE
    # A falling pillar between the pumps, a brazier in the yard, a rat behind the pump house.
    scare = place(objects, "Scare", [0, 2, 44])
    scare["components"][0]["size"] = [24, 4, 1]
    place(objects, "ScareProp", [-4.6, 1.5, 45])
    place(objects, "FireLight", [-1.5, 2.2, 21])
    rat_path = lk.find(objects, "RatPath")
    loop = [[-9.5, 0, 2], [-8.6, 0, 2], [-8.6, 0, 10], [-9.5, 0, 10]]
    for p, pos in zip(rat_path["children"], loop):
        p["position"] = pos
    place(objects, "Rat", [-9.5, 0.12, 2])
    # One more box of pistol rounds and one more medic box on the way to the outflow door.
    objects["children"].append(ix.box("AmmoPistol1", [-18.6, 1.05, 91.2], [0.5, 0.3, 0.3], "#c8a040", tag="Ammo",
                                      layer="Interactable", active=False, components=[
                                          {"type": "AmmoHandler", "WeaponId": 0, "AmmosPrefsName": "E2_Ammo_2",
                                           "Ammos": 24, "Name": "Pistol"}]))
    objects["children"].append(ix.box("MedicBox1", [-18.6, 1.1, 93.4], [0.5, 0.4, 0.4], "#e0e0e0", tag="Medi",
                                      layer="Interactable", active=False, components=[
                                          {"type": "MedicBoxHandler", "Amount": 1, "MedicPrefName": "E2_Medic_1",
                                           "Name": "Medic Box"}]))
    return objects


def sluice():
    """The flooded sluice before the hall's far door: the lever sinks the water and lifts the gate."""
    return ix.node("Pool", [0, 0, 60], children=[
        ix.box("Water", [0, 0.06, 1.6], [9, 0.12, 3.6], WATER, collider=False,
               components=[{"type": "AudioSource"},
                           {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [0, -0.6, 1.6],
                            "TimeTomove": 6}]),
        ix.box("WaterFall", [-3.2, 2.2, 3.6], [1.2, 4.4, 0.1], "#3a7ab0", collider=False),
        {"name": "Gate", "position": [0, 2, 4], "scale": [4, 4, 0.4], "layer": lk.OBSTACLE,
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": RUST, "material": "Rust"},
                        {"type": "BoxCollider"}, {"type": "AudioSource"},
                        {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [0, 5.8, 4],
                         "TimeTomove": 3}]},
        ix.camera("GateCam", [4, 3, -4], [20, -30, 0]),
        ix.camera("PoolCam", [0, 6, -3], [50, 0, 0]),
        ix.point_light("Light0", [-3, 3, 2], "#c0e0ff"),
        ix.point_light("Light1", [0, 3, 2], "#c0e0ff"),
        ix.point_light("Light2", [3, 3, 2], "#c0e0ff")])


# ------------------------------------------------------------------------------------------------
# The level

def shell():
    length = Z_MAX - Z_MIN
    mid = (Z_MAX + Z_MIN) / 2
    return [
        lk.floor("Ground", [0, -0.5, mid], [24, 1, length], "#4b4a46", "Concrete"),
        # The doorway into the pump control room.
        lk.side_wall("WallLeft", -12.5, Z_MIN, Z_MAX, [(92.5, 2.4)], 6, colour=BRICK, material="Brick"),
        # Doorways into the chlorine store, the meter room, the workshop and the valve house.
        lk.side_wall("WallRight", 12.5, Z_MIN, Z_MAX, [(-2, 2.4), (21, 2.4), (50.5, 2.4), (68.5, 2.4)], 6, colour=BRICK,
                     material="Brick"),
        lk.wall("WallBack", [0, 3, Z_MIN - 0.5], [26, 6, 1], BRICK, "Brick"),
        lk.wall("WallEnd", [0, 3, Z_MAX + 0.5], [26, 6, 1], BRICK, "Brick"),
    ]


def basin(name, x0, x1, z0, z1, open_side=None, height=1.0):
    """A walled basin of water (kerbs a player cannot step over; the outer wall closes one side)."""
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    t = 0.4
    parts = [lk.wall("Front", [0, height / 2, -d / 2], [w, height, t], CONCRETE),
             lk.wall("Back", [0, height / 2, d / 2], [w, height, t], CONCRETE)]
    if open_side != "left":
        parts.append(lk.wall("SideLeft", [-w / 2, height / 2, 0], [t, height, d], CONCRETE))
    if open_side != "right":
        parts.append(lk.wall("SideRight", [w / 2, height / 2, 0], [t, height, d], CONCRETE))
    parts.append(lk.deco("Water", [0, height * 0.6, 0], [w - t, 0.05, d - t], WATER, "Glass"))
    return ix.node(name, [cx, 0, cz], children=parts)


def pump(name, x, z, facing=1):
    """A pump housing with its motor and a riser pipe to the header above."""
    return ix.node(name, [x, 0, z], children=[
        lk.solid("Housing", [0, 1.1, 0], [3, 2.2, 3.4], "#3c5a6a", "Metal"),
        lk.deco("Motor", [0, 2.7, 0], [1.4, 0.6, 1.4], "#2e3e48", "Metal", rotation=[0, 0, 0], mesh="cylinder"),
        lk.deco("Riser", [facing * 0.9, 3.8, 0], [0.5, 1.2, 0.5], "#6b7075", "Metal", mesh="cylinder"),
        ix.node("Hum", [0, 1, 0], [{"type": "Light", "lightType": "Point", "color": "#7fb0d0", "intensity": 0.6,
                                    "range": 4}]),
    ])


def yard():
    """Level 0: the intake yard under the night sky."""
    return ix.node("Yard", [0, 0, 0], children=[
        lk.pipe_run("IntakePipe", [-10.9, 0.8, Z_MIN], 39.5, 0.75, "z", "#59606a"),
        lk.pipe_run("IntakePipeHigh", [-11.2, 2.9, Z_MIN], 39.5, 0.45, "z", RUST, "Rust"),
        basin("SettlingPool", 4.5, 12, 4, 17, open_side="right"),
        # The pump house (its open side faces the yard): the chest code lies on its table.
        lk.wall("HouseBack", [-5.5, 1.6, 20], [5, 3.2, 0.4], BRICK, "Brick"),
        lk.wall("HouseFront", [-5.5, 1.6, 12], [5, 3.2, 0.4], BRICK, "Brick"),
        lk.wall("HouseSide", [-8, 1.6, 16], [0.4, 3.2, 8.4], BRICK, "Brick"),
        lk.floor("HouseRoof", [-5.5, 3.35, 16], [5.6, 0.3, 8.8], "#3a3a3a", "Metal"),
        lk.solid("HouseTable", [-6.2, 0.45, 17.5], [1.2, 0.9, 1.6], "#6b4a2b", "Wood"),
        lk.lamp("HouseLamp", [-5.5, 2.9, 16], "#ffc880", 1.6, 7, post=False),
        lk.crate("Crate0", [-1.8, 0.6, 7]),
        lk.crate("Crate1", [2.6, 0.6, 13], rotation=[0, 20, 0]),
        lk.crate("Crate2", [-2.8, 0.5, 26], size=1.0),
        lk.barrel("Barrel0", [3.4, 0, 4]),
        lk.barrel("Barrel1", [-9.0, 0, 24]),
        lk.lamp("Lamp0", [-4, 0, -2]),
        lk.lamp("Lamp1", [4, 0, 19]),
        lk.lamp("Lamp2", [-3.2, 0, 28.5]),
        lk.deco("Sign", [4, 4.6, 29.6], [5, 1.0, 0.1], "#2d4e6e", "Plastic"),
        lk.model("PipeStack0", "pipe", [5.5, 0, -8], [4, 0.5, 0.5]),
        lk.model("PipeStack1", "pipe", [5.5, 0.5, -8], [4, 0.5, 0.5]),
        lk.model("PipeSpare", "pipe", [-6.5, 0, 28.6], [4, 0.5, 0.5]),
        # The chlorine store: drums along its far wall, a diamond on the shelf in the lit corner.
        lk.annex("ChlorineStore", 12, 20.5, -7, 3, colour=CONCRETE, floor_colour="#55524c"),
        lk.solid("Shelf", [19.6, 0.3, 1.6], [1.2, 0.6, 1.6], "#56606a", "Metal"),
        lk.barrel("Drum0", [19.5, 0, -5.8]), lk.barrel("Drum1", [18.4, 0, -6.1]), lk.barrel("Drum2", [19.6, 0, -4.6]),
        lk.crate("Crate8", [15, 0.5, -6.2], size=1.0),
        lk.lamp("StoreLamp", [18, 3.1, 0.5], "#d8f0c8", 1.8, 7, post=False),
        lk.lamp("StoreDoorLamp", [11.4, 3.6, -2], "#ffc880", 1.4, 5, post=False),
        # The meter room beside the chest: the first-aid box on its shelf.
        lk.annex("MeterRoom", 12, 20.5, 18.5, 28.5, colour=BRICK, material="Brick", floor_colour="#55524c"),
        lk.solid("MeterShelf", [19.6, 0.3, 26.5], [1.2, 0.6, 1.6], "#56606a", "Metal"),
        lk.deco("Meters", [20.45, 1.8, 22.5], [0.1, 1.2, 4], "#3c5a6a", "Metal"),
        lk.lamp("MeterLamp", [18, 3.1, 24], "#e8f0ff", 1.8, 7, post=False),
        lk.lamp("MeterDoorLamp", [11.4, 3.6, 21], "#ffc880", 1.4, 5, post=False),
    ])


def hall():
    """Level 1: the pump hall, between its front wall (z 30) and the sluice wall (z 64)."""
    roof_beams = [lk.deco(f"Beam{i}", [0, 5.7, 34 + 6 * i], [24, 0.4, 0.4], "#3a3f44", "Metal") for i in range(5)]
    return ix.node("PumpHall", [0, 0, 0], children=[
        lk.wall_with_door("FrontWall", 30, 0, 4, colour=BRICK, material="Brick"),
        lk.wall_with_door("SluiceWall", 64, 0, 4, colour=CONCRETE),
        pump("PumpL0", -8, 38), pump("PumpL1", -8, 46), pump("PumpL2", -8, 54),
        pump("PumpR0", 8, 38, -1), pump("PumpR1", 8, 45, -1),
        lk.pipe_run("HeaderLeft", [-12, 4.6, 38], 10.8, 0.35, "x", collider=False),
        lk.pipe_run("HeaderRight", [1.2, 4.6, 41.5], 10.8, 0.35, "x", collider=False),
        lk.pipe_run("MainHeader", [-1.2, 4.9, 31], 32, 0.5, "z", RUST, "Rust", collider=False),
        # The workshop off the right wall: the bench with the spare fuse, the shotgun rounds and the gun.
        lk.annex("Workshop", 12, 20.5, 48, 60, colour=BRICK, material="Brick", floor_colour="#4b4a46"),
        lk.solid("Bench", [18.8, 0.45, 55.2], [1.4, 0.9, 5], "#6b4a2b", "Wood"),
        lk.crate("Crate9", [14.6, 0.6, 58.6]),
        lk.lamp("WorkshopLamp", [17.5, 3.1, 55], "#ffe2b0", 1.8, 8, post=False),
        lk.lamp("WorkshopDoorLamp", [11.4, 3.6, 50.5], "#ffc880", 1.4, 5, post=False),
        lk.lamp("HallLamp0", [0, 5.2, 36], "#ffe2b0", 1.6, 10, post=False),
        lk.lamp("HallLamp1", [0, 5.2, 58], "#ffe2b0", 1.6, 10, post=False),
        lk.lamp("FuseBoxLamp", [-10.8, 3.4, 59.8], "#ffd07a", 1.6, 6, post=False),  # over the box and the lever
        lk.crate("Crate3", [4.5, 0.6, 57]),
        lk.barrel("Barrel2", [-6, 0, 62.6]),
    ] + roof_beams)


def filter_beds():
    """Level 2: the filter beds (the wave arena between the basins, z 70..88) up to the outflow door."""
    return ix.node("FilterBeds", [0, 0, 0], children=[
        basin("BasinLeft", -12, -5, 73, 85, open_side="left"),
        basin("BasinRight", 5, 12, 73, 85, open_side="right"),
        lk.wall_with_door("OutflowWall", 96, 0, 4, colour=BRICK, material="Brick"),
        lk.lamp("BedLamp0", [-4.2, 0, 68]),
        lk.lamp("BedLamp1", [4.2, 0, 90]),
        lk.barrel("Barrel3", [8, 0, 92]),
        lk.crate("Crate4", [-8, 0.6, 91]),
        lk.pipe_run("BedPipe", [-12, 0.5, 89.6], 7, 0.4, "x"),
        # The valve house off the right wall, where the red-tagged keys were left.
        lk.annex("ValveHouse", 12, 20.5, 65, 72, colour=CONCRETE, floor_colour="#55524c"),
        lk.solid("ValveTable", [19.6, 0.1, 70.8], [1.2, 0.2, 1.4], "#56606a", "Metal"),
        lk.pipe_run("ValvePipe", [14, 0.6, 65.6], 6.5, 0.3, "x", RUST, "Rust"),
        lk.lamp("ValveLamp", [18, 3.1, 69.5], "#ff9a7a", 1.8, 7, post=False),
        lk.lamp("ValveDoorLamp", [11.4, 3.6, 68.5], "#ffc880", 1.4, 5, post=False),
        # The pump control room off the left wall: spare rounds and a medic box on the desk.
        lk.annex("ControlRoom", -12, -20, 89, 95.4, colour=CONCRETE, floor_colour="#55524c"),
        lk.solid("ControlDesk", [-18.8, 0.45, 92.3], [1.2, 0.9, 3.4], "#56606a", "Metal"),
        lk.deco("ControlPanel", [-19.9, 2, 92.3], [0.1, 1.2, 3], "#2d4e6e", "Plastic"),
        lk.lamp("ControlLamp", [-17, 3.1, 92.3], "#c8f0ff", 1.8, 7, post=False),
        lk.lamp("ControlDoorLamp", [-11.4, 3.6, 92.5], "#ffc880", 1.4, 5, post=False),
    ])


def outflow():
    """The last stretch: the outflow hall with its reservoir, the office and the locked door (z 124)."""
    return ix.node("OutflowHall", [0, 0, 0], children=[
        basin("Reservoir", -12, -3.5, 101, 119, open_side="left", height=1.1),
        lk.crate("Crate5", [1.5, 0.6, 106]),
        lk.crate("Crate6", [4.2, 0.6, 111], rotation=[0, 30, 0]),
        lk.crate("Crate7", [0.8, 0.5, 117], size=1.0),
        # The office: a desk with the door key, behind a low partition.
        lk.wall("OfficeWall", [8.2, 0.6, 111.5], [0.3, 1.2, 5], "#8a8478", "Plastic"),
        lk.solid("Desk", [10, 0.45, 114], [1.8, 0.9, 1.2], "#6b4a2b", "Wood"),
        lk.lamp("OfficeLamp", [10, 3.5, 113], "#fff0c8", 1.8, 7, post=False),
        lk.lamp("OutflowLamp0", [-1, 5.2, 102], "#c8dcff", 1.4, 11, post=False),
        lk.lamp("OutflowLamp1", [2, 5.2, 121], "#ffb070", 1.8, 10, post=False),
        lk.pipe_run("OutflowPipe", [-12, 4.5, 108], 24, 0.5, "x", collider=False),
        lk.barrel("Barrel4", [-2.5, 0, 122]),
        lk.lamp("EndLamp", [0, 4.5, 130], "#fff4d0", 2.0, 9, post=False),
    ])


def zombies():
    return ix.node("Zombies", [0, 0, 0], children=[
        lk.path("Path0", [0, 0, 0], [[-4, 0, 3], [1.5, 0, 3], [1, 0, 10], [-3.5, 0, 10]]),
        lk.path("Path1", [0, 0, 0], [[-3, 0, 40], [3, 0, 40], [3, 0, 52], [-3, 0, 52]]),
        lk.zombie("Zombie0", [-4, 0, 3], "E2_Zombie_0", "Env/Zombies/Path0"),
        lk.zombie("Zombie1", [1, 0, 10], "E2_Zombie_1", "Env/Zombies/Path0", node=2),
        lk.zombie("Zombie2", [3, 0, 40], "E2_Zombie_2", "Env/Zombies/Path1", node=1),
        lk.zombie("Zombie3", [-3, 0, 52], "E2_Zombie_3", "Env/Zombies/Path1", node=3),
        lk.path("Path2", [0, 0, 0], [[15, 0, -4.5], [18, 0, -4.5], [18, 0, 1], [15, 0, 1]]),
        lk.zombie("Zombie4", [18, 0, 1], "E2_Zombie_4", "Env/Zombies/Path2", node=2),
        lk.path("Path3", [0, 0, 0], [[15, 0, 50], [16, 0, 58], [15, 0, 52.5]]),
        lk.zombie("Zombie5", [16, 0, 58], "E2_Zombie_5", "Env/Zombies/Path3", node=1),
        lk.zombie("Zombie6", [17.5, 0, 67], "E2_Zombie_6", yaw=-90),
        lk.path("Path4", [0, 0, 0], [[-14.5, 0, 90.2], [-16.8, 0, 90.2], [-16.8, 0, 94.4], [-14.5, 0, 94.4]]),
        lk.zombie("Zombie7", [-16.8, 0, 94.4], "E2_Zombie_7", "Env/Zombies/Path4", node=2),
        lk.path("Path5", [0, 0, 0], [[15, 0, 20.5], [17.5, 0, 20.5], [17.5, 0, 26.5], [15, 0, 26.5]]),
        lk.zombie("Zombie8", [17.5, 0, 26.5], "E2_Zombie_8", "Env/Zombies/Path5", node=2),
        lk.path("Path6", [0, 0, 0], [[-10.6, 0, 33.5], [-10.6, 0, 42.5]]),
        lk.zombie("Zombie9", [-10.6, 0, 33.5], "E2_Zombie_9", "Env/Zombies/Path6"),
    ])


def agents():
    return {"name": "Agents", "children": [
        lk.path("Path0", [0, 0, 0], [[-7, 0, 27], [6, 0, 27]]),
        lk.path("Path1", [0, 0, 0], [[-2, 0, 116.5], [6, 0, 116.5]]),
        lk.agent("agent_ranged", "Rifleman0", [-7, 0, 27], "E2_Agent_0", "Path0", yaw=90),
        lk.agent("agent_melee", "Brute0", [2, 0, 50], "E2_Agent_1", yaw=180),
        lk.agent("agent_ranged", "Rifleman1", [-2, 0, 116.5], "E2_Agent_2", "Path1", yaw=90),
        lk.agent("agent_melee", "Brute1", [6.5, 0, 112], "E2_Agent_3", yaw=180),
        lk.agent("agent_ranged", "Rifleman2", [4, 0, 121], "E2_Agent_4", yaw=0),
    ]}


def episode():
    env = ix.node("Env", [0, 0, 0], active=False, children=[
        {"template": "interactables_ep2"},
        {"template": "upgrade_station", "name": "UpgradeStation", "position": [10.8, 0, -7], "rotation": [0, -90, 0]},
        *shell(), yard(), hall(), filter_beds(), outflow(), zombies(),
        {"template": "agents_ep2"},
    ])
    starts = ix.node("PlayerStarts", [0, 0, 0], children=[
        ix.node("Level0", [0, 1, -6]),
        ix.node("Level1", [0, 1, 33]),
        ix.node("Level2", [0, 1, 68.5]),
        ix.node("Level3", [0, 1, 98]),
    ])
    triggers = ix.node("LevelTriggers", [0, 0, 0], children=[
        lk.level_trigger("LT0", [0, 2, 31.5], [4, 4, 1.5], True),
        lk.level_trigger("LT1", [0, 2, 66.5], [6, 4, 1.5], True),
        lk.level_trigger("LT2", [0, 2, 97], [4, 4, 1.5], True),
        # Past the last checkpoint every level has been reached: this one only marks the way out.
        lk.level_trigger("LT3", [0, 2, END_Z - 3], [24, 4, 1], False),
    ])
    cinematics = ix.node("Cinematics", [0, 0, 0], children=[
        lk.cinematic("Level0Intro", [(0, [0, 13, -9], [38, 0, 0]), (2.5, [-6, 7, 6], [22, 25, 0]),
                                     (5, [0, 3.5, 22], [8, 0, 0])]),
        lk.cinematic("Level1Intro", [(0, [9, 4.8, 33], [18, -28, 0]), (4, [-5, 3.2, 57], [6, 20, 0])]),
        lk.cinematic("Level2Intro", [(0, [0, 9, 66], [35, 0, 0]), (3, [0, 6, 84], [28, 0, 0])]),
        lk.cinematic("Level3Intro", [(0, [9, 5, 98], [20, -25, 0]), (4, [-1, 3, 119], [8, 15, 0])]),
    ])
    wave_cam = {"name": "WaveCinematic", "active": False,
                "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                                "transformTracks": [{"path": "CineCam", "keys": [
                                    {"time": 0, "position": [0, 8, 70], "rotation": [35, 0, 0]},
                                    {"time": 3, "position": [0, 5, 77], "rotation": [22, 0, 0]}]}]}],
                "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}
    spawns = ix.node("SpawnPoints", [0, 0, 0], children=[
        ix.node("Spawn0", [-3, 0, 86]), ix.node("Spawn1", [0, 0, 86.5]), ix.node("Spawn2", [3, 0, 86])])
    end = ix.node("EndPoint", [0, 2, END_Z], [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 4]}],
                  tag="EndPoint", layer="Trigger", active=False)
    weapon = {"template": "weapon_pickup", "name": "WeaponPickup", "position": [18.8, 1.15, 57.3], "rotation": [0, 90, 0],
              "active": False, "components": [{"type": "WeaponUnlockHandler", "WeaponId": 3,
                                               "WeaponPrefsValue": "E2_Weapon3"}]}
    wave = {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 78], "active": False,
            "components": [{"type": "SpecialEventHandler", "waveprefs": "E2_Wave"}],
            # One zombie at a time down the walkway rather than a crowd.
            "override": {"Spawner": {"components": [{"type": "ObjSpawner", "min": 3.5, "max": 5.0}]}}}
    return {"name": "Episode2", "children": [weapon, env, starts, triggers, cinematics, wave, wave_cam, spawns, end]}


def write(name, value):
    (TEMPLATES / name).write_text(json.dumps(value, indent=1) + "\n")


def main():
    write("episode2.json", episode())
    write("agents_ep2.json", agents())



def level3(s):
    s.mark("past the last checkpoint: the outflow hall")
    s.skip_cinematic("Level3Intro")
    s.add({"press": "1"}, {"wait": 0.8})  # the pistol in hand
    s.kill("Env/Agents/Brute1", 6, part=BODY)
    s.kill("Env/Agents/Rifleman1", 6, part=BODY)
    s.walk((2, 101), (6.5, 107), run=False).kill("Env/Agents/Rifleman2", 6, part=BODY)
    s.walk((6.8, 116), (9.6, 115.7), run=False)
    s.interact("Env/Interactables/DoorKey", close="Canvas/KeyPanel/Box/Close")
    s.walk((3, 119), (0, 122.2), run=False).interact("Env/Interactables/DoorWall/Door")
    s.add({"until": {"expect_field": {"target": "DoorInteraction@" + s.base + "Env/Interactables/DoorWall/Door",
                                      "field": "isOpen", "equals": True}}, "timeout": 6}, {"wait": 1.5})
    s.walk((0, 126), run=False).through([0, 0, 1], 1.5)
    s.until_active("Canvas/EpisodeCompletePanel", True, 8)
    return s


def checks(s):
    """What the end leaves: the completion panel, the next episode open, the progress saved."""
    return s.add({"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}},
                 {"expect_record": {"path": "EpisodeCompleted", "equals": 3}},
                 {"expect_record": {"path": "ES[2].levelsCompleted", "equals": 3}},
                 {"expect_record": {"path": "JS[2].Journals[0]", "equals": 1}},
                 {"expect_store": {"key": "E2_Door_0", "equals": 1}},
                 {"expect_store": {"key": "E2_Key_Door", "equals": 1}},
                 {"expect_store": {"key": "E2_Agent_4", "equals": 1}},
                 {"expect_log_prefix": "Game Saved Data"})


def playthrough():
    import playkit as pk
    first = pk.Steps(2)
    pk.enter_from_menu(first)
    first.skip_cinematic("Level0Intro")
    level0(first)
    level1(first)
    level2(first)
    first.until_active(first.base + "Cinematics/Level3Intro", True, 5)
    first.add({"expect_record": {"path": "ES[2].levelsCompleted", "equals": 3}},
              {"expect_store": {"key": "E2_Wave", "equals": 1}},
              {"snapshot": "last_checkpoint"},
              {"include": "episode2_last.json"})
    checks(first)
    first.add({"expect_store": {"key": "E2_Chest_0", "equals": 1}}, {"expect_store": {"key": "E2_Water_0", "equals": 1}})
    first.write("episode2.json", {
        "comment": "Episode 2, the water works, from an empty store to the completion panel as a player plays it: "
                   "the menu's Play, the yard, the pump hall's fuse and lever, the wave in the filter beds, the "
                   "outflow hall's door key and door. It passes whatever the seed: the wave's zombies are "
                   "shot in whatever order they come.",
        "seed": SEED, "record": {"EpisodeCompleted": 2}})
    last = pk.Steps(2)
    level3(last)
    last.write("episode2_last.json")
    resume = pk.Steps(2)
    pk.enter_from_menu(resume)
    resume.add({"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}},
               {"include": "episode2_last.json"})
    checks(resume)
    resume.write("episode2_resume.json", {
        "comment": "Episode 2 continued from the save taken at its last checkpoint: the menu's Play (it continues "
                   "there), then the outflow hall to the end.",
        "seed": SEED})



# ------------------------------------------------------------------------------------------------
# The playthrough scripts (content/scripts/playthrough/episode2*.json)

def level0(s):
    s.mark("level 0: the intake yard")
    s.kill("Env/Zombies/Zombie0")
    s.kill("Env/Zombies/Zombie1")
    # The chlorine store off the right wall: its zombie from the doorway, then the diamond on the shelf.
    s.walk((2.8, -4.4), (10.5, -2), (13.8, -2), run=False).kill("Env/Zombies/Zombie4")
    s.walk((17.8, 1.2), run=False).interact("Env/Interactables/Diamond")
    s.walk((13.5, -2), (10, -2), (-1, 2), (0.2, 8), (-1.5, 13.6), (-4.2, 15), run=False)
    s.interact("Env/Interactables/AmmoPistol")
    s.walk((-4.9, 17.5), run=False).interact("Env/Interactables/Journal0", close="Canvas/JournalPanel/Box/Close")
    # The rifleman by the hall door, from the pump house's open side; then the second zombie.
    s.walk((-2.6, 19.5), run=False).kill("Env/Agents/Rifleman0", 7)
    s.walk((2, 21), (9, 23.4), run=False).interact("Env/Interactables/Chest")
    s.code("305")
    s.add({"wait": 2.8}).interact("Env/Interactables/DiamondInChest")
    # The meter room beside the chest: its zombie from the doorway, then the first-aid box.
    s.walk((10.5, 21), (13.8, 21), run=False).kill("Env/Zombies/Zombie8")
    s.walk((17.8, 26.2), run=False).interact("Env/Interactables/MedicBox")
    s.walk((13.8, 21), (10.5, 21), run=False)
    s.walk((0, 28.5)).through([0, 0, 1])
    return s


def level1(s):
    s.mark("level 1: the pump hall")
    s.skip_cinematic("Level1Intro")
    s.add({"press": "1"}, {"wait": 0.8})  # the pistol in hand, its clip full
    s.kill("Env/Agents/Brute0", 6)
    s.kill("Env/Zombies/Zombie2")
    s.kill("Env/Zombies/Zombie3")
    s.kill("Env/Zombies/Zombie9")  # along the left wall, behind the first pump
    s.walk((-2.5, 35.4), run=False).interact("Env/Interactables/Journal1", close="Canvas/JournalPanel/Box/Close")
    # The workshop off the right wall: its zombie from the doorway, then the bench.
    s.walk((4.5, 41), (5.2, 48.5), (11, 50.5), (13.8, 50.5), run=False).kill("Env/Zombies/Zombie5")
    s.walk((17.4, 53.4), run=False).interact("Env/Interactables/AmmoShotgun")
    s.walk((17.4, 55.5), run=False).interact("Env/Interactables/Fuse", close="Canvas/FusePanel/Box/Close")
    s.walk((17.4, 57.3), run=False).interact("WeaponPickup", close="Canvas/PickedGunPanel/Box/Close")
    s.walk((14, 51.5), (11, 50.5), (2.5, 55.8), (-10.3, 58), run=False).interact("Env/Interactables/FuseBox")
    s.walk((-10.3, 61.4), run=False).interact("Env/Interactables/Lever")
    s.add({"wait": 12.5})
    s.walk((0, 61.5), run=False).through([0, 0, 1], 1.6)
    return s


SEED = 3
BODY = "Hips/Spine/Chest"  # agents: the chest is the surest mark on a moving soldier


def level2(s):
    s.mark("level 2: the filter beds")
    s.skip_cinematic("Level2Intro")
    s.walk((-3, 70.2), run=False).interact("Env/Interactables/Journal2", close="Canvas/JournalPanel/Box/Close")
    # The valve house off the right wall: its zombie from the doorway, then the keys on the table.
    s.walk((9, 68.5), (13.8, 68.5), run=False).kill("Env/Zombies/Zombie6")
    s.walk((17.8, 70.6), run=False).interact("Env/Interactables/WaveKey", close="Canvas/KeyPanel/Box/Close")
    s.heal()
    s.walk((13.5, 68.5), (9, 68.5), (3, 71), (0, 77.5), run=False)
    s.add({"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
          {"wait": 3.2})
    s.wave(placed=10)
    s.add({"until": {"expect_active": {"target": s.base + "WaveTrigger/Blockers/Exit", "value": False}}, "timeout": 3},
          {"wait": 5.5})
    # The pump control room off the left wall: its zombie from the doorway, then the desk.
    s.walk((-4.5, 92.5), (-11, 92.5), run=False).kill("Env/Zombies/Zombie7")
    s.walk((-17.4, 91.2), run=False).interact("Env/Interactables/AmmoPistol1")
    s.walk((-17.4, 93.4), run=False).interact("Env/Interactables/MedicBox1")
    s.walk((-11, 92.5), (-4.5, 92.5), (0, 94.5)).through([0, 0, 1])
    return s


if __name__ == "__main__":
    main()
    playthrough()
