#!/usr/bin/env python3
"""Episode 8, the last stand: its level (content/templates/episode8.json), the layout of its
interactables and its playthrough scripts.

    scripts/content/episodes/ep8.py          (writes episode8.json and the playthroughs)
    scripts/content/interactables.py         (writes interactables_ep8.json with this layout)

The road out of town runs towards -z: level 0 is the last street, level 1 the market square where
the wave comes (the arena), level 2 the road out with the corner shop and the garage, level 3 the
last stretch before the barrier at the edge of town, where the clock runs and stragglers keep
coming out of the dark; a marker shows the way to the gate all along.
"""
import importlib.util
from pathlib import Path

_spec = importlib.util.spec_from_file_location("ep6_pieces", Path(__file__).resolve().parent / "ep6.py")
P = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(P)
ia = P.ia

E = 8
# The episode stands 40 m east of the origin, where the player waits unplaced before a level starts:
# the gate's marker measures from the player and would retire at once so close to it.
X0 = 40
ASPHALT = "#3a3d40"
PAVING = "#6b6860"
HOUSE = ["#6d5a4a", "#5a6470", "#74624c", "#4e5a4e", "#6a4e4e"]
WARM = "#ffcf8a"
BACK = [0, 180, 0]


def interactables(objects, e):
    items = P.by_name(objects)
    place = P.place
    # Level 0, the last street (z 120 .. 80): the first journal and the code, ammunition, a diamond.
    place(items, "Journal0", [-7.6, 0.95, 108.0])      # on the porch bench of the blue house
    place(items, "AmmoPistol", [6.6, 0.3, 101.0])      # by the parked car
    place(items, "Diamond", [-6.8, 0.4, 92.0])
    place(items, "Journal1", [7.6, 0.95, 88.0])        # on the bus stop bench
    # Level 1, the market square: a medic box by the fountain.
    place(items, "MedicBox", [-6.5, 0.3, 58.0])
    # Level 2, the road out (z 42 .. -8): the fuse in the corner shop, power for the garage's
    # roller door, the gate key inside, the chest under the shelter, the gate.
    place(items, "Journal2", [8.0, 0.95, 36.0])
    place(items, "Fuse", [-8.5, 1.0, 31.0])             # on the shop's counter
    place(items, "FuseBox", [6.05, 1.4, 24.0], rotation=[0, 180, 0])
    place(items, "PowerLights", [4, 3.6, 24.0])
    place(items, "Lever", [6.05, 1.2, 20.0], rotation=[0, 180, 0])
    place(items, "Pool", [9.0, 0, 16.0])
    pool = P.by_name(items["Pool"])
    pool["Water"]["scale"] = [4.5, 0.1, 6]
    pool["Water"]["position"] = [0.3, 0.35, 0]
    pool["Water"]["components"][0]["material"] = "Glass"
    pool["WaterFall"]["position"] = [2.6, 1.6, 2.0]
    shutter = pool["Gate"]                               # the garage's roller door, facing the road
    shutter["position"] = [-2.6, 1.3, 0]
    shutter["scale"] = [0.2, 2.6, 3.4]
    shutter["components"][0]["material"] = "Metal"
    shutter["components"][0]["color"] = "#7a8088"
    shutter["components"].insert(1, {"type": "BoxCollider"})
    shutter["layer"] = "Obstacle"
    shutter["components"][-1]["MovePos"] = [-2.6, 4.0, 0]
    pool["GateCam"]["position"] = [-7, 2.4, -4]
    pool["GateCam"]["rotation"] = [10, 60, 0]
    pool["PoolCam"]["position"] = [-3, 4.0, -3]
    pool["PoolCam"]["rotation"] = [40, 45, 0]
    place(items, "DoorKey", [10.0, 1.0, 18.0])          # on the workbench at the back of the garage
    place(items, "AmmoShotgun", [10.5, 0.3, 13.6])
    place(items, "Journal3", [-8.0, 0.65, 10.0])         # on the shelter's seat
    place(items, "Chest", [-10.0, 0, 12.5], rotation=[0, 90, 0])
    place(items, "DiamondInChest", [-10.0, 0.35, 12.5])
    door_wall = items["DoorWall"]                        # the barrier across the road out
    door_wall["position"] = [0, 0, 0.5]
    door_wall["rotation"] = BACK
    P.walls_to_obstacle(door_wall)
    for c in door_wall["children"]:
        if c["name"] in ("Left", "Right", "Top"):
            c["components"][0]["color"] = "#5a5048"
            c["components"][0]["material"] = "Brick"
        if c["name"] == "Door":
            # The way out carries a marker with its distance until the player is at it.
            c["components"].append({"type": "EnemyDirection", "WayPointPrefab": "direction_marker", "MaxDist": 4,
                                    "offSet": [0, 2.6, 0]})
    place(items, "ScareProp", [-10.5, 1.5, 26.8])
    items["ScareProp"]["components"][-1]["RotPos"] = [0, 0, 20]
    place(items, "Scare", [0, 2, 28.0])
    place(items, "FireLight", [3.5, 2.2, 84.0])
    for i, p in enumerate([[-10.5, 0, 96], [-10.5, 0, 99], [-9, 0, 99], [-9, 0, 96]]):
        items["RatPath"]["children"][i]["position"] = p
    items["Rat"]["position"] = [-10.5, 0.12, 96]
    return objects


