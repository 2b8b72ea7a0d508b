"""Episode 4: the truck depot and the factory behind it.

    scripts/content/interactables.py            (lays out this episode's interactables)
    python3 scripts/content/episodes/ep4.py     (from the source root; writes the level:
                                                 content/templates/episode4.json, agents_ep4.json,
                                                 monsters_ep4.json, and the last level's playthrough
                                                 steps, content/scripts/playthrough/episode4_last.json)

Four levels along +z, one corridor 24 wide between the outer walls:
  0  the depot yard (z -10..15): parked trucks, the dispatch office with the fuse, the locker;
     zombies crawl out of the loading lane on the left, a shell thrower sits on the right.
  1  the loading yard (z 15..40): containers, the gorilla on its round.
  2  the factory yard (z 40..68): the footbridge over the drain (its cinematic), the pump house
     whose fuse box and lever drain the pit with the door key; two riflemen on patrol.
  3  the factory hall (z 68..106): machines, a brute, the tool room with rounds (and its keeper),
     the wave key on the foreman's bench (the optional wave in the hall), the locked door and out.
Every wall and obstacle is on the "Obstacle" layer, which blocks the enemies' sight.
"""
import copy
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import interactables as ia  # noqa: E402

CONTENT = Path(__file__).resolve().parents[3] / "content"
E = 4
K = f"E{E}_"


# ------------------------------------------------------------------------------------------------
# Building blocks shared by the episode modules (ep5 imports them from here)

def solid(name, pos, scale, colour, material=None, layer="Obstacle", mesh="box", rotation=None, collider=True):
    o = {"name": name, "position": pos, "scale": scale, "layer": layer}
    if rotation:
        o["rotation"] = rotation
    r = {"type": "MeshRenderer", "mesh": mesh, "color": colour}
    if material:
        r["material"] = material
    o["components"] = [r] + ([{"type": "BoxCollider"}] if collider else [])
    return o


def wall(name, x0, z0, x1, z1, h=6.0, colour="#3d3d3d", material="Brick", y0=0.0):
    """An axis-aligned wall from corner (x0, z0) to (x1, z1), h high, standing on y0."""
    return solid(name, [(x0 + x1) / 2, y0 + h / 2, (z0 + z1) / 2], [abs(x1 - x0), h, abs(z1 - z0)], colour, material)


def deco(name, pos, scale, colour, material=None, mesh="box", rotation=None):
    return solid(name, pos, scale, colour, material, layer="Default", mesh=mesh, rotation=rotation, collider=False)


def lamp(name, pos, colour="#ffd9a0", intensity=2.2, rng=12, post=True):
    """A lamp post with its light at the top (the light is 4.2 above pos)."""
    x, y, z = pos
    children = [ia.node("Light", [0, 4.2, 0], [{"type": "Light", "lightType": "Point", "color": colour,
                                                "intensity": intensity, "range": rng}])]
    o = {"name": name, "position": [x, y, z], "children": children}
    if post:
        o["components"] = [{"type": "MeshRenderer", "mesh": "models/lamp_post.json", "color": "#ffffff"}]
    return o


def fire(name, pos, rng=9):
    """A burning barrel: the barrel blocks, the flicker lights the place around it."""
    x, y, z = pos
    return {"name": name, "position": [x, y, z], "children": [
        solid("Barrel", [0, 0.6, 0], [0.9, 1.2, 0.9], "#ffffff", mesh="models/barrel.json"),
        ia.node("Flame", [0, 1.6, 0], [{"type": "Light", "lightType": "Point", "color": "#ff8a3c", "intensity": 2.4,
                                        "range": rng}, {"type": "FireLight"}]),
        deco("Embers", [0, 1.25, 0], [0.7, 0.1, 0.7], "#e0601c")]}


def path(name, centre, points):
    return ia.node(name, centre, [{"type": "WayPointContainer"}],
                   children=[ia.node(f"P{i}", p) for i, p in enumerate(points)])


def zombie(name, pos, yaw, pref, path_ref=None, node=None, extra=None):
    zm = {"type": "ZombieManager", "PlayerPrefValue": pref}
    if path_ref:
        zm["Path"] = path_ref
    if node is not None:
        zm["CurrentNode"] = node
    if extra:
        zm.update(extra)
    return {"template": "zombie", "name": name, "position": pos, "rotation": [0, yaw, 0], "components": [zm]}


