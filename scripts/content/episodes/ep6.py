#!/usr/bin/env python3
"""Episode 6, the hospital: its level (content/templates/episode6.json), the layout of its
interactables and its playthrough scripts.

    scripts/content/episodes/ep6.py                (writes episode6.json and the playthroughs)
    scripts/content/interactables.py               (writes interactables_ep6.json with this layout)

Level 0 is the ward wing (a corridor between wards), level 1 the courtyard, the wave arena, level 2
the back wing with the flooded store room, level 3 the records room with the chest and the locked
way out. The helpers at the top build the level pieces and the player's steps of episodes 6 to 8
(ep7.py and ep8.py load this file for them).
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "scripts" / "content"))
import interactables as ia  # noqa: E402  (box, node, camera, point_light)

sys.path.insert(0, str(Path(__file__).resolve().parent))
import levelkit as lk  # noqa: E402  (the level pieces the episodes share)

E = 6


# ------------------------------------------------------------------------------------------------
# Level pieces

def solid(name, pos, scale, colour, material="Concrete", layer="Obstacle", mesh="box", rotation=None, extra=()):
    """A box the player and the enemies bump into, on the layer enemies cannot see through."""
    o = {"name": name, "position": list(pos), "scale": list(scale), "layer": layer,
         "components": [{"type": "MeshRenderer", "material": material, "mesh": mesh, "color": colour},
                        {"type": "BoxCollider"}] + list(extra)}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def visual(name, pos, scale, colour, material=None, mesh="box", rotation=None, emission=None):
    """A shape that only shows (ceilings, trims, signs): no collider, so no navmesh or sight effect."""
    r = {"type": "MeshRenderer", "mesh": mesh, "color": colour}
    if material:
        r["material"] = material
    if emission:
        r["emission"] = emission
    o = {"name": name, "position": list(pos), "scale": list(scale), "components": [r]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def model(name, mesh, pos, scale=(1, 1, 1), rotation=None, collider=True, size=None, center=None):
    comps = [{"type": "MeshRenderer", "mesh": f"models/{mesh}.json", "color": "#ffffff"}]
    if collider:
        c = {"type": "BoxCollider"}
        if size:
            c["size"] = list(size)
        if center:
            c["center"] = list(center)
        comps.append(c)
    o = {"name": name, "position": list(pos), "scale": list(scale), "layer": "Obstacle", "components": comps}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def wall_x(name, x, z0, z1, height, colour, material="Concrete", gaps=(), thick=0.4):
    """A wall along z at x from z0 to z1, with door gaps (z_from, z_to); returns the pieces (named
    Wall..., as the level checks find walls)."""
    name = name if name.startswith("Wall") else "Wall" + name
    pieces, z, i = [], z0, 0
    for g0, g1 in sorted(gaps) + [(z1, z1)]:
        if g0 > z:
            pieces.append(solid(f"{name}{i}", [x, height / 2, (z + g0) / 2], [thick, height, g0 - z], colour, material))
            i += 1
        z = max(z, g1)
    return pieces


def wall_z(name, z, x0, x1, height, colour, material="Concrete", gaps=(), thick=0.4):
    """A wall along x at z from x0 to x1, with gaps (x_from, x_to)."""
    name = name if name.startswith("Wall") else "Wall" + name
    pieces, x, i = [], x0, 0
    for g0, g1 in sorted(gaps) + [(x1, x1)]:
        if g0 > x:
            pieces.append(solid(f"{name}{i}", [(x + g0) / 2, height / 2, z], [g0 - x, height, thick], colour, material))
            i += 1
        x = max(x, g1)
    return pieces


def lamp(name, pos, colour, intensity=2.0, rng=9.0, flicker=False, fixture=True):
    comps = [{"type": "Light", "lightType": "Point", "color": colour, "intensity": intensity, "range": rng}]
    if flicker:
        comps.append({"type": "FireLight"})
    o = ia.node(name, list(pos), comps)
    if fixture:
        o["children"] = [visual("Fixture", [0, 0.15, 0], [0.8, 0.08, 0.3], "#e8efe8", "Plastic", emission=colour)]
    return o


def fire(name, pos):
    return ia.node(name, list(pos), [{"type": "Light", "lightType": "Point", "color": "#ff8a3a", "intensity": 2.4, "range": 10},
                                     {"type": "FireLight"}],
                   children=[visual("Embers", [0, -0.8, 0], [0.9, 0.25, 0.9], "#7a2a10", "Rust", emission="#ff5010"),
                             visual("Flame", [0, -0.45, 0], [0.45, 0.6, 0.45], "#ff9a30", mesh="cone", emission="#ff7a20")])


def path(name, points):
    return {"name": name, "components": [{"type": "WayPointContainer"}],
            "children": [{"name": f"P{i}", "position": list(p)} for i, p in enumerate(points)]}


def zombie(e, n, pos, yaw, path_ref=None, node=0, extra=None):
    zm = {"type": "ZombieManager", "PlayerPrefValue": f"E{e}_Zombie_{n}"}
    if path_ref:
        zm["Path"] = path_ref
        if node:
            zm["CurrentNode"] = node
    if extra:
        zm.update(extra)
    return {"template": "zombie", "name": f"Zombie{n}", "position": list(pos), "rotation": [0, yaw, 0], "components": [zm]}


def cinematic(name, duration, keys, fov=55, skippable=True, children=()):
    """A level's opening view: a camera flown through the keys [(t, pos, rot)] for `duration`."""
    view = lk.cinematic(name, keys, skippable=skippable, fov=fov, extra_children=children)
    view["components"][0]["duration"] = duration
    return view


