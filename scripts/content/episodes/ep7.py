#!/usr/bin/env python3
"""Episode 7, the rail yard and the river bridge: its level (content/templates/episode7.json), its
agents and monster (agents_ep7.json, monsters_ep7.json), the layout of its interactables and its
playthrough scripts.

    scripts/content/episodes/ep7.py          (writes those files and the playthroughs)
    scripts/content/interactables.py         (writes interactables_ep7.json with this layout)

Level 0 is the rail yard: lanes between freight cars, watched by two riflemen and a brute; the
wave key in the siding sets off a wave in the yard. Level 1 is the river: one bridge across and the
big one waiting on the far bank (only the knife kills it). Level 2 is the far bank: the signal box
whose lever drains the flooded cutting where the gate key lies, the chest and the gate out.
"""
import importlib.util
from pathlib import Path

_spec = importlib.util.spec_from_file_location("ep6_pieces", Path(__file__).resolve().parent / "ep6.py")
P = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(P)
ia = P.ia

E = 7
GRAVEL = "#5a554c"
CAR = ["#6a3a2a", "#3a4a5a", "#5a5a3a", "#4a3a4a"]


def interactables(objects, e):
    items = P.by_name(objects)
    place = P.place
    # Level 0, the yard: the foreman's note and code on a crate, ammunition, a medic box, a
    # diamond behind a car, the timetable on the platform bench, the wave key in the siding.
    place(items, "Journal0", [-9.0, 1.05, 4.0])
    place(items, "AmmoPistol", [2.0, 0.3, 8.0])
    place(items, "Diamond", [-9.0, 0.4, 22.0])
    place(items, "MedicBox", [-2.0, 0.3, 30.0])
    place(items, "Journal2", [3.0, 0.8, 58.0])
    place(items, "WaveKey", [10.5, 0.3, 44.0])
    # Level 1, the far bank: the fuse in the platelayers' hut, the signal box (note, fuse box,
    # lever), the flooded cutting with the key, the chest, the gate.
    place(items, "Fuse", [-9.0, 0.95, 110.0])
    place(items, "Journal1", [9.0, 0.95, 109.2])
    place(items, "FuseBox", [12.05, 1.4, 112.0], rotation=[0, 180, 0])
    place(items, "PowerLights", [9.5, 3.4, 112.0])
    place(items, "Lever", [12.05, 1.2, 114.5], rotation=[0, 180, 0])
    place(items, "Pool", [-9.0, 0, 120.0])
    pool = P.by_name(items["Pool"])
    pool["Water"]["scale"] = [6, 0.1, 7.6]
    pool["Water"]["position"] = [0, 0.35, 0]
    pool["Water"]["components"][0]["material"] = "Glass"
    pool["WaterFall"]["position"] = [-3.3, 1.6, 2.5]
    gate = pool["Gate"]
    gate["position"] = [3.0, 1.3, 0]
    gate["scale"] = [0.2, 2.6, 2.6]
    gate["components"][0]["material"] = "Rust"
    gate["components"].insert(1, {"type": "BoxCollider"})
    gate["layer"] = "Obstacle"
    gate["components"][-1]["MovePos"] = [3.0, 4.0, 0]
    pool["GateCam"]["position"] = [9, 2.5, -6]
    pool["GateCam"]["rotation"] = [10, -60, 0]
    pool["PoolCam"]["position"] = [4, 4.0, -4]
    pool["PoolCam"]["rotation"] = [40, -45, 0]
    place(items, "DoorKey", [-10.3, 1.0, 120.0])
    place(items, "AmmoShotgun", [-10.5, 0.3, 117.5])
    place(items, "Chest", [9.5, 0, 122.0], rotation=[0, -90, 0])
    place(items, "DiamondInChest", [9.5, 0.35, 122.0])
    door_wall = items["DoorWall"]
    door_wall["position"] = [0, 0, 126.0]
    P.walls_to_obstacle(door_wall)
    for c in door_wall["children"]:
        if c["name"] in ("Left", "Right", "Top"):
            c["components"][0]["color"] = "#4a4038"
            c["components"][0]["material"] = "Brick"
    place(items, "ScareProp", [-11.0, 1.5, 69.0])
    items["ScareProp"]["components"][-1]["RotPos"] = [0, 0, 20]
    place(items, "Scare", [0, 2, 68.0])
    place(items, "FireLight", [-4.0, 2.2, 60.0])
    for i, p in enumerate([[10, 0, 2], [12, 0, 2], [12, 0, 6], [10, 0, 6]]):
        items["RatPath"]["children"][i]["position"] = p
    items["Rat"]["position"] = [10, 0.12, 2]
    return objects