def house(name, x, z0, z1, colour, height=7, door_z=None, lit=False):
    """A house front along the road: a block with a porch light."""
    side = 1 if x > 0 else -1
    out = [P.solid(name, [x, height / 2, (z0 + z1) / 2], [4, height, z1 - z0 - 0.4], colour, "Brick")]
    out.append(P.visual(name + "Roof", [x, height + 0.4, (z0 + z1) / 2], [4.6, 0.8, z1 - z0], "#2e2a2a", "Wood"))
    for k, wz in enumerate([z0 + 1.5, z1 - 1.5]):
        out.append(P.visual(f"{name}Window{k}", [x - side * 2.02, 3.6, wz], [0.05, 1.2, 1.0],
                            "#ffd890" if lit else "#1a2028", "Glass", emission="#8a6020" if lit else None))
    if door_z is not None:
        out.append(P.visual(name + "Door", [x - side * 2.02, 1.1, door_z], [0.05, 2.2, 1.1], "#3a2a1a", "Wood"))
        out.append(P.lamp(name + "Porch", [x - side * 2.4, 2.8, door_z], WARM, 1.4, 6, fixture=False))
    return out


def car(name, pos, yaw, colour):
    """An abandoned car (the car model, tinted), a box the player and enemies bump into."""
    o = P.model(name, "car", [pos[0], 0, pos[1]], rotation=[0, yaw, 0], size=[1.8, 1.45, 4.3], center=[0, 0.73, 0])
    o["components"][0]["color"] = colour
    return [o]


def street_lamp(name, x, z):
    return [P.model(name, "lamp_post", [x, 0, z], collider=True, size=[0.3, 4, 0.3], center=[0, 2, 0]),
            P.lamp(name + "Light", [x - (0.5 if x > 0 else -0.5), 4.0, z], WARM, 2.0, 12, fixture=False)]