def level_trigger(name, z, cinematic=False, width=24):
    return {"name": name, "tag": "LT", "layer": "Trigger", "position": [0, 2, z], "active": False,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [width, 4, 2]},
                           {"type": "LevelTriggerHandler", "HasCinematics": cinematic}]}


def intro(name, duration, keys, look_at=None, cannot_skip=False):
    """A level's opening cinematic: a camera flying through the given (time, position, rotation) keys."""
    cam_components = [{"type": "Camera", "depth": 5, "fieldOfView": 55}]
    if look_at:
        cam_components.append({"type": "CAmLookAt", "LookAtTarget": look_at})
    return {"name": name, "active": False, "components": [
        {"type": "TimelinePlayer", "duration": duration, "playOnEnable": True,
         "transformTracks": [{"path": "CineCam", "keys": [{"time": t, "position": p, "rotation": r} for t, p, r in keys]}]},
        {"type": "CinematicsHandler", "CannotSkipped": cannot_skip}],
        "children": [{"name": "CineCam", "position": keys[0][1], "rotation": keys[0][2], "components": cam_components}]}


def place(objects, name, pos, rotation=None):
    """Moves one of the generated interactables (by name) to pos."""
    for o in objects["children"]:
        if o["name"] == name:
            o["position"] = pos
            if rotation is not None:
                o["rotation"] = rotation
            return o
    raise SystemExit(f"episode layout: no interactable {name}")


def find(objects, *names):
    o = objects
    for n in names:
        o = next(c for c in o["children"] if c["name"] == n)
    return o


def extra_ammo(objects, name, prefs, pos, rounds=24):
    """One more pistol ammunition box like the episode's first, kept by its own store key."""
    box = copy.deepcopy(find(objects, "AmmoPistol"))
    box["name"], box["position"] = name, pos
    for c in box["components"]:
        if c["type"] == "AmmoHandler":
            c["AmmosPrefsName"], c["Ammos"] = prefs, rounds
    objects["children"].append(box)
    return box


def wall_layer(objects):
    """The door wall's sides block sight like every other wall."""
    for part in find(objects, "DoorWall")["children"]:
        if part["name"] in ("Left", "Right", "Top"):
            part["layer"] = "Obstacle"


def write(path, value):
    path.write_text(json.dumps(value, indent=1) + "\n")


# ------------------------------------------------------------------------------------------------
# Interactables

def interactables(objects, e):
    wall_layer(objects)
    # Depot: the locker code on the dispatch board by the gate, ammunition by the first truck.
    place(objects, "Journal0", [-1.5, 0.9, -5.6])
    place(objects, "AmmoPistol", [2.5, 0.3, -2])
    place(objects, "Diamond", [10, 0.4, -9])
    # The locker against the back of the second truck, its diamond inside.
    place(objects, "Chest", [3.6, 0, 13.2], rotation=[0, 180, 0])
    place(objects, "DiamondInChest", [3.6, 0.35, 13.2])
    # The dispatch office (left rear): the mechanic's note and the spare fuse on the desk.
    place(objects, "Journal1", [-10.5, 0.84, -9.5])
    place(objects, "Fuse", [-9.0, 0.88, -9.5])
    # Loading yard: medicine behind the first container, the weather note on the second.
    place(objects, "MedicBox", [-6.5, 0.3, 22.5])
    place(objects, "AmmoShotgun", [6.3, 0.3, 24.5])
    place(objects, "Journal2", [9.5, 0.3, 38.5])
    # Factory yard: the pump house on the right holds the fuse box, the lever and the flooded pit;
    # the door key lies behind the pit's gate, which the lever lifts once the pit is drained.
    fb = place(objects, "FuseBox", [5.35, 1.4, 46.5])
    fb["rotation"] = [0, 180, 0]
    place(objects, "PowerLights", [8.5, 3.5, 49])
    lv = place(objects, "Lever", [5.35, 1.2, 48.5])
    lv["rotation"] = [0, 180, 0]
    pool = place(objects, "Pool", [9.0, 0, 53.5])
    for part in pool["children"]:
        if part["name"] == "Water":
            part["position"], part["scale"] = [0, 0.05, 0], [5.5, 0.1, 4]
        if part["name"] == "WaterFall":
            part["position"] = [2.7, 1.5, 0]
        if part["name"] == "Gate":
            # The gate closes the pit from the hall: solid until the lever lifts it clear of a head.
            part["position"], part["scale"] = [-3.0, 1.3, 0], [0.3, 2.6, 4]
            part["components"] = [c for c in part["components"] if c["type"] != "BoxCollider"]
            part["components"].insert(1, {"type": "BoxCollider"})
            part["layer"] = "Obstacle"
            for c in part["components"]:
                if c["type"] == "SimpleObjectMover":
                    c["MovePos"] = [-3.0, 4.4, 0]
        if part["name"] == "GateCam":
            part["position"], part["rotation"] = [-6, 3, -5], [20, 31, 0]
        if part["name"] == "PoolCam":
            part["position"], part["rotation"] = [-4, 5, 0], [45, 90, 0]
    place(objects, "DoorKey", [9.0, 0.35, 54.5])
    # Factory hall: the wave key on the foreman's bench, the door before the loading bay out.
    place(objects, "WaveKey", [-10.5, 1.0, 78])
    # The tool room across the hall: rounds for whoever means to call the wave.
    extra_ammo(objects, "AmmoPistol1", K + "Ammo_2", [11.2, 0.3, 82.2])
    # The scare: a stack of pallets falls as the player enters the loading yard.
    place(objects, "Scare", [0, 2, 21])
    place(objects, "ScareProp", [-4.5, 1.5, 25])
    place(objects, "FireLight", [10.5, 2.2, 18])
    # The rat keeps to the corner behind the first container.
    loop = [[-11, 0, 28], [-9.5, 0, 28], [-9.5, 0, 33], [-11, 0, 33]]
    rp = place(objects, "RatPath", [0, 0, 0])
    rp["children"] = [ia.node(f"P{i}", p) for i, p in enumerate(loop)]
    place(objects, "Rat", [-11, 0.12, 28])
    return objects