def freight_car(name, x, z, colour, length=10):
    return [P.solid(name, [x, 1.9, z], [3.0, 3.0, length], colour, "Rust"),
            P.visual(name + "Roof", [x, 3.5, z], [3.1, 0.2, length + 0.1], "#2a2a2a", "Metal"),
            P.solid(name + "Bogies", [x, 0.2, z], [2.4, 0.4, length - 1.0], "#1a1a1a", "Metal")]


def rails(name, x, z0, z1):
    return [P.visual(name + "L", [x - 0.72, 0.06, (z0 + z1) / 2], [0.08, 0.12, z1 - z0], "#6a6a6a", "Metal"),
            P.visual(name + "R", [x + 0.72, 0.06, (z0 + z1) / 2], [0.08, 0.12, z1 - z0], "#6a6a6a", "Metal")]


def agents():
    ranged = lambda n, pos, yaw, flag, path=None: {
        "template": "agent_ranged", "name": n, "position": pos, "rotation": [0, yaw, 0],
        "components": [dict({"type": "AIAgent", "PlayerPrefValue": flag}, **({"Path": path} if path else {}))]}
    return {"name": "Agents", "children": [
        {"name": "Path0", "position": [0, 0, 34], "components": [{"type": "WayPointContainer"}],
         "children": [{"name": "P0", "position": [-8, 0, 0]}, {"name": "P1", "position": [8, 0, 0]}]},
        ranged("Rifleman0", [-8, 0, 34], 90, "E7_Agent_0", "Path0"),
        {"template": "agent_melee", "name": "Brute0", "position": [6, 0, 14], "rotation": [0, 180, 0],
         "components": [{"type": "AIAgent", "PlayerPrefValue": "E7_Agent_1"}]},
        ranged("Rifleman1", [9, 0, 19], 270, "E7_Agent_2")]}


def monsters():
    return {"name": "Monsters", "children": [
        {"name": "GodzillaPoints", "children": [
            {"name": "P0", "tag": "Ep7Godzilla", "position": [-7, 0, 96]},
            {"name": "P1", "tag": "Ep7Godzilla", "position": [7, 0, 96]}]},
        {"template": "monster", "name": "Godzilla", "position": [0, 0, 101], "rotation": [0, 180, 0],
         "components": [{"type": "AnimationController", "controller": "godzilla"},
                        {"type": "AttackingAnimal", "WaypointName": "Ep7Godzilla", "SawTime": 2, "RunSpeed": 4, "AttackRadius": 3.5}]}]}