def level():
    env = [{"template": "interactables_ep8"},
           {"template": "upgrade_station", "name": "UpgradeStation", "position": [7.0, 0, 113.0], "rotation": [0, -90, 0]}]
    env.append(P.solid("Road", [0, -0.25, 56], [25, 0.5, 132], ASPHALT, "Asphalt", layer="Ground"))
    env += [P.solid("WallEdgeLeft", [-12.7, 4, 56], [0.6, 8, 132], "#4a4440", "Brick"),
            P.solid("WallEdgeRight", [12.7, 4, 56], [0.6, 8, 132], "#4a4440", "Brick"),
            P.solid("WallEdgeStart", [0, 4, 121.7], [26, 8, 0.6], "#4a4440", "Brick"),
            P.solid("WallEdgeEnd", [0, 4, -9.7], [26, 8, 0.6], "#4a4440", "Brick")]

    # Level 0, the last street: houses on both sides, parked cars, street lamps, a burning car.
    for i, (x, z0, z1, door) in enumerate([(-10.4, 110, 121, 114), (-10.4, 98, 110, 104), (-10.4, 84, 94, 90),
                                           (10.4, 106, 121, 111), (10.4, 92, 106, 99), (10.4, 81, 90, 86)]):
        env += house(f"House{i}", x, z0, z1, HOUSE[i % len(HOUSE)], door_z=door, lit=(i in (1, 4)))
    env += car("Car0", (5.5, 104), 0, "#e0b0a8") + car("Car1", (-5.2, 97), 8, "#a8c0e0") + car("Car2", (1.5, 86), 35, "#909090")
    env.append(P.fire("CarFire", [1.5, 1.8, 86]))
    env.append(P.solid("PorchBench", [-7.6, 0.45, 108], [0.8, 0.9, 2.0], "#6b4a2b", "Wood"))
    env.append(P.solid("BusStop", [7.6, 0.45, 88], [0.8, 0.9, 2.4], "#4a5560", "Metal"))
    env.append(P.visual("BusStopRoof", [7.8, 2.6, 88], [1.6, 0.1, 3.0], "#8090a0", "Glass"))
    for i, (x, z) in enumerate([(-8.2, 116), (8.2, 100), (-8.2, 88)]):
        env += street_lamp(f"Lamp{i}", x, z)
    env += P.wall_z("Barricade0", 80, -12.4, 12.4, 2.2, "#5a4a30", "Wood", gaps=[(-2.0, 2.0)], thick=0.8)

    # Level 1, the market square: stalls and a dry fountain, buses closing the sides.
    env.append(P.solid("SquarePaving", [0, -0.24, 61], [24.8, 0.5, 36], PAVING, "Concrete", layer="Ground"))
    env.append(P.solid("Fountain", [6, 0.4, 67], [3.4, 0.8, 3.4], "#8a8a84", "Concrete", mesh="cylinder"))
    env.append(P.solid("FountainStatue", [6, 1.5, 67], [0.6, 1.6, 0.6], "#6a6a64", "Concrete"))
    for i, (x, z) in enumerate([(-8, 66), (8, 57), (-8, 55)]):
        env.append(P.solid(f"Stall{i}", [x, 0.5, z], [2.4, 1.0, 1.4], "#6b4a2b", "Wood"))
        env.append(P.visual(f"Stall{i}Awning", [x, 2.3, z], [2.8, 0.1, 1.8], ["#8a2a2a", "#2a5a8a", "#8a7a2a"][i], "Cloth"))
    env.append(P.solid("BusLeft", [-11.0, 1.5, 61], [2.6, 3.0, 10], "#c8a030", "Metal"))
    env.append(P.solid("BusRight", [11.0, 1.5, 63], [2.6, 3.0, 10], "#c8a030", "Metal"))
    env.append(P.fire("SquareFire0", [-4.5, 1.2, 69]))
    env.append(P.model("SquareBarrel0", "barrel", [-4.5, 0, 69], size=[0.8, 1.0, 0.8], center=[0, 0.5, 0]))
    env.append(P.fire("SquareFire1", [-3.0, 1.2, 56.5]))
    env.append(P.model("SquareBarrel1", "barrel", [-3.0, 0, 56.5], size=[0.8, 1.0, 0.8], center=[0, 0.5, 0]))
    env += street_lamp("Lamp3", 8.2, 70) + street_lamp("Lamp4", -8.2, 52)
    env += P.wall_z("Barricade1", 45, -12.4, 12.4, 2.2, "#5a4a30", "Wood", gaps=[(-2.0, 2.0)], thick=0.8)

    # Level 2, the road out: the corner shop (left), the garage (right), the bus shelter, the gate.
    env += P.wall_x("ShopFront", -6.0, 28, 36, 3.2, "#6a5a50", "Brick", gaps=[(29.5, 31.5)])
    env += P.wall_z("ShopSideN", 36, -12.4, -6.0, 3.2, "#6a5a50", "Brick")
    env += P.wall_z("ShopSideS", 28, -12.4, -6.0, 3.2, "#6a5a50", "Brick")
    env.append(P.visual("ShopRoof", [-9.2, 3.3, 32], [6.6, 0.2, 8.4], "#2e2a2a", "Wood"))
    env.append(P.solid("ShopCounter", [-8.5, 0.45, 31.5], [1.0, 0.9, 2.4], "#8a7a60", "Wood"))
    env.append(P.lamp("ShopLamp", [-9, 3.0, 32], "#e0f0ff", 1.2, 6, flicker=True))
    env += P.wall_x("GarageFront", 6.4, 12, 26, 3.6, "#5a6470", "Concrete", gaps=[(14.3, 17.7)])
    env += P.wall_z("GarageN", 26, 6.4, 12.4, 3.6, "#5a6470", "Concrete")
    env += P.wall_z("GarageS", 12, 6.4, 12.4, 3.6, "#5a6470", "Concrete")
    env.append(P.visual("GarageRoof", [9.4, 3.7, 19], [6.4, 0.2, 14.4], "#2e2a2a", "Metal"))
    env.append(P.solid("Workbench", [10.0, 0.45, 18.2], [2.4, 0.9, 0.8], "#5a6a72", "Metal"))
    env.append(P.solid("ShelterBack", [-11.6, 1.2, 11.5], [0.3, 2.4, 4.0], "#8090a0", "Glass"))
    env.append(P.solid("ShelterSeat", [-8.0, 0.3, 10.0], [0.8, 0.6, 1.6], "#4a5560", "Metal"))
    env.append(P.visual("ShelterRoof", [-10.4, 2.5, 11.5], [2.8, 0.1, 4.4], "#8090a0", "Glass"))
    env += car("Car3", (-4.0, 22), -20, "#d0d0a0") + car("Car4", (3.5, 7.5), 75, "#a0a8c0")
    env.append(P.fire("RoadFire", [-3.5, 1.2, 15]))
    env.append(P.model("RoadBarrel", "barrel", [-3.5, 0, 15], size=[0.8, 1.0, 0.8], center=[0, 0.5, 0]))
    env += street_lamp("Lamp5", -8.2, 38) + street_lamp("Lamp6", 3.0, 3.5)
    env.append(P.lamp("GateLamp", [0, 4.5, -2], "#ff5040", 2.2, 12, flicker=True))

    env.append({"name": "Zombies", "children": [
        P.path("StreetPath", [[-3, 0, 112], [3, 0, 100], [-2, 0, 92], [3, 0, 100]]),
        P.path("PorchPath", [[6, 0, 95], [6, 0, 84], [-6, 0, 84]]),
        P.zombie(E, 0, [3, 0, 100], 0, "Env/Zombies/StreetPath", node=2),
        P.zombie(E, 1, [6, 0, 90], 180, "Env/Zombies/PorchPath", node=1),
        P.zombie(E, 2, [1.0, 0, 27], 0),
        P.zombie(E, 3, [-6.5, 0, 13], 0),
        # One walks the road between the shop and the garage.
        P.path("RoadPath", [[2, 0, 25], [-2, 0, 20]]),
        P.zombie(E, 4, [2, 0, 25], 180, "Env/Zombies/RoadPath")]})

    wave = {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 62], "rotation": BACK, "active": False,
            "components": [{"type": "BoxCollider", "size": [24, 4, 4]}, {"type": "SpecialEventHandler", "waveprefs": "E8_Wave"}],
            "override": {"HideCam": {"position": [0, 6, -5], "rotation": [30, 0, 0]},
                         "Spawner": {"components": [{"type": "ObjSpawner", "min": 2.5, "max": 4.0}]}}}
    # The last level's trigger holds what only that stretch has: the stragglers from the alley, the
    # clock and its face. Passing it (beyond the gate) changes nothing: the record is complete.
    last = P.level_trigger("LT3", [0, 2, -6.5], [10, 4, 1], cinematics=False)
    last["children"] = [
        {"name": "Stragglers", "position": [-1.0, -2, 0],
         "components": [{"type": "EnemyManager", "EnemypreFab": ["ep8_straggler", "ep8_runner"], "posToIns": "LevelTriggers/LT3/Stragglers",
                         "TimeOfDelay": 24}]},
        {"name": "Clock", "components": [{"type": "GameTimer", "finalcountdown": 150, "TimerUI": "LevelTriggers/LT3/ClockCanvas/Time"}]},
        # The clock and what it asks, left of the pause button.
        {"name": "ClockCanvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 3}],
         "children": [{"name": "Label", "components": [
             {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [-250, 56], "size": [400, 26]},
             {"type": "Text", "text": "REACH THE GATE BEFORE IT RUNS OUT", "fontSize": 18, "alignment": "MiddleCenter", "color": "#ffd0b0"}]},
                      {"name": "Time", "components": [
             {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [-250, 12], "size": [220, 44]},
             {"type": "Text", "text": "02:30", "fontSize": 34, "alignment": "MiddleCenter", "color": "#ff8a5a"}]}]}]
    starts = {"name": "PlayerStarts", "children": [
        {"name": "Level0", "position": [0, 1, 118.5], "rotation": BACK},
        {"name": "Level1", "position": [0, 1, 77.0], "rotation": BACK},
        {"name": "Level2", "position": [0, 1, 42.0], "rotation": BACK},
        {"name": "Level3", "position": [0, 1, 12.0], "rotation": BACK}]}
    triggers = {"name": "LevelTriggers", "children": [
        P.level_trigger("LT0", [0, 2, 79.0], [4, 4, 1]),
        P.level_trigger("LT1", [0, 2, 44.0], [4, 4, 1]),
        P.level_trigger("LT2", [-3.0, 2, 14.0], [18.8, 4, 1]),
        last]}
    cines = {"name": "Cinematics", "children": [
        P.cinematic("Level0Intro", 5.0, [(0, [0, 9, 124], [30, 180, 0]), (5.0, [0, 2.2, 112], [8, 180, 0])]),
        P.cinematic("Level1Intro", 4.5, [(0, [0, 10, 80], [40, 180, 0]), (4.5, [-6, 5, 66], [25, 150, 0])]),
        P.cinematic("Level2Intro", 5.0, [(0, [0, 3, 44], [10, 180, 0]), (5.0, [0, 4, 16], [15, 180, 0])]),
        P.cinematic("Level3Intro", 4.5, [(0, [2, 4, 14], [15, 200, 0]), (4.5, [0, 3, 5], [10, 180, 0])])]}
    wave_cine = {"name": "WaveCinematic", "active": False,
                 "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                                 "transformTracks": [{"path": "CineCam", "keys": [
                                     {"time": 0, "position": [0, 10, 74], "rotation": [40, 180, 0]},
                                     {"time": 3, "position": [0, 7, 68], "rotation": [30, 180, 0]}]}]}],
                 "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}
    spawns = {"name": "SpawnPoints", "children": [
        {"name": "Spawn0", "position": [-7, 0, 54], "rotation": [0, 20, 0]},
        {"name": "Spawn1", "position": [7, 0, 54.5], "rotation": [0, -20, 0]},
        {"name": "Spawn2", "position": [0, 0, 53], "rotation": [0, 0, 0]}]}
    return {"name": "Episode8", "position": [X0, 0, 0], "children": [
        {"name": "Env", "active": False, "children": env},
        starts, triggers, cines, wave, wave_cine, spawns, P.end_point([0, 2, -4.0], [8, 4, 3])]}