# ------------------------------------------------------------------------------------------------
# The level

def truck(name, x, z, body="#7a2f24", yaw=0):
    """A box truck facing +z: trailer, cab, wheels. Its origin is the trailer's centre on the ground."""
    parts = [
        solid("Trailer", [0, 1.95, -1.2], [2.6, 3.1, 7.2], body, "Metal"),
        solid("Cab", [0, 1.35, 3.6], [2.5, 2.3, 2.2], "#c8c2b0", "Metal"),
        deco("Windscreen", [0, 1.9, 4.71], [2.2, 0.8, 0.05], "#223040", "Glass"),
        deco("Bumper", [0, 0.45, 4.75], [2.6, 0.3, 0.15], "#303030", "Metal"),
        deco("Lamp", [0.9, 0.8, 4.76], [0.35, 0.2, 0.05], "#fff1c0", "Glass"),
        deco("Lamp2", [-0.9, 0.8, 4.76], [0.35, 0.2, 0.05], "#fff1c0", "Glass"),
    ]
    for i, (wx, wz) in enumerate([(-1.25, -3.6), (1.25, -3.6), (-1.25, 0.2), (1.25, 0.2), (-1.25, 3.6), (1.25, 3.6)]):
        parts.append(deco(f"Wheel{i}", [wx, 0.5, wz], [1.0, 0.3, 1.0], "#1a1a1a", "Plastic", mesh="cylinder",
                          rotation=[0, 0, 90]))
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "children": parts}


def pickup(name, x, z, yaw=0):
    """A parked pickup truck (the prop model), its box the size of the model."""
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "layer": "Obstacle", "components": [
        {"type": "MeshRenderer", "mesh": "models/truck.json", "color": "#ffffff"},
        {"type": "BoxCollider", "size": [2.2, 1.9, 5.5], "center": [0, 0.95, 0.05]}]}


def container(name, pos, length=6, yaw=0, colour="#2f5d62"):
    x, z = pos
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "children": [
        solid("Box", [0, 1.3, 0], [2.4, 2.6, length], colour, "Rust"),
        deco("Door", [0, 1.3, length / 2 + 0.02], [2.2, 2.4, 0.04], "#3b3b3b", "Metal")]}


def machine(name, pos, size, colour="#4a5560"):
    x, z = pos
    w, h, d = size
    return {"name": name, "position": [x, 0, z], "children": [
        solid("Body", [0, h / 2, 0], [w, h, d], colour, "Metal"),
        deco("Top", [0, h + 0.15, 0], [w * 0.6, 0.3, d * 0.6], "#6b6b6b", "Metal"),
        deco("Light", [w / 2 + 0.02, h * 0.7, 0], [0.04, 0.2, 0.2], "#60ff70", "Glass")]}