def level_trigger(name, pos, size, cinematics=True, extra=()):
    return {"name": name, "tag": "LT", "layer": "Trigger", "position": list(pos), "active": False,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)},
                           {"type": "LevelTriggerHandler", "HasCinematics": cinematics}] + list(extra)}


def end_point(pos, size):
    return {"name": "EndPoint", "tag": "EndPoint", "layer": "Trigger", "position": list(pos), "active": False,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}]}


def by_name(objects):
    return {o["name"]: o for o in objects["children"]}


def place(items, name, pos, rotation=None):
    items[name]["position"] = list(pos)
    if rotation is not None:
        items[name]["rotation"] = list(rotation)


def walls_to_obstacle(o):
    """The generic door wall stands on the ground layer; enemies must not see through it."""
    for c in o.get("children", []):
        if c.get("layer") == "Ground":
            c["layer"] = "Obstacle"
            for comp in c["components"]:
                if comp["type"] == "MeshRenderer":
                    comp.setdefault("material", "Concrete")


def write(e, level):
    out = ROOT / "content" / "templates" / f"episode{e}.json"
    out.write_text(json.dumps(level, indent=1) + "\n")



# ------------------------------------------------------------------------------------------------
# Playthrough steps: what a player does, written once per move

PISTOL = "Player/Recoil/PlayerCam/Pistol"


def walk(*points, run=True, each=12):
    """Walk through the points in turn (x, z), at a run when `run`."""
    steps = []
    if run:
        steps.append({"key": "LeftShift", "for": each * len(points)})
    for x, z in points:
        steps.append({"walk": {"to": [x, 1, z], "for": each}})
    if run:
        steps.append({"key": "LeftShift", "for": 0})
    return steps


def kill(target, near=9.0, timeout=25, shots=3, at=None, seen=False):
    """Wait until the enemy is in the open (within `near` of the player, or of the point `at`; with
    `seen`, once it hunts the player), then shoot at its head until it drops."""
    head = target + "/Hips/Spine/Chest/Neck/Head"
    steps = [{"until": {"expect_active": {"target": target, "value": True}}, "timeout": timeout}]
    if seen:
        steps.append({"until": {"expect_field": {"target": "ZombieManager@" + target, "field": "currentTarget", "equals": "Player"}},
                      "timeout": timeout})
    where = list(at) if at else "Player"
    steps.append({"until": {"expect_distance": {"target": target, "to": where, "max": near}}, "timeout": timeout})
    for _ in range(shots):
        steps += [{"look_at": head}, {"fire": PISTOL}, {"frames": 14}]
    steps.append({"until": {"expect_field": {"target": "AIHealth@" + target, "field": "Killed", "equals": True}}, "timeout": 3})
    return steps


HEAD = "Hips/Spine/Chest/Neck/Head"


def fight(until, tags="Zombie", near=12.0, timeout=120, wait=30):
    """Fight what comes, as a player does whatever order it comes in: wait until one is within
    `near`, turn to the nearest one's head and pull the trigger, again and again until `until`
    holds. The gun reloads itself when the clip runs dry."""
    return [{"repeat": {"steps": [
        {"until": {"expect_near": {"tag": tags, "within": near}}, "timeout": wait},
        {"look_at": {"nearest": tags, "within": near, "at": HEAD}},
        {"axis": {"name": "Fire", "value": 1, "for": 0.05}},
        {"frames": 1}], "until": until, "timeout": timeout}}]