Z = "Episodes/Episode8/Env/Zombies/"
I = "Episodes/Episode8/Env/Interactables/"
W = "Episodes/Episode8/WaveTrigger/"
S = "Episodes/Episode8/LevelTriggers/LT3/Stragglers/"
JOURNAL_CLOSE = P.JOURNAL_CLOSE
kill, take, reload = P.kill, P.take, P.reload


def walk(*points, **kw):
    """Walk through points given in the episode's own frame."""
    return P.walk(*[(x + X0, z) for x, z in points], **kw)

def road_out():
    """Level 2 from its opening view: the shop's fuse, the garage's power and door, the key, and
    on through the checkpoint."""
    return ([{"mark": "the road out"}] + P.skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}] +
            walk((0, 38)) + kill(Z + "Zombie2", near=14, timeout=15) + reload() +
            walk((-3, 33), (-4.5, 30.5), (-7.4, 30.8), run=False) + take(I + "Fuse", "Canvas/FusePanel/Box/Close") +
            walk((-4.5, 30.5), run=False) + kill(Z + "Zombie4", near=14, timeout=20) +
            walk((0, 28), (5.2, 24)) + take(I + "FuseBox") +
            [{"until": {"expect_store": {"key": "E8_Power_0", "equals": 1}}, "timeout": 3}] +
            walk((5.2, 20), run=False) + take(I + "Lever") +
            [{"until": {"expect_store": {"key": "E8_Water_0", "equals": 1}}, "timeout": 16}, {"wait": 3}] +
            walk((4, 16), (8.5, 16), (10.0, 16.3), run=False) + take(I + "DoorKey", "Canvas/KeyPanel/Box/Close") +
            [{"expect_active": {"target": "Episodes/Episode8/EndPoint", "value": True}}] +
            walk((8.5, 16), (4, 16), (0, 15.2)) + P.step_into((0, 0, -1), 1.0) +
            [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}}, "timeout": 3}])