def env():
    ch = [{"template": "cine_ep4"}, {"template": "interactables_ep4"},
          {"template": "upgrade_station", "name": "UpgradeStation", "position": [10.6, 0, -4], "rotation": [0, -90, 0]},
          {"template": "monsters_ep4"}, {"template": "agents_ep4"}]
    # Ground: asphalt in the yards, concrete in the factory.
    ch.append(solid("Ground", [0, -0.5, 15], [24, 1, 51], "#4b4f54", "Asphalt", layer="Ground"))
    ch.append(solid("FactoryFloor", [0, -0.5, 73], [24, 1, 66], "#5d5f5c", "Concrete", layer="Ground"))
    # Outer walls.
    ch.append(wall("WallLeft", -13, -11, -12, 107, 6, "#3d3d3d", "Brick"))
    ch.append(wall("WallRight", 12, -11, 13, 107, 6, "#3d3d3d", "Brick"))
    ch.append(wall("WallBack", -12, -11, 12, -10, 6, "#3d3d3d", "Brick"))
    ch.append(wall("WallEnd", -12, 106, 12, 107, 6, "#3d3d3d", "Brick"))

    # Level 0: the depot yard. The office in the left rear corner, door on its right side.
    ch += [wall("WallOfficeFront", -12, -4, -6, -3.6, 3, "#6f6a5e", "Concrete"),
           wall("WallOfficeSide", -6, -10, -5.6, -7.2, 3, "#6f6a5e", "Concrete"),
           wall("WallOfficeSide2", -6, -5.2, -5.6, -3.6, 3, "#6f6a5e", "Concrete"),
           deco("OfficeRoof", [-8.8, 3.1, -6.8], [6.8, 0.2, 6.8], "#4a4640", "Metal"),
           solid("Desk", [-9.8, 0.4, -9.5], [3.0, 0.8, 0.8], "#6b4a2b", "Wood"),
           solid("Cabinet", [-11.5, 1.0, -5], [0.8, 2.0, 1.4], "#556070", "Metal"),
           ia.point_light("OfficeLamp", [-9, 2.7, -7], "#c8e0ff", active=True),
           # The dispatch board beside the office door, the journal on its shelf.
           solid("Board", [-1.5, 1.2, -6.2], [2.4, 2.0, 0.2], "#3a3326", "Wood"),
           solid("Shelf", [-1.5, 0.4, -5.6], [2.4, 0.8, 0.9], "#6b4a2b", "Wood"),
           truck("Truck0", 6.2, -3, "#7a2f24"), truck("Truck1", 6.2, 8, "#2f4a7a"),
           pickup("Pickup0", -2.5, -8.6, 90),
           # The loading lane on the left: a dock edge the lane's zombies come along.
           deco("DockEdge", [-8.2, 0.05, 7], [0.3, 0.1, 14], "#c8a020", "Plastic"),
           solid("Pallets0", [-3.5, 0.5, 6], [1.4, 1.0, 1.4], "#8a6a3a", "Wood"),
           solid("Pallets1", [-4.0, 0.35, 9.5], [1.4, 0.7, 1.4], "#8a6a3a", "Wood"),
           fire("FireBarrel0", [1.5, 0, 9]),
           lamp("Lamp0", [-2.5, 0, 1]), lamp("Lamp1", [3, 0, 13.5]),
           # The fence between depot and loading yard, its gate open in the middle.
           wall("WallFenceLeft", -12, 15.2, -2.2, 15.6, 3, "#7d8284", "Metal"),
           wall("WallFenceRight", 2.2, 15.2, 12, 15.6, 3, "#7d8284", "Metal"),
           solid("GatePostL", [-2.4, 1.75, 15.4], [0.4, 3.5, 0.6], "#c8a020", "Metal"),
           solid("GatePostR", [2.4, 1.75, 15.4], [0.4, 3.5, 0.6], "#c8a020", "Metal")]

    # Level 1: the loading yard, containers as cover; the gorilla walks the open middle.
    ch += [container("Container0", (-8.5, 21.5), 6, 0, "#5d2f2f"),
           container("Container1", (8.5, 23.5), 6, 0, "#2f5d62"),
           container("Container2", (-9.2, 36.5), 5, 90, "#4f5d2f"),
           container("Container3", (9.0, 33), 6, 0, "#5d4a2f"),
           solid("Crates0", [4.5, 1, 38], [2, 2, 2], "#ffffff", mesh="models/crate.json"),
           solid("Crates1", [-4.5, 1, 18.5], [2, 2, 2], "#ffffff", mesh="models/crate.json"),
           lamp("Lamp2", [-3.5, 0, 30]), lamp("Lamp3", [4, 0, 22], "#ffb870"),
           # The factory yard's fence, gate in the middle again.
           wall("WallYardFenceLeft", -12, 40.2, -2.2, 40.6, 3, "#7d8284", "Metal"),
           wall("WallYardFenceRight", 2.2, 40.2, 12, 40.6, 3, "#7d8284", "Metal")]

    # Level 2: the factory yard. The drain channel on the left under the footbridge (the bridge
    # comes down in the level's opening cinematic), the pump house on the right.
    ch += [deco("Drain", [-9, 0.02, 56], [5, 0.04, 3.2], "#1f2b33", "Glass"),
           # Pump house: walls on three sides of the pit room, open towards the yard at its front.
           wall("WallPumpN", 5.6, 57.6, 12, 58, 4, "#6f6a5e", "Concrete"),
           wall("WallPumpS", 5.6, 44.6, 12, 45, 4, "#6f6a5e", "Concrete"),
           wall("WallPumpW", 5.6, 45, 6.0, 51.5, 4, "#6f6a5e", "Concrete"),
           wall("WallPumpW2", 5.6, 55.5, 6.0, 57.6, 4, "#6f6a5e", "Concrete"),
           deco("PumpRoof", [8.8, 4.1, 51.3], [6.8, 0.2, 13.4], "#4a4640", "Metal"),
           solid("PipeRun", [-11.3, 0.5, 47], [0.8, 1.0, 6], "#7a7f82", "Metal"),
           pickup("Pickup1", -8.6, 46, 0),
           lamp("Lamp4", [-3, 0, 47], "#d0e4ff"), lamp("Lamp5", [3, 0, 60], "#d0e4ff"),
           fire("FireBarrel1", [-4.5, 0, 62]),
           solid("Cover0", [-3, 0.6, 55], [2.4, 1.2, 0.8], "#5d5f5c", "Concrete"),
           solid("Cover1", [0.5, 0.6, 61], [2.4, 1.2, 0.8], "#5d5f5c", "Concrete"),
           # The factory front, a wide door in the middle.
           wall("WallFactoryFrontL", -12, 68, -2.5, 69, 8, "#5a4a3c", "Brick"),
           wall("WallFactoryFrontR", 2.5, 68, 12, 69, 8, "#5a4a3c", "Brick"),
           wall("WallFactoryLintel", -2.5, 68, 2.5, 69, 4, "#5a4a3c", "Brick", y0=4)]

    # Level 3: the factory hall, machines in two rows, the locked door to the loading bay.
    ch += [machine("Press0", (-7.5, 74), (3, 2.6, 3)), machine("Press1", (7.5, 74), (3, 2.6, 3)),
           machine("Lathe0", (-8, 84), (3.5, 1.6, 2)), machine("Lathe1", (8, 86), (3.5, 1.6, 2)),
           solid("Conveyor", [-3.5, 0.5, 80], [1.2, 1.0, 8], "#3b3b3b", "Metal"),
           solid("Bench", [-10.5, 0.45, 78], [2.0, 0.9, 1.2], "#6b4a2b", "Wood"),
           # The foreman's lamp over his bench, so the red key shows from the hall's door.
           ia.point_light("BenchLamp", [-10.5, 2.4, 78], "#ffb0a0", active=True),
           deco("PipeHigh0", [0, 6.5, 80], [0.5, 0.5, 24], "#7a7f82", "Metal"),
           deco("PipeHigh1", [-6, 6.2, 80], [0.4, 0.4, 24], "#7a3f32", "Rust"),
           ia.point_light("HallLamp0", [0, 5.5, 76], "#c8e0ff", active=True),
           ia.point_light("HallLamp1", [0, 5.5, 90], "#c8e0ff", active=True),
           fire("FireBarrel2", [5, 0, 92]),
           # The tool room on the right, its door towards the hall's middle.
           wall("WallToolS", 6.5, 76.6, 12, 77, 3, "#6f6a5e", "Concrete"),
           wall("WallToolN", 6.5, 83, 12, 83.4, 3, "#6f6a5e", "Concrete"),
           wall("WallToolW0", 6.5, 77, 6.9, 79, 3, "#6f6a5e", "Concrete"),
           wall("WallToolW1", 6.5, 81, 6.9, 83, 3, "#6f6a5e", "Concrete"),
           deco("ToolRoof", [9.25, 3.1, 80], [5.5, 0.2, 6.8], "#4a4640", "Metal"),
           solid("ToolRack", [11.5, 1.0, 79], [0.8, 2.0, 2.4], "#556070", "Metal"),
           solid("ToolBench", [9.2, 0.45, 82.4], [2.2, 0.9, 0.8], "#6b4a2b", "Wood"),
           ia.point_light("ToolLamp", [9.2, 2.7, 80], "#ffd9a0", active=True),
           deco("Exit", [0, 2.5, 106.4], [4, 5, 0.2], "#1a1a1a"),
           lamp("Lamp6", [0, 0, 103], "#ff7050", 2.0, 10, post=False)]
    return {"name": "Env", "active": False, "children": ch}