def step_into(direction, seconds=1.0):
    """Face along the direction and walk forward into a trigger that takes the player away."""
    return [{"look_at": {"direction": list(direction)}}, {"walk": {"axis": "Vertical", "value": 1, "for": seconds}}]


def reload():
    return [{"press": "Reload"}, {"wait": 2.2}]


def take(target, close=None, frames=2):
    """Look at a pickup in reach and use it; close the panel it opens."""
    steps = [{"look_at": target}, {"frames": frames}, {"interact": True}]
    if close:
        steps += [{"until": {"expect_active": {"target": close, "value": True}}, "timeout": 3}, {"frames": 2}, {"click": close}]
    return steps


def skip_cinematic(timeout=30):
    return [{"until": {"expect_active": {"target": "Canvas/CinematicPanel/Skip", "value": True}}, "timeout": timeout},
            {"frames": 2}, {"click": "Canvas/CinematicPanel/Skip"},
            {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 3}, {"frames": 2}]


def enter_from_menu():
    """From the splash: the menu's play button continues where the record says."""
    return [{"expect_scene": "Splash"},
            {"until": {"expect_scene": "MainMenu"}, "timeout": 15},
            {"wait_real": 1},
            {"click": "MenuCanvas/Buttons/Play"},
            {"until": {"expect_scene": "GamePlay"}, "timeout": 20},
            {"frames": 2}]


def dial(code):
    steps = []
    for i, digit in enumerate(code):
        steps += [{"click": f"Canvas/LockNumPadPanel/Box/Dial{i}/Plus"}] * int(digit)
    return steps + [{"click": "Canvas/LockNumPadPanel/Box/Confirm"}]