def last_level():
    """Level 3 from its opening view: the clock runs and stragglers come; the chest, the gate."""
    return ([{"mark": "the gate"}] + P.skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}},
             {"expect_active": {"target": "Episodes/Episode8/LevelTriggers/LT3/ClockCanvas/Time", "value": True}}] +
            kill(Z + "Zombie3", near=14, timeout=10) +
            kill(S + "Straggler", near=16, timeout=40, seen=True) + reload() +
            walk((-6.6, 10.2), run=False) + take(I + "Journal3", JOURNAL_CLOSE) +
            walk((-8.3, 12.5), run=False) + take(I + "Chest") +
            [{"until": {"expect_active": {"target": "Canvas/LockNumPadPanel", "value": True}}, "timeout": 3}] + P.dial("584") +
            [{"until": {"expect_store": {"key": "E8_Chest_0", "equals": 1}}, "timeout": 3}, {"wait": 3}] +
            take(I + "DiamondInChest") +
            [{"until": {"expect_store": {"key": "E8_Diamond_1", "equals": 1}}, "timeout": 3},
             {"expect_field": {"target": "EnemyDirection@" + I + "DoorWall/Door", "field": "IsIndicatorOffTheScreen", "equals": False}}] +
            walk((-4, 8), (0, 2.3)) + take(I + "DoorWall/Door") +
            [{"expect_field": {"target": "EnemyDirection@" + I + "DoorWall/Door", "field": "IsIndicatorOffTheScreen", "equals": True}}] +
            [{"until": {"expect_field": {"target": "DoorInteraction@" + I + "DoorWall/Door", "field": "isOpen", "equals": True}}, "timeout": 6},
             {"wait": 1}] +
            walk((0, -3.5)) + P.completion(8, 9, kills=10, diamonds=20) +
            [{"expect_store": {"key": "E8_Door_0", "equals": 1}},
             {"expect_record": {"path": "ES[8].levelsCompleted", "equals": 3}},
             {"expect_log_count": {"text": "content error", "count": 0}}])