def level():
    env = [{"template": "interactables_ep7"}, {"template": "agents_ep7"}, {"template": "monsters_ep7"}, {"template": "cine_ep7"},
           {"template": "upgrade_station", "name": "UpgradeStation", "position": [-3.0, 0, -5.0], "rotation": [0, 90, 0]}]
    env.append(P.solid("Ballast", [0, -0.25, 62], [27, 0.5, 142], GRAVEL, "Dirt", layer="Ground"))
    env += [P.solid("WallFenceLeft", [-13.2, 2, 62], [0.4, 4, 142], "#3a3a3a", "Metal"),
            P.solid("WallFenceRight", [13.2, 2, 62], [0.4, 4, 142], "#3a3a3a", "Metal"),
            P.solid("WallFenceStart", [0, 2, -8.8], [27, 4, 0.4], "#3a3a3a", "Metal"),
            P.solid("WallFenceEnd", [0, 2, 132.8], [27, 4, 0.4], "#3a3a3a", "Metal")]

    # Level 0, the yard: three tracks, freight cars as cover, a platform at the far end.
    for i, x in enumerate([-6, 0, 6]):
        env += rails(f"Track{i}", x, -8, 64)
    for i, (x, z) in enumerate([(-6, 14), (6, 27), (-6, 41), (6, 52)]):
        env += freight_car(f"FreightCar{i}", x, z, CAR[i])
    env.append(P.solid("Crate", [-9.0, 0.5, 4.0], [1.0, 1.0, 1.0], "#6b5a3a", "Wood"))
    env.append(P.solid("Platform", [3.0, 0.125, 59.5], [6.0, 0.25, 3.0], "#7a7a74", "Concrete", layer="Ground"))
    env.append(P.solid("PlatformBench", [3.0, 0.5, 58.0], [2.0, 0.5, 0.6], "#6b4a2b", "Wood"))
    env += P.wall_z("YardEnd", 63, -13, 13, 2.4, "#4a4038", "Brick", gaps=[(-2.0, 2.0)], thick=0.6)
    for i, (x, z) in enumerate([(-10, 10), (10, 30), (-10, 50)]):
        env.append(P.model(f"YardLamp{i}", "lamp_post", [x, 0, z], size=[0.3, 4, 0.3], center=[0, 2, 0]))
        env.append(P.lamp(f"YardLight{i}", [x + (0.5 if x < 0 else -0.5), 4.0, z], "#ffd9a0", 2.0, 12, fixture=False))
    env.append(P.fire("YardFire", [-4.0, 1.2, 60.0]))

    # Level 1, the river: one bridge across; the far bank with the hut, the signal box, the cutting.
    env.append(P.visual("River", [0, 0.02, 79], [26.5, 0.05, 14], "#1e3a50", "Glass"))
    env += P.wall_z("BankNear", 72, -13, 13, 1.1, "#5a5044", "Concrete", gaps=[(-2.6, 2.6)], thick=0.6)
    env += P.wall_z("BankFar", 86, -13, 13, 1.1, "#5a5044", "Concrete", gaps=[(-2.6, 2.6)], thick=0.6)
    env += P.wall_x("RiverL", -2.8, 72, 86, 1.1, "#6b4a2b", "Wood")
    env += P.wall_x("RiverR", 2.8, 72, 86, 1.1, "#6b4a2b", "Wood")
    env.append(P.solid("BridgeDeck", [0, 0.1, 79], [5.2, 0.2, 14.6], "#6b4a2b", "Wood", layer="Ground"))
    for i, z in enumerate([74, 79, 84]):
        env.append(P.lamp(f"BridgeLamp{i}", [0, 3.0, z], "#ffcf8a", 1.4, 8, fixture=False))
    env.append(P.solid("HutWalls", [-10.5, 1.5, 106], [3.6, 3.0, 4.0], "#5a4a3a", "Wood"))
    env.append(P.solid("HutCrate", [-9.0, 0.45, 110.0], [1.0, 0.9, 1.0], "#6b5a3a", "Wood"))
    env += P.wall_x("SignalFront", 6.0, 107, 117, 3.4, "#6a4a3a", "Brick", gaps=[(110.5, 112.5)])
    env += P.wall_z("SignalS", 107, 6.0, 13, 3.4, "#6a4a3a", "Brick")
    env += P.wall_z("SignalN", 117, 6.0, 13, 3.4, "#6a4a3a", "Brick")
    env.append(P.visual("SignalRoof", [9.5, 3.5, 112], [7.4, 0.2, 10.4], "#2e2a2a", "Wood"))
    env.append(P.solid("SignalDesk", [9.0, 0.45, 108.6], [1.6, 0.9, 0.6], "#8a7a60", "Wood"))
    env += P.wall_x("CutFront", -6.0, 116, 124, 2.6, "#5a5044", "Concrete", gaps=[(118.7, 121.3)])
    env += P.wall_z("CutS", 116, -13, -6.0, 2.6, "#5a5044", "Concrete")
    env += P.wall_z("CutN", 124, -13, -6.0, 2.6, "#5a5044", "Concrete")
    env.append(P.solid("CutCrate", [-10.5, 0.45, 120.0], [1.0, 0.9, 1.0], "#6b5a3a", "Wood"))
    env.append(P.lamp("SignalLamp", [9, 3.2, 113], "#ffe0b0", 1.4, 8, flicker=True))
    env.append(P.lamp("GateLamp", [0, 4.0, 128], "#ff5040", 2.0, 10, flicker=True))

    env.append({"name": "Zombies", "children": [
        P.path("YardPath", [[-2.5, 0, 18], [-2.5, 0, 32]]),
        P.path("BankPath", [[-8, 0, 112], [-2, 0, 112], [-2, 0, 104]]),
        P.zombie(E, 0, [-2.5, 0, 30], 180, "Env/Zombies/YardPath"),
        P.zombie(E, 1, [-2, 0, 108], 0, "Env/Zombies/BankPath", node=1)]})

    wave = {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 47], "active": False,
            "components": [{"type": "BoxCollider", "size": [26, 4, 4]}, {"type": "SpecialEventHandler", "waveprefs": "E7_Wave"}],
            "override": {"Blockers/Entry": {"scale": [26, 6, 1]}, "Blockers/Exit": {"scale": [26, 6, 1]}}}
    starts = {"name": "PlayerStarts", "children": [
        # Turned a little towards the riflemen: the monster's marker far down the line stays off the crosshair.
        {"name": "Level0", "position": [0, 1, -4.0], "rotation": [0, 20, 0]},
        {"name": "Level1", "position": [0, 1, 66.0], "rotation": [0, 0, 0]},
        {"name": "Level2", "position": [0, 1, 104.5], "rotation": [0, 0, 0]}]}
    triggers = {"name": "LevelTriggers", "children": [
        P.level_trigger("LT0", [0, 2, 62.0], [4, 4, 1]),
        P.level_trigger("LT1", [0, 2, 103.0], [26, 4, 1]),
        # The last level's trigger lies past the end point: the record is complete by then.
        P.level_trigger("LT2", [0, 2, 131.5], [8, 4, 1], cinematics=False)]}
    cines = {"name": "Cinematics", "children": [
        P.cinematic("Level1Intro", 5.0, [(0, [0, 6, 64], [20, 0, 0]), (5.0, [4, 5, 92], [25, -20, 0])]),
        P.cinematic("Level2Intro", 4.5, [(0, [0, 4, 102], [15, 0, 0]), (4.5, [2, 4, 114], [20, 60, 0])])]}
    wave_cine = {"name": "WaveCinematic", "active": False,
                 "components": [{"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
                                 "transformTracks": [{"path": "CineCam", "keys": [
                                     {"time": 0, "position": [0, 9, 38], "rotation": [40, 0, 0]},
                                     {"time": 3, "position": [0, 6, 42], "rotation": [30, 0, 0]}]}]}],
                 "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]}
    spawns = {"name": "SpawnPoints", "children": [
        {"name": "Spawn0", "position": [-9, 0, 52], "rotation": [0, 150, 0]},
        {"name": "Spawn1", "position": [9, 0, 45], "rotation": [0, -150, 0]},
        {"name": "Spawn2", "position": [0, 0, 55], "rotation": [0, 180, 0]}]}
    return {"name": "Episode7", "children": [
        {"name": "Env", "active": False, "children": env},
        starts, triggers, cines, wave, wave_cine, spawns, P.end_point([0, 2, 129.5], [8, 4, 3])]}


Z = "Episodes/Episode7/Env/Zombies/"
A = "Episodes/Episode7/Env/Agents/"
I = "Episodes/Episode7/Env/Interactables/"
M = "AttackingAnimal@Episodes/Episode7/Env/Monsters/Godzilla"
JOURNAL_CLOSE = P.JOURNAL_CLOSE
walk, kill, take, reload = P.walk, P.kill, P.take, P.reload


def river():
    """Level 1 from its opening view: over the bridge, the big one, and on through the checkpoint."""
    return ([{"mark": "the river"}] + P.skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 1}},
             {"press": "Heal"}, {"wait": 1},
             {"expect_field": {"target": "PlayerHealth", "field": "CurrentHealth", "equals": 100}}] +
            walk((0, 71), (0, 87), run=False) +
            # It sees the player coming off the bridge, stares, charges and strikes once; the knife
            # goes in while its blow lands.
            [{"mark": "the big one"},
             {"until": {"expect_field": {"target": M, "field": "motion", "equals": 5}}, "timeout": 15},
             {"until": {"expect_log": "Player Find"}, "timeout": 5},
             {"click": "PlayerControls/KnifeBtn"},
             {"until": {"expect_field": {"target": M, "field": "motion", "equals": 6}}, "timeout": 2},
             {"until": {"expect_active": {"target": "Episodes/Episode7/Env/Monsters/Godzilla", "value": False}}, "timeout": 6}] +
            walk((0, 101.5), run=False) + P.step_into((0, 0, 1), 1.0) +
            [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}, "timeout": 3}])