def completion(e, completed, kills, diamonds):
    """The end: the completion panel counts the episode's totals up and the record is saved done."""
    return [{"until": {"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}}, "timeout": 6},
            {"expect_record": {"path": "EpisodeCompleted", "equals": completed}},
            {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 0}},
            {"wait_real": 5},
            {"expect_field": {"target": "Text@EpisodePanelHandler.Kills", "field": "text", "equals": str(kills)}},
            {"expect_field": {"target": "Text@EpisodePanelHandler.Diamonds", "field": "text", "equals": str(diamonds)}},
            {"expect_record": {"path": f"ES[{e}].EnemiesKilledInEachEpisode", "equals": kills}},
            {"expect_record": {"path": f"ES[{e}].DiamondsInEachEpisode", "equals": diamonds}},
            {"expect_log_prefix": "Game Saved Data"}]


def write_playthrough(e, first, last, resume):
    out = ROOT / "content" / "scripts" / "playthrough"
    out.mkdir(parents=True, exist_ok=True)
    for name, doc in ((f"episode{e}.json", first), (f"episode{e}_last.json", last), (f"episode{e}_resume.json", resume)):
        lines = ",\n".join("  " + json.dumps(step) for step in doc["steps"])
        head = {k: v for k, v in doc.items() if k != "steps"}
        text = "{\n" + "".join(f" {json.dumps(k)}: {json.dumps(v)},\n" for k, v in head.items())
        text += ' "steps": [\n' + lines + "\n ]\n}\n"
        (out / name).write_text(text)

# ------------------------------------------------------------------------------------------------
# Episode 6

TILE = "#9aa89f"      # ward floor
WALL = "#c9cfc4"      # painted plaster
TRIM = "#6d7f74"
BRICK = "#7b4b3a"
COLD = "#d8ecff"
RED = "#ff4030"
CORRIDOR_GAPS = [(3.5, 5.5), (19.5, 21.5)]


def interactables(objects, e):
    items = by_name(objects)
    # Level 0, the wards: the first journal (the chest code), a note, ammunition and a diamond.
    place(items, "Journal0", [-11.1, 0.87, -1.0])        # on a bedside table in ward A
    place(items, "Journal1", [11.1, 0.87, 26.5])         # ward D
    place(items, "AmmoPistol", [8.5, 0.3, 6.5])          # ward B, beside the bed
    place(items, "Diamond", [-8.5, 0.4, 26.5])           # ward C
    place(items, "MedicBox", [2.2, 1.1, 11.0])           # on the nurses' trolley in the corridor
    # Level 1, the courtyard: a journal by the fountain.
    place(items, "Journal2", [-6.0, 0.55, 38.0])          # on a bench
    # Level 2, the back wing: the fuse in the staff room, the fuse box and the lever on the
    # corridor wall, the flooded store room with the key behind its grille, the chest, the way out.
    place(items, "Fuse", [-9.0, 1.0, 66.0])
    place(items, "FuseBox", [-2.25, 1.4, 72.0])
    place(items, "PowerLights", [0, 3.4, 72.0])
    place(items, "Lever", [-2.25, 1.2, 76.0])
    place(items, "Pool", [7.5, 0, 77.0])
    pool = by_name(items["Pool"])
    pool["Water"]["scale"] = [8, 0.1, 9]
    pool["Water"]["position"] = [0, 0.45, 0]
    pool["Water"]["components"][0]["material"] = "Glass"
    pool["WaterFall"]["position"] = [4.2, 2.0, 0]
    # The grille across the store room's door: it rises once the water is pumped out.
    grille = pool["Gate"]
    grille["position"] = [-4.6, 1.25, 0]
    grille["scale"] = [0.2, 2.5, 2.4]
    grille["components"][0]["material"] = "Metal"
    grille["components"].insert(1, {"type": "BoxCollider"})
    grille["layer"] = "Obstacle"
    grille["components"][-1]["MovePos"] = [-4.6, 3.9, 0]
    pool["GateCam"]["position"] = [-8, 2.6, -4]
    pool["GateCam"]["rotation"] = [15, 60, 0]
    pool["PoolCam"]["position"] = [-2, 4.5, -5]
    pool["PoolCam"]["rotation"] = [40, 30, 0]
    place(items, "DoorKey", [9.5, 1.0, 80.0])             # on the shelf at the back of the store room
    place(items, "AmmoShotgun", [9.5, 0.3, 73.0])
    place(items, "Journal3", [-8.0, 0.87, 88.0])
    place(items, "Chest", [-9.5, 0, 91.0], rotation=[0, 90, 0])
    place(items, "DiamondInChest", [-9.5, 0.35, 91.0])
    door_wall = items["DoorWall"]
    door_wall["position"] = [0, 0, 96.0]
    walls_to_obstacle(door_wall)
    for c in door_wall["children"]:
        if c["name"] in ("Left", "Right"):
            c["components"][0]["color"] = WALL
    # A scare in the back corridor: a cabinet falls across it as the player passes.
    place(items, "ScareProp", [2.1, 1.5, 84.5])
    items["ScareProp"]["components"][-1]["RotPos"] = [0, 0, 20]   # leans into the corridor, never across it
    items["ScareProp"]["components"][0]["color"] = "#8a9098"
    place(items, "Scare", [0, 2, 83.0])
    place(items, "FireLight", [-6.0, 2.2, 58.0])         # a bin burning in the staff room
    # The rat runs its loop in ward C.
    for i, p in enumerate([[-11, 0, 16], [-9, 0, 16], [-9, 0, 20], [-11, 0, 20]]):
        items["RatPath"]["children"][i]["position"] = p
    items["Rat"]["position"] = [-11, 0.12, 16]
    return objects


def ward(name, x0, x1, beds):
    """Beds with curtains along a ward's outer wall; x0 is the outer side."""
    out = []
    for i, z in enumerate(beds):
        bx = x0 + (1.3 if x0 < x1 else -1.3)
        out.append(solid(f"{name}Bed{i}", [bx, 0.35, z], [2.0, 0.7, 1.0], "#e9ece6", "Cloth"))
        out.append(visual(f"{name}Pillow{i}", [bx + (-0.7 if x0 < x1 else 0.7), 0.78, z], [0.4, 0.12, 0.8], "#f5f5f0", "Cloth"))
        out.append(solid(f"{name}Table{i}", [bx, 0.4, z - 1.0], [0.5, 0.8, 0.5], "#8a7a60", "Wood"))
        out.append(visual(f"{name}Curtain{i}", [bx + (1.3 if x0 < x1 else -1.3), 1.2, z + 0.9], [0.05, 2.0, 2.2], "#7ea0a8", "Cloth"))
    return out


def level():
    env = [{"template": "interactables_ep6"},
           {"template": "upgrade_station", "name": "UpgradeStation", "position": [-2.0, 0, -3.0], "rotation": [0, 90, 0]}]
    # Ground: tiles inside, grass in the courtyard, tiles again in the back wing.
    env.append(solid("FloorWards", [0, -0.25, 12], [25, 0.5, 38], TILE, "Concrete", layer="Ground"))
    env.append(solid("FloorCourtyard", [0, -0.25, 43], [25, 0.5, 24], "#4f6a3a", "Grass", layer="Ground"))
    env.append(solid("FloorBackWing", [0, -0.25, 82], [25, 0.5, 54], TILE, "Concrete", layer="Ground"))
    # Outer walls of the whole block (the wings round the courtyard are taller).
    env += [solid("WallOuterLeft", [-12.7, 4, 52], [0.6, 8, 118], BRICK, "Brick"),
            solid("WallOuterRight", [12.7, 4, 52], [0.6, 8, 118], BRICK, "Brick"),
            solid("WallOuterBack", [0, 4, -7.2], [26, 8, 0.6], BRICK, "Brick"),
            solid("WallOuterEnd", [0, 4, 109.2], [26, 8, 0.6], BRICK, "Brick")]

    # Level 0: the ward wing, z -7 .. 31. A corridor (|x| < 3) between four wards.
    env += wall_x("WardWallL", -3, -7, 31, 3.6, WALL, gaps=CORRIDOR_GAPS)
    env += wall_x("WardWallR", 3, -7, 31, 3.6, WALL, gaps=CORRIDOR_GAPS)
    env += wall_z("WardSplitL", 13, -12.4, -3, 3.6, WALL)
    env += wall_z("WardSplitR", 13, 3, 12.4, 3.6, WALL)
    env += wall_z("WingEnd", 31, -12.4, 12.4, 6, BRICK, "Brick", gaps=[(-2.2, 2.2)])
    env.append(visual("WardCeiling", [0, 3.65, 12], [25, 0.2, 38], "#b9beb4", "Concrete"))
    env += ward("WardA", -12.4, -3, [-4.5, 0, 5.5, 10])
    env += ward("WardB", 12.4, 3, [-4.5, 1, 6.5, 10.5])
    env += ward("WardC", -12.4, -3, [23, 27.5])
    env += ward("WardD", 12.4, 3, [15.5, 27.5])
    env.append(solid("Reception", [1.9, 0.55, -2.5], [0.8, 1.1, 2.4], "#6a7f8c", "Wood"))
    env.append(solid("Trolley", [2.2, 0.45, 11.0], [0.6, 0.9, 1.2], "#b8c0c8", "Metal"))
    env.append(solid("Wheelchair", [-2.1, 0.5, 16.0], [0.7, 1.0, 0.8], "#40464c", "Metal"))
    env.append(visual("SignWards", [0, 2.8, 30.7], [2.6, 0.5, 0.05], "#2a6a4a", "Plastic", emission="#2a8a5a"))
    for i, z in enumerate([-3, 5, 13, 21, 29]):
        env.append(lamp(f"CorridorLamp{i}", [0, 3.4, z], COLD, 1.6, 8, flicker=(i == 3)))
    for i, (x, z) in enumerate([(-8, 3), (8, 3), (-8, 22), (8, 22)]):
        env.append(lamp(f"WardLamp{i}", [x, 3.4, z], "#fff0d0" if i != 2 else RED, 1.2, 7, flicker=(i == 2)))

    # Level 1: the courtyard, z 31 .. 55: open sky, benches, a dry fountain, a parked ambulance.
    env += wall_z("CourtEnd", 55, -12.4, 12.4, 6, BRICK, "Brick", gaps=[(-2.2, 2.2)])
    env.append(solid("FountainBase", [0, 0.3, 43], [3.2, 0.6, 3.2], "#8a8a84", "Concrete", mesh="cylinder"))
    env.append(solid("FountainPillar", [0, 1.0, 43], [0.6, 1.4, 0.6], "#8a8a84", "Concrete", mesh="cylinder"))
    env.append(solid("Ambulance", [-9.0, 1.2, 47], [2.4, 2.4, 5.5], "#e8e8e0", "Metal"))
    env.append(visual("AmbulanceCross", [-7.75, 1.6, 47], [0.05, 0.9, 0.9], "#d02020", "Plastic", emission="#600000"))
    env.append(solid("BenchL", [-6, 0.25, 38], [2.0, 0.5, 0.6], "#6b4a2b", "Wood"))
    env.append(solid("BenchR", [7, 0.25, 41], [0.6, 0.5, 2.0], "#6b4a2b", "Wood"))
    env.append(model("Tree0", "tree", [8.5, 0, 50], collider=True, size=[0.6, 6, 0.6], center=[0, 3, 0]))
    env.append(model("Tree1", "tree", [-8.5, 0, 36], collider=True, size=[0.6, 6, 0.6], center=[0, 3, 0]))
    env.append(fire("FireBarrel0", [5.5, 1.2, 34.5]))
    env.append(model("Barrel0", "barrel", [5.5, 0, 34.5], collider=True, size=[0.8, 1.0, 0.8], center=[0, 0.5, 0]))
    env.append(fire("FireBarrel1", [-5.5, 1.2, 52.5]))
    env.append(model("Barrel1", "barrel", [-5.5, 0, 52.5], collider=True, size=[0.8, 1.0, 0.8], center=[0, 0.5, 0]))
    env.append(model("LampPost0", "lamp_post", [10.5, 0, 38], collider=True, size=[0.3, 4, 0.3], center=[0, 2, 0]))
    env.append(lamp("CourtLamp0", [10.2, 4.0, 38], "#ffd9a0", 2.0, 12, fixture=False))
    env.append(visual("RoofCross", [0, 7.6, 54.6], [3, 0.9, 0.1], "#d02020", "Plastic", emission="#500000"))

    # Level 2: the back wing, z 55 .. 109. A corridor (|x| < 2.6) with the staff room (left), the
    # flooded store room (right), the records room with the chest (left) and the locked way out.
    env += wall_x("BackWallL", -2.6, 55, 96, 3.6, WALL, gaps=[(63, 65), (86, 88)])
    env += wall_x("BackWallR", 2.6, 55, 96, 3.6, WALL, gaps=[(76, 78.2)])
    env += wall_z("StaffEnd", 70, -12.4, -2.6, 3.6, WALL)
    env += wall_z("StoreFront", 71, 2.6, 12.4, 3.6, WALL)
    env += wall_z("StoreBack", 83, 2.6, 12.4, 3.6, WALL)
    env += wall_z("RecordsFront", 84, -12.4, -2.6, 3.6, WALL)
    env.append(visual("BackCeiling", [0, 3.65, 82], [25, 0.2, 54], "#b9beb4", "Concrete"))
    env.append(solid("StaffTable", [-9.0, 0.45, 66], [2.0, 0.9, 1.2], "#8a7a60", "Wood"))
    env.append(solid("StaffLocker", [-11.8, 1.0, 60], [0.8, 2.0, 3.0], "#5a6a72", "Metal"))
    env.append(solid("StoreShelf", [10.2, 0.45, 80], [3.0, 0.9, 0.8], "#5a6a72", "Metal"))
    env.append(solid("RecordsShelf0", [-6, 1.0, 93], [5, 2.0, 0.6], "#6b5a40", "Wood"))
    env.append(solid("RecordsDesk", [-8, 0.4, 88], [1.2, 0.8, 0.8], "#8a7a60", "Wood"))
    env.append(solid("RecordsShelf1", [-11.8, 1.0, 88], [0.8, 2.0, 4.0], "#6b5a40", "Wood"))
    for i, z in enumerate([58, 67, 75, 82, 90]):
        env.append(lamp(f"BackLamp{i}", [0, 3.4, z], COLD if i != 2 else RED, 1.4, 8, flicker=(i in (1, 3))))
    env.append(lamp("StaffLamp", [-8, 3.4, 62], "#fff0d0", 1.2, 7))
    env.append(lamp("RecordsLamp", [-7, 3.4, 90], "#ffe0b0", 1.2, 7, flicker=True))
    env.append(lamp("ExitLamp", [0, 3.4, 102], "#60ff90", 1.6, 9))
    env.append(visual("ExitSign", [0, 3.0, 96.35], [1.4, 0.4, 0.05], "#208040", "Plastic", emission="#20c060"))

    # Zombies: three roam the wards, two more the courtyard's edge before the wave; in the back
    # wing two stand in the dark until they see someone.
    env.append({"name": "Zombies", "children": [
        path("WardPath", [[0, 0, 8], [0, 0, 27]]),
        path("WardPathB", [[7, 0, -3], [7, 0, 10], [9.5, 0, 10], [9.5, 0, -3]]),
        zombie(E, 0, [0, 0, 20], 180, "Env/Zombies/WardPath"),
        zombie(E, 1, [7, 0, 8], 0, "Env/Zombies/WardPathB", node=1),
        zombie(E, 2, [-1.0, 0, 74], 180),
        zombie(E, 3, [-6.5, 0, 90.5], 90),
        # One paces ward C between the beds and the door.
        path("WardPathC", [[-7, 0, 25], [-7, 0, 17]]),
        zombie(E, 4, [-7, 0, 24], 180, "Env/Zombies/WardPathC")]})

    wave = {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 40], "active": False,
            "components": [{"type": "BoxCollider", "size": [24, 4, 4]}, {"type": "SpecialEventHandler", "waveprefs": "E6_Wave"}],
            "override": {"HideCam": {"position": [0, 5, -6], "rotation": [25, 0, 0]},
                         "Spawner": {"components": [{"type": "ObjSpawner", "min": 2.5, "max": 4.0}]}}}
    starts = {"name": "PlayerStarts", "children": [
        {"name": "Level0", "position": [0, 1, -4.5], "rotation": [0, 0, 0]},
        {"name": "Level1", "position": [0, 1, 34.0], "rotation": [0, 0, 0]},
        {"name": "Level2", "position": [0, 1, 59.0], "rotation": [0, 0, 0]},
        {"name": "Level3", "position": [0, 1, 86.0], "rotation": [0, 0, 0]}]}
    triggers = {"name": "LevelTriggers", "children": [
        level_trigger("LT0", [0, 2, 32.5], [5, 4, 1]),
        level_trigger("LT1", [0, 2, 57.0], [5, 4, 1]),
        level_trigger("LT2", [0, 2, 84.5], [5, 4, 1]),
        # The last level's trigger lies past the end point: the record is complete by then.
        level_trigger("LT3", [0, 2, 107.0], [8, 4, 1], cinematics=False)]}
    cines = {"name": "Cinematics", "children": [
        cinematic("Level0Intro", 5.0, [(0, [0, 3.0, -6.5], [18, 0, 0]), (5.0, [0, 1.8, 9], [5, 0, 0])]),
        cinematic("Level1Intro", 4.5, [(0, [0, 9, 32], [40, 0, 0]), (4.5, [6, 4, 44], [20, -30, 0])]),
        cinematic("Level2Intro", 4.5, [(0, [0, 1.8, 57], [5, 0, 0]), (4.5, [0, 2.4, 68], [8, 0, 0])]),
        cinematic("Level3Intro", 4.0, [(0, [0, 2.6, 84], [10, -30, 0]), (4.0, [-3, 2.4, 89], [12, -70, 0])])]}
    wave_cine = {"name": "WaveCinematic", "active": False,
                 "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                                 "transformTracks": [{"path": "CineCam", "keys": [
                                     {"time": 0, "position": [0, 9, 34], "rotation": [40, 0, 0]},
                                     {"time": 3, "position": [0, 6, 38], "rotation": [30, 0, 0]}]}]}],
                 "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}
    spawns = {"name": "SpawnPoints", "children": [
        {"name": "Spawn0", "position": [-9, 0, 48.5], "rotation": [0, 150, 0]},
        {"name": "Spawn1", "position": [9, 0, 46], "rotation": [0, -150, 0]},
        {"name": "Spawn2", "position": [3, 0, 49], "rotation": [0, 180, 0]}]}
    return {"name": "Episode6", "children": [
        {"name": "Env", "active": False, "children": env},
        starts, triggers, cines, wave, wave_cine, spawns, end_point([0, 2, 103], [8, 4, 3])]}