def first_run():
    steps = P.enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 8}}]
    steps += P.skip_cinematic()
    steps += walk((0, 114), run=False) + kill(Z + "Zombie0", near=30)
    steps += walk((-4, 108.5), (-6.4, 108.2), run=False) + take(I + "Journal0", JOURNAL_CLOSE)
    steps += [{"expect_field": {"target": "Text@Canvas/JournalPanel/Box/Body", "field": "text",
                                "equals": "It ends where it began. The last chest opens with 584."}}]
    steps += walk((0, 104), (3.5, 100.2), (5.0, 100.2), run=False) + take(I + "AmmoPistol")
    steps += walk((1.5, 97), run=False) + kill(Z + "Zombie1", near=30) + reload()
    steps += walk((-4.5, 93), (-5.7, 92.2), run=False) + take(I + "Diamond")
    steps += walk((0, 91), (5.0, 89), (6.2, 88.2), run=False) + take(I + "Journal1", JOURNAL_CLOSE)
    steps += [{"press": "Heal"}, {"wait": 1}]
    steps += walk((0, 84), (0, 81)) + P.step_into((0, 0, -1), 1.2)
    steps += [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 1}}, "timeout": 3}]
    steps += P.skip_cinematic()
    steps += walk((0, 66), (0, 63.5), run=False)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
              {"expect_field": {"target": "GamePlayHandler", "field": "TotalEnemiesInWave", "equals": 4}},
              {"until": {"expect_active": {"target": "Player/Recoil/PlayerCam", "value": True}}, "timeout": 5}]
    # Zombies hunt at once, riflemen shoot from across the square: whichever is nearest is shot.
    # Halfway through, a breath and the syringe (it refuses while the player is unhurt).
    tags = ["Zombie", "Rifleman"]
    steps += P.fight({"expect_field": {"target": "GamePlayHandler", "field": "EnemiesKilledInWave", "equals": 2}}, tags=tags, near=22)
    steps += [{"press": "Heal"}, {"wait": 1}]
    steps += P.fight({"expect_store": {"key": "E8_Wave", "equals": 1}}, tags=tags, near=22)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": False}}, "timeout": 8}]
    steps += reload() + walk((-5.3, 58.2), run=False) + take(I + "MedicBox")
    steps += walk((0, 50), (0, 46)) + P.step_into((0, 0, -1), 1.2)
    steps += [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}, "timeout": 3}]
    steps += road_out()
    steps += [{"until": {"expect_log_prefix": "Game Saved Data"}, "timeout": 3},
              {"snapshot": "last_checkpoint"},
              {"include": "episode8_last.json"}]
    return {"comment": "Episode 8 from its first level with an empty store, as a player plays it: the last street, the square's wave, the road out to the gate.",
            "seed": 8, "record": {"EpisodeCompleted": 8}, "steps": steps}