def last_level():
    """Level 2 from its opening view: the signal box, the cutting, the chest, the gate."""
    return ([{"mark": "the far bank"}] + P.skip_cinematic() +
            [{"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}] +
            kill(Z + "Zombie1", near=16, timeout=15) + reload() +
            walk((-7.6, 110), run=False) + take(I + "Fuse", "Canvas/FusePanel/Box/Close") +
            walk((0, 111.5), (5, 111.5), (9, 110.2), run=False) + take(I + "Journal1", JOURNAL_CLOSE) +
            walk((11.0, 112), run=False) + take(I + "FuseBox") +
            [{"until": {"expect_store": {"key": "E7_Power_0", "equals": 1}}, "timeout": 3}] +
            walk((11.0, 114.5), run=False) + take(I + "Lever") +
            [{"until": {"expect_store": {"key": "E7_Water_0", "equals": 1}}, "timeout": 16}, {"wait": 3}] +
            walk((7, 111.5), (5, 111.5), (0, 118), (-5, 120), (-8.6, 120), run=False) +
            take(I + "DoorKey", "Canvas/KeyPanel/Box/Close") +
            [{"expect_active": {"target": "Episodes/Episode7/EndPoint", "value": True}}] +
            walk((-5, 120), (0, 122), (7.8, 122)) + take(I + "Chest") +
            [{"until": {"expect_active": {"target": "Canvas/LockNumPadPanel", "value": True}}, "timeout": 3}] + P.dial("731") +
            [{"until": {"expect_store": {"key": "E7_Chest_0", "equals": 1}}, "timeout": 3}, {"wait": 3}] +
            take(I + "DiamondInChest") +
            [{"until": {"expect_store": {"key": "E7_Diamond_1", "equals": 1}}, "timeout": 3}] +
            walk((0, 123.8)) + take(I + "DoorWall/Door") +
            [{"until": {"expect_field": {"target": "DoorInteraction@" + I + "DoorWall/Door", "field": "isOpen", "equals": True}}, "timeout": 6},
             {"wait": 1}] +
            walk((0, 129.5)) + P.completion(7, 8, kills=9, diamonds=20) +
            [{"expect_store": {"key": "E7_Door_0", "equals": 1}},
             {"expect_record": {"path": "ES[7].levelsCompleted", "equals": 2}},
             {"expect_log_count": {"text": "content error", "count": 0}}])


def agent_kill(name, near):
    return kill(A + name, near=near, timeout=25, shots=6) + [
        {"expect_field": {"target": "AIAgent@" + A + name, "field": "CurrentstateID", "equals": 5}}]


def first_run():
    steps = P.enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 7}}]
    steps += P.skip_cinematic()
    steps += walk((0, 2), (-7.6, 4), run=False) + take(I + "Journal0", JOURNAL_CLOSE)
    steps += [{"expect_field": {"target": "Text@Canvas/JournalPanel/Box/Body", "field": "text",
                                "equals": "Freight cars full of grain. The tool chest opens with 731."}}]
    steps += walk((0, 5), (1.2, 7.0), run=False) + take(I + "AmmoPistol")
    steps += agent_kill("Brute0", 14) + agent_kill("Rifleman1", 22) + reload()
    steps += walk((0, 20), run=False) + kill(Z + "Zombie0", near=30)
    steps += walk((0, 31), run=False) + agent_kill("Rifleman0", 26) + reload()
    steps += [{"press": "Heal"}, {"wait": 1}]
    steps += walk((-1.2, 30.5), run=False) + take(I + "MedicBox")
    steps += walk((-3, 24), (-3, 21), (-7.6, 22.5), run=False) + take(I + "Diamond")
    # The wave key in the siding arms the yard: the zombies come from the far cars.
    steps += walk((-3, 24), (0, 30), (0, 40), (9, 42), (10.3, 43.3), run=False) + take(I + "WaveKey", "Canvas/KeyPanel/Box/Close")
    steps += reload() + walk((9, 42), (0, 42), run=False) + P.step_into((0, 0, 1), 1.0)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": True}}, "timeout": 3},
              {"until": {"expect_active": {"target": "Player/Recoil/PlayerCam", "value": True}}, "timeout": 6}]
    steps += P.fight({"expect_store": {"key": "E7_Wave", "equals": 1}}, near=14)
    steps += [{"until": {"expect_field": {"target": "GamePlayHandler", "field": "WaveStarted", "equals": False}}, "timeout": 8}]
    steps += reload() + walk((0, 50), (0, 55), (2.0, 57), run=False) + take(I + "Journal2", JOURNAL_CLOSE)
    steps += walk((0, 59), (0, 60.5)) + P.step_into((0, 0, 1), 1.2)
    steps += [{"until": {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 1}}, "timeout": 3}]
    steps += river()
    steps += [{"until": {"expect_log_prefix": "Game Saved Data"}, "timeout": 3},
              {"snapshot": "last_checkpoint"},
              {"include": "episode7_last.json"}]
    return {"comment": "Episode 7 from its first level with an empty store, as a player plays it: the rail yard's riflemen and brute, the bridge, the big one and the knife, the signal box and out.",
            "seed": 7, "record": {"EpisodeCompleted": 7}, "steps": steps}


def resume_run():
    steps = P.enter_from_menu() + [{"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 7}},
                                   {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}},
                                   {"include": "episode7_last.json"}]
    return {"comment": "Episode 7 again from the save its playthrough took at the last checkpoint: the menu's play button continues on the far bank.",
            "seed": 7, "steps": steps}


if __name__ == "__main__":
    P.write(E, level())
    out = P.ROOT / "content" / "templates"
    (out / "agents_ep7.json").write_text(P.json.dumps(agents(), indent=1) + "\n")
    (out / "monsters_ep7.json").write_text(P.json.dumps(monsters(), indent=1) + "\n")
    P.write_playthrough(E, first_run(), {"steps": last_level()}, resume_run())