Z = "Episodes/Episode6/Env/Zombies/"
I = "Episodes/Episode6/Env/Interactables/"
W = "Episodes/Episode6/WaveTrigger/"
JOURNAL_CLOSE = "Canvas/JournalPanel/Box/Close"


def back_wing():
    """Level 2 from its opening view: fuse, power, pumps, the key, and on through the checkpoint."""
    return ([{"mark": "the back wing"}] + skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}] +
            walk((0, 62)) + kill(Z + "Zombie2", near=12, timeout=20) + reload() +
            walk((0, 64), (-5, 64), (-8, 65.2), run=False) + take(I + "Fuse", "Canvas/FusePanel/Box/Close") +
            walk((-5, 64), (0, 64), (-1.2, 72)) + take(I + "FuseBox") +
            [{"until": {"expect_store": {"key": "E6_Power_0", "equals": 1}}, "timeout": 3}] +
            walk((-1.2, 76), run=False) + take(I + "Lever") +
            [{"until": {"expect_store": {"key": "E6_Water_0", "equals": 1}}, "timeout": 16}, {"wait": 1}] +
            walk((0, 77.1), (5, 77.1), (9.5, 78.6), run=False) + take(I + "DoorKey", "Canvas/KeyPanel/Box/Close") +
            [{"expect_active": {"target": "Episodes/Episode6/EndPoint", "value": True}}] +
            walk((5, 77.1), (0, 77.1), (0, 82.5)) + step_into((0, 0, 1), 1.0) +
            [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}}, "timeout": 3}])