def wave_cinematic():
    return {"name": "WaveCinematic", "active": False, "components": [
        {"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
         "transformTracks": [{"path": "CineCam", "keys": [
             {"time": 0, "position": [0, 6, 72], "rotation": [30, 0, 0]},
             {"time": 3, "position": [0, 4, 78], "rotation": [20, 0, 0]}]}]}],
        "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}


def episode():
    starts = [("Level0", [0, 1, -2], 0), ("Level1", [0, 1, 18], 0), ("Level2", [0, 1, 44], 0), ("Level3", [0, 1, 71], 0)]
    return {"name": f"Episode{E}", "children": [
        {"template": "weapon_pickup", "name": "WeaponPickup", "position": [-2.5, 0.6, 43.0], "active": False,
         "components": [{"type": "WeaponUnlockHandler", "WeaponId": 5, "WeaponPrefsValue": "E4_Weapon5"}]},
        env(),
        {"name": "PlayerStarts", "children": [ia.node(n, p, rotation=[0, y, 0]) for n, p, y in starts]},
        {"name": "LevelTriggers", "children": [
            level_trigger("LT0", 17, cinematic=True), level_trigger("LT1", 42, cinematic=True), level_trigger("LT2", 70.5, cinematic=True),
            level_trigger("LT3", 104.5)]},
        {"name": "Cinematics", "children": [
            intro("Level0Intro", 4.5, [(0, [-9, 5, 13], [25, 150, 0]), (4.5, [0, 3.2, -8], [12, 0, 0])]),
            intro("Level1Intro", 3.5, [(0, [8, 5.5, 17], [25, -30, 0]), (3.5, [2, 4, 22], [18, -10, 0])],
                  look_at="Env/Monsters/Gorilla"),
            # The hall from its door: the machines, the brute at the far end, the locked door.
            intro("Level3Intro", 4.0, [(0, [-9, 5.5, 70], [22, 30, 0]), (4.0, [1, 3.5, 82], [10, 0, 0])])]},
        {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 77.0], "active": False,
         "components": [{"type": "SpecialEventHandler", "waveprefs": "E4_Wave"}]},
        wave_cinematic(),
        {"name": "SpawnPoints", "children": [ia.node("Spawn0", [-4.5, 0, 86]), ia.node("Spawn1", [1.5, 0, 86]),
                                              ia.node("Spawn2", [-9.5, 0, 81.5])]},
        {"name": "EndPoint", "tag": "EndPoint", "layer": "Trigger", "position": [0, 2, 102.0], "active": False,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 4]}]}]}