def resume_run():
    steps = P.enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 8}},
                                   {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 3}},
                                   {"expect_active": {"target": "Episodes/Episode8/WaveTrigger", "value": False}},
                                   {"include": "episode8_last.json"}]
    return {"comment": "Episode 8 again from the save its playthrough took at the last checkpoint: the menu's play button continues before the gate.",
            "seed": 8, "steps": steps}


def spawned(name):
    """A straggler from the alley: the zombie, hunting at once and carrying its marker, under a
    name of its own so the two kinds can be told apart. Written out whole from zombie.json: a
    template whose root is another template's instance is not expanded when spawned."""
    z = P.json.loads((P.ROOT / "content" / "templates" / "zombie.json").read_text())
    z["name"] = name
    for c in z["components"]:
        if c["type"] == "ZombieManager":
            c.update({"lookRadius": 30, "lookAngle": 360})
    z["components"].append({"type": "EnemyDirection", "WayPointPrefab": "direction_marker", "MaxDist": 3, "offSet": [0, 2.2, 0]})
    return z


if __name__ == "__main__":
    P.write(E, level())
    out = P.ROOT / "content" / "templates"
    for file, name in (("ep8_straggler.json", "Straggler"), ("ep8_runner.json", "Runner")):
        (out / file).write_text(P.json.dumps(spawned(name), indent=1) + "\n")
    P.write_playthrough(E, first_run(), {"steps": last_level()}, resume_run())