def last_level():
    """Level 3 from its opening view: the records room, the chest, the door, out."""
    return ([{"mark": "the records room"}] + skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}}] +
            kill(Z + "Zombie3", near=12, timeout=10) + reload() + walk((0, 87), (-4, 87)) +
            walk((-6.4, 87.2), run=False) + take(I + "Journal3", JOURNAL_CLOSE) +
            walk((-7.8, 91), run=False) + take(I + "Chest") +
            [{"until": {"expect_active": {"target": "Canvas/LockNumPadPanel", "value": True}}, "timeout": 3}] + dial("096") +
            [{"until": {"expect_store": {"key": "E6_Chest_0", "equals": 1}}, "timeout": 3}, {"wait": 3}] +
            take(I + "DiamondInChest") +
            [{"until": {"expect_store": {"key": "E6_Diamond_1", "equals": 1}}, "timeout": 3}] +
            walk((-4, 87), (0, 87), (0, 94.4)) + take(I + "DoorWall/Door") +
            [{"until": {"expect_field": {"target": "DoorInteraction@" + I + "DoorWall/Door", "field": "isOpen", "equals": True}}, "timeout": 6},
             {"wait": 1}] +
            walk((0, 103)) + completion(6, 7, kills=11, diamonds=20) +
            [{"expect_store": {"key": "E6_Door_0", "equals": 1}},
             {"expect_record": {"path": "ES[6].levelsCompleted", "equals": 3}},
             {"expect_log_count": {"text": "content error", "count": 0}}])