def agents():
    return {"name": "Agents", "children": [
        # The riflemen walk the factory front, crossing in front of the pump house.
        path("Path0", [0, 0, 62], [[-9, 0, -3], [9, 0, -3], [9, 0, 4], [-9, 0, 4]]),
        {"template": "agent_ranged", "name": "Rifleman0", "position": [-9, 0, 59], "rotation": [0, 90, 0],
         "components": [{"type": "AIAgent", "PlayerPrefValue": "E4_Agent_0", "Path": "Path0"}]},
        {"template": "agent_ranged", "name": "Rifleman1", "position": [9, 0, 66], "rotation": [0, 270, 0],
         "components": [{"type": "AIAgent", "PlayerPrefValue": "E4_Agent_1", "Path": "Path0", "CurrentNode": 2}]},
        {"template": "agent_melee", "name": "Brute0", "position": [0, 0, 92], "rotation": [0, 180, 0],
         "components": [{"type": "AIAgent", "PlayerPrefValue": "E4_Agent_2"}]},
        {"template": "companion", "name": "Companion", "position": [-5.5, 1, 72], "rotation": [0, 180, 0]},
        # Zombies: one in the office, two in the loading yard, two in the hall.
        {"name": "Zombies", "children": [
            path("Path1", [0, 0, 0], [[-10.5, 0, -5.5], [-7, 0, -5.5], [-7, 0, -8], [-10.5, 0, -8]]),
            path("Path2", [0, 0, 0], [[-5, 0, 28], [5, 0, 30], [5, 0, 36], [-5, 0, 36]]),
            path("Path3", [0, 0, 0], [[4, 0, 78], [4, 0, 88], [-1, 0, 88], [-1, 0, 78]]),
            zombie("Zombie0", [-10.5, 0, -5.5], 90, K + "Zombie_0", "Zombies/Path1"),
            zombie("Zombie1", [5, 0, 36], 180, K + "Zombie_1", "Zombies/Path2", 2),
            path("Path4", [0, 0, 0], [[8, 0, 78.2], [10.5, 0, 78.2], [10.5, 0, 81.3], [8, 0, 81.3]]),
            path("Path5", [0, 0, 0], [[10.5, 0, 38.9], [2.5, 0, 38.9]]),
            zombie("Zombie2", [4, 0, 88], 180, K + "Zombie_2", "Zombies/Path3", 1),
            zombie("Zombie3", [10.5, 0, 81.3], 180, K + "Zombie_3", "Zombies/Path4", 3),
            # A driver walks the yard fence, past the weather note.
            zombie("Zombie4", [10.5, 0, 38.9], 270, K + "Zombie_4", "Zombies/Path5", 1)]}]}