def first_run():
    steps = enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 6}}]
    steps += skip_cinematic()
    # The wards: two of them come down the corridor.
    steps += walk((0, 0), run=False) + kill(Z + "Zombie0", near=30)
    steps += walk((0, 4.5), (-5, 4.5), (-9.6, -0.4), run=False) + take(I + "Journal0", JOURNAL_CLOSE)
    steps += [{"expect_field": {"target": "Text@Canvas/JournalPanel/Box/Body", "field": "text",
                                "equals": "The medicine chest is locked with 096. Take what you need."}}]
    steps += walk((-5, 4.5), (0, 4.5), (3.6, 4.5), run=False) + kill(Z + "Zombie1", near=30) + reload()
    steps += walk((5, 5.2), (7.2, 6.2), run=False) + take(I + "AmmoPistol")
    steps += walk((5, 4.5), (1.5, 4.5), (0.8, 10.0), run=False) + take(I + "MedicBox")
    steps += walk((0, 20.5), (-3.2, 20.5), run=False) + kill(Z + "Zombie4", near=12)
    steps += walk((-5, 20.5), (-7.4, 25.4), run=False) + take(I + "Diamond")
    steps += walk((-5, 20.5), (0, 20.5), (5, 20.5), (9.6, 25.6), run=False) + take(I + "Journal1", JOURNAL_CLOSE)
    steps += [{"press": "Heal"}, {"wait": 1}]
    # Through the checkpoint into the courtyard: the wave.
    steps += walk((5, 20.5), (1.5, 20.5), (0, 24), (0, 30.5)) + step_into((0, 0, 1), 1.2)
    steps += [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 1}}, "timeout": 3}]
    steps += skip_cinematic()
    steps += walk((0, 40.5), run=False)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
              {"expect_field": {"target": "GamePlayHandler", "field": "TotalEnemiesInWave", "equals": 6}},
              {"until": {"expect_active": {"target": "Player/Recoil/PlayerCam", "value": True}}, "timeout": 5}]
    # They come out one by one, in the order the seed draws: the nearest is shot as it closes in.
    steps += fight({"expect_store": {"key": "E6_Wave", "equals": 1}}, near=10)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": False}}, "timeout": 8}]
    steps += reload() + walk((-4.8, 37.2), run=False) + take(I + "Journal2", JOURNAL_CLOSE)
    steps += walk((0, 50), (0, 55.5)) + step_into((0, 0, 1), 1.2)
    steps += [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}, "timeout": 3}]
    steps += back_wing()
    steps += [{"until": {"expect_log_prefix": "Game Saved Data"}, "timeout": 3},
              {"snapshot": "last_checkpoint"},
              {"include": "episode6_last.json"}]
    return {"comment": "Episode 6 from its first level with an empty store, as a player plays it: the wards, the courtyard's wave, the back wing and out.",
            "seed": 6, "record": {"EpisodeCompleted": 6}, "steps": steps}


def resume_run():
    steps = enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 6}},
                                 {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}},
                                 {"expect_active": {"target": "Episodes/Episode6/WaveTrigger", "value": False}},
                                 {"include": "episode6_last.json"}]
    return {"comment": "Episode 6 again from the save its playthrough took at the last checkpoint: the menu's play button continues at the records room.",
            "seed": 6, "steps": steps}


if __name__ == "__main__":
    write(E, level())
    write_playthrough(E, first_run(), {"steps": last_level()}, resume_run())