def monsters():
    m = json.loads((CONTENT / "templates" / f"monsters_ep{E}.json").read_text())
    for c in m["children"]:
        if c["name"] == "ShellThrower":
            # On the loading ramp along the right wall, behind the trucks.
            c["position"] = [10.6, 1.4, 0]
        if c["name"] == "EnemySpawner":
            # The loading lane's zombies see only what comes near: they wait in the dark.
            for x in c["components"]:
                if x["type"] == "EnemyManager":
                    x["EnemypreFab"] = ["ep4_spawned_zombie", "ep4_spawned_zombie"]
        if c["name"] == "Gorilla":
            # Stops short of a patrol point by less than the 1.5 that counts as arrived, so it
            # never stands just outside a point it has given up walking to.
            comps = [x for x in c["components"] if x["type"] != "NavAgent"]
            c["components"] = [{"type": "NavAgent", "stoppingDistance": 0.8}] + comps
    return m


def main():
    write(CONTENT / "templates" / f"episode{E}.json", episode())
    write(CONTENT / "templates" / f"agents_ep{E}.json", agents())
    write(CONTENT / "templates" / f"monsters_ep{E}.json", monsters())
    playthrough_last()


# ------------------------------------------------------------------------------------------------
# The last level's playthrough steps (content/scripts/playthrough/episode4_last.json; run 1 and the
# resume both include it)

SAVED = ("Game Saved Data{\"Music\":0.6,\"Sound\":0.8,\"ThreeDSound\":1,\"MouseSensitivity\":1,\"Vibration\":true,"
         "\"Shadow\":true,\"AmbientOcculusion\":true,\"MotionBlur\":false,\"RemoveAds\":false,\"QualityLevel\":1,"
         "\"TotalScores\":")


def final_checks(s, episode_completed, levels):
    """What the end leaves: the completion panel, the next episode open, the door, the save."""
    return s.add({"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}},
                 {"expect_record": {"path": "EpisodeCompleted", "equals": episode_completed}},
                 {"expect_record": {"path": f"ES[{s.e}].levelsCompleted", "equals": levels}},
                 {"expect_store": {"key": f"E{s.e}_Door_0", "equals": 1}},
                 {"expect_log_prefix": SAVED},
                 {"expect_field": {"target": "Text@Canvas/EpisodeCompletePanel/Box/Title", "field": "text",
                                   "equals": "Episode complete"}})


def wave_fight(s, gun="ShooterManager", size=4, rounds=4):
    """The wave, whatever order its pool lets the zombies out in, with the gun in hand: rounds of
    shots at every wave zombie's head (a shot at one not out yet or down already is lost) until one
    more has fallen, then the same for the next."""
    kills = {"target": "GamePlayHandler", "field": "EnemiesKilledInWave"}
    for j in range(1, size + 1):
        for _ in range(rounds):
            for k in range(size):
                s.shoot(f"WaveTrigger/Zombie{k}", 1, gun=gun, gap=12)
        # j or more down (a later zombie may fall in the same rounds).
        s.add({"until": {"expect_field": dict(kills, equals=(j + size) / 2, tolerance=(size - j) / 2)}, "timeout": 6})
    return s.add({"until": {"expect_field": dict(kills, equals=size)}, "timeout": 20})


def playthrough_last():
    import playkit as pk
    s = pk.Steps(E)
    magnum = "ShooterManager"
    s.add({"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}})
    s.mark("level 3: the factory hall")
    s.skip_cinematic("Level3Intro")
    s.add({"expect_distance": {"target": "Player", "to": [0, 1, 71], "max": 0.5}})
    s.add({"press": "6"}, {"wait": 0.5},
          {"expect_field": {"target": "WeaponManager", "field": "WeaponSelected", "equals": 5}})
    s.look([0, 0, 1]).walk((1, 76), run=False, limit=5)
    s.add({"until": {"expect_distance": {"target": s.base + "Env/Agents/Zombies/Zombie2", "to": "Player", "max": 14}},
           "timeout": 15})
    s.kill("Env/Agents/Zombies/Zombie2", 3, gun=magnum, timeout=1)
    s.add({"press": "R"}, {"wait": 2})
    # The brute comes down the hall as soon as the zombie falls: the magnum first.
    s.look([0, 0, 1]).walk((1, 80), run=False, limit=5)
    s.add({"until": {"expect_distance": {"target": s.base + "Env/Agents/Brute0", "to": "Player", "max": 10}},
           "timeout": 15})
    s.kill("Env/Agents/Brute0", 2, gun=magnum, timeout=1)
    s.add({"expect_field": {"target": "PlayerManager", "field": "IsDead", "equals": False}})
    # The tool room's keeper and its box of rounds.
    s.walk((4.5, 80), run=False, limit=5)
    s.add({"until": {"expect_distance": {"target": s.base + "Env/Agents/Zombies/Zombie3", "to": "Player", "max": 8}},
           "timeout": 10})
    s.kill("Env/Agents/Zombies/Zombie3", 2, gun=magnum, timeout=2)
    s.walk((7.8, 80), (10.3, 81.6), run=False, limit=5).interact("Env/Interactables/AmmoPistol1")
    s.add({"frames": 2}, {"expect_store": {"key": "E4_Ammo_2", "equals": 1}})
    # The wave key on the foreman's bench, between the press and the conveyor's end.
    s.walk((7.8, 80), (4.5, 80), (-1.5, 75), (-5.2, 75), (-5.2, 76.8), (-8.7, 78), run=False, limit=6)
    s.interact("Env/Interactables/WaveKey", close="Canvas/KeyPanel/Box/Close")
    s.add({"expect_active": {"target": s.base + "WaveTrigger", "value": True}})
    s.add({"press": "1"}, {"wait": 0.8},
          {"expect_field": {"target": "WeaponManager", "field": "WeaponSelected", "equals": 0}})
    s.heal()
    s.walk((-5.2, 76.8), (-5.2, 75), (-1.5, 75), (0, 76.5), run=False, limit=6)
    s.add({"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
          {"wait": 3.2})
    wave_fight(s)
    s.add({"until": {"expect_active": {"target": s.base + "WaveTrigger/Blockers/Exit", "value": False}}, "timeout": 3},
          {"wait": 5.5}, {"expect_store": {"key": "E4_Wave", "equals": 1}})
    s.add({"expect_field": {"target": "PlayerManager", "field": "IsDead", "equals": False}})
    s.walk((0, 94.6), run=False, limit=10).interact("Env/Interactables/DoorWall/Door")
    s.add({"until": {"expect_field": {"target": "DoorInteraction@" + s.base + "Env/Interactables/DoorWall/Door",
                                      "field": "isOpen", "equals": True}}, "timeout": 6}, {"wait": 1.5})
    s.look([0, 0, 1]).walk((0, 99), run=False, limit=5).through([0, 0, 1], 0.5)
    s.until_active("Canvas/EpisodeCompletePanel", True, 5)
    final_checks(s, 5, 3)
    s.write(f"episode{E}_last.json", {"comment": "Episode 4, level 3: the factory hall, a zombie, the brute, the tool "
                                                "room's keeper and rounds, the wave key on the foreman's bench and the wave it calls, the brute, the loading bay "
                                                "door and out."})


if __name__ == "__main__":
    main()
