#!/usr/bin/env python3
"""Episode 1, the second night: the woods and the farm at the edge of town.

    scripts/content/episodes/ep1.py         (from the source root: writes content/templates/episode1.json
                                             and the playthrough scripts content/scripts/playthrough/episode1*.json)
    scripts/content/interactables.py        (lays out interactables_ep1.json through interactables() here)

Level 0 is the wood's edge where the pharmacy van ran off the lane: the van, its chest, the farm's
pump house on the left (fuse, fuse box, lever; the lever drains the irrigation pond) and a zombie
among the trees. The first checkpoint (z 16) opens the farmyard (level 1): paddock fences, the barn
with the door key inside it and a zombie on either side of the yard, the wave key on the
hayloft-side path. The last checkpoint (z 40) leads into the fields (level 2): hedgerows, hay
bales, a tractor, a zombie walking the rows and one by the gate, and the farm gate the key opens.
"""
import importlib.util
from pathlib import Path

_spec = importlib.util.spec_from_file_location("episode_layout_0_helpers", Path(__file__).resolve().parent / "ep0.py")
ep0 = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ep0)
ia = ep0.ia
solid, group, fence, tree, barrel, crate, car, lamp, decal = (ep0.solid, ep0.group, ep0.fence, ep0.tree, ep0.barrel,
                                                              ep0.crate, ep0.car, ep0.lamp, ep0.decal)

# The barn: walls round x 3..12, z 25..36, its wide door on the yard side (x = 3, z 28.5..32.5).
BARN = dict(x0=3.0, x1=12.0, z0=25.0, z1=36.0, door0=28.5, door1=32.5, height=6.0)

PLACES = {
    "AmmoPistol": [-2.5, 0.3, 9.5], "MedicBox": [10.5, 0.3, 8.5], "Diamond": [-9.5, 0.4, 20.5],
    "AmmoShotgun": [10.5, 0.3, 33.5], "DoorKey": [10.5, 0.85, 27.5], "WaveKey": [-9.5, 0.3, 36],
    "Journal0": [4.8, 0.3, 12.5], "Journal1": [-3.5, 0.3, 26], "Journal2": [-9.5, 0.3, 60],
    "Fuse": [6.5, 0.3, -7.3],
}

# The hay barn on the fields' edge: the shared barn model, shut, over a collider; its doors face the lane.
HAY_BARN = dict(x0=7.0, x1=12.0, z0=40.5, z1=46.5)


# Shotgun shells the farmer kept in the tractor's toolbox, at the far end of the fields.
CACHE = [-6.6, 0.3, 68.5]


def interactables(objects, e):
    ep0.cache(objects, "AmmoShotgun", "AmmoCache", CACHE, "E1_Ammo_2")
    return ep0.move(objects, PLACES)


def barn():
    b = BARN
    wall, roof, h = "#6a2a22", "#3a2a22", b["height"]
    mid = (b["z0"] + b["z1"]) / 2
    return group("Barn", [
        solid("WallBack", [b["x1"] - 0.25, h / 2, mid], [0.5, h, b["z1"] - b["z0"]], wall, "Wood"),
        solid("WallSouth", [(b["x0"] + b["x1"]) / 2, h / 2, b["z0"] + 0.25], [b["x1"] - b["x0"], h, 0.5], wall, "Wood"),
        solid("WallNorth", [(b["x0"] + b["x1"]) / 2, h / 2, b["z1"] - 0.25], [b["x1"] - b["x0"], h, 0.5], wall, "Wood"),
        solid("WallFrontS", [b["x0"] + 0.25, h / 2, (b["z0"] + b["door0"]) / 2], [0.5, h, b["door0"] - b["z0"]], wall,
              "Wood"),
        solid("WallFrontN", [b["x0"] + 0.25, h / 2, (b["door1"] + b["z1"]) / 2], [0.5, h, b["z1"] - b["door1"]], wall,
              "Wood"),
        solid("Lintel", [b["x0"] + 0.25, h - 1, (b["door0"] + b["door1"]) / 2], [0.5, 2, b["door1"] - b["door0"]], wall,
              "Wood", collider=False),
        solid("Roof", [(b["x0"] + b["x1"]) / 2, h + 0.3, mid], [b["x1"] - b["x0"] + 0.8, 0.6, b["z1"] - b["z0"] + 0.8],
              roof, "Wood"),
        solid("Floor", [(b["x0"] + b["x1"]) / 2, 0.01, mid], [b["x1"] - b["x0"] - 1, 0.02, b["z1"] - b["z0"] - 1],
              "#8a7a4a", "Wood", layer="Ground", collider=False),
        solid("Workbench", [10.5, 0.4, 27.5], [1.6, 0.8, 1.0], "#5a4028", "Wood"),
        crate("HayCrate0", 10.5, 31, 1.4), crate("HayCrate1", 9, 34.5, 1.2),
        ia.node("Lantern", [7.5, 4.5, 30.5], [{"type": "Light", "lightType": "Point", "color": "#ffb050", "intensity": 2,
                                               "range": 9}, {"type": "FireLight"}]),
    ])


def hay_barn():
    b = HAY_BARN
    cx, cz, sx, sz = (b["x0"] + b["x1"]) / 2, (b["z0"] + b["z1"]) / 2, b["x1"] - b["x0"], b["z1"] - b["z0"]
    return group("HayBarn", [
        solid("Walls", [cx, 2.5, cz], [sx, 5.0, sz], "#7a2a20", visible=False),
        solid("Model", [cx, 0, cz], [sz / 10.0, 0.6, sx / 14.0], "#ffffff", mesh="models/barn.json", collider=False,
              rotation=[0, -90, 0]),
        ia.node("YardLight", [b["x0"] - 0.8, 3.8, cz], [{"type": "Light", "lightType": "Point", "color": "#ffc070",
                                                         "intensity": 1.4, "range": 7}])])


def agents():
    """The farmhand who shut himself in the barn with the field gate's key and turned: a brute
    who stands guard by the workbench and comes out at anyone in the yard."""
    return {"name": "Agents", "children": [
        {"template": "agent_melee", "name": "Farmhand", "position": [8.0, 0, 29.0], "rotation": [0, 270, 0],
         "components": [{"type": "AIAgent", "PlayerPrefValue": "E1_Agent_0"}]}]}


def farm_env():
    # The outer walls are the wood's dark edge; tree lines stand in front of them.
    items = ep0.outer_walls("Leaves", "#1a2a1a", "Dirt", "#4a4638")
    # The lane: a strip of gravel up the middle.
    items.append(decal("Lane", [0, 0.01, 36], [4, 0.02, 92], "#6a6458", "Concrete"))

    # Level 0: the woods' edge, the crashed pharmacy van and the pump house by the pond.
    items += [tree(f"Tree{i}", x, z, h) for i, (x, z, h) in enumerate([
        (-10.5, -8, 7), (-8, -5, 6), (-10.8, -2.5, 6.5), (10.8, -8.5, 7), (8.2, -6, 6), (10.5, -1.5, 5.5),
        (-4, -8.5, 6), (4.5, -8.8, 6.5), (-3.5, 14.5, 5.5), (3.5, 14.8, 6)])]
    items += [car("PharmacyVan", 6.8, 9.5, "#d8d8d0", heading=0, model="truck", size=(2.0, 1.9, 5.3)),
              solid("VanCross", [5.78, 1.2, 9.5], [0.05, 0.8, 0.8], "#20a040", "Plastic", collider=False),
              ia.node("VanLight", [5.3, 1.2, 11.5], [{"type": "Light", "lightType": "Point", "color": "#e0f0ff",
                                                      "intensity": 1.8, "range": 7}]),
              solid("PumpHouse", [-11, 1.5, 0.5], [2, 3, 4], "#5a5a50", "Concrete"),
              fence("PondFence", -4.8, 12, 4), lamp("Lamp0", -5.5, 3, colour="#ffd090"),
              barrel("Barrel0", -10.8, -4.8, "#506040")]

    # Tree lines along the sides of the woods (level 0) and of the fields (level 2).
    line = [(-11.3, z, 6 + (i % 3)) for i, z in enumerate([3.5, 6.5, 12.5, 15.5])] + \
           [(11.3, z, 6 + (i % 2)) for i, z in enumerate([1, 13.5, 16.5])] + \
           [(-11.3, z, 6.5 + (i % 3)) for i, z in enumerate([44.5, 50, 56, 62, 74.5, 78.5])] + \
           [(11.3, z, 6 + (i % 2)) for i, z in enumerate([47.5, 52, 62, 67, 75, 79])]
    items += [tree(f"EdgeTree{i}", x, z, h) for i, (x, z, h) in enumerate(line)]

    # Level 1: the farmyard, the paddock on the left and the barn on the right.
    items += [fence("PaddockE", -5, 30, 12), fence("PaddockS", -8.5, 24, 7, along_z=False),
              fence("PaddockN", -8.5, 38.5, 7, along_z=False), barn(),
              solid("Trough", [-9.5, 0.4, 31], [1, 0.8, 3], "#5a5a5a", "Metal"),
              solid("HayBale0", [1.5, 0.5, 22], [1.2, 1, 1.8], "#c8a850", "Cloth"),
              lamp("Lamp1", 2, 27, colour="#ffc070"), lamp("Lamp2", -3, 38.5, colour="#ffc070")]

    # Level 2: the fields up to the farm gate (the interactables' door wall at z 72).
    rows = []
    for i, z in enumerate([47, 53, 59, 65]):
        # Hedgerows with a gap in turn left and right, and the lane open in the middle.
        rows.append(solid(f"HedgeL{i}", [-8.5 if i % 2 else -8.0, 0.7, z], [6 if i % 2 else 5, 1.4, 0.8], "#2a4a2a",
                          "Leaves"))
        rows.append(solid(f"HedgeR{i}", [8.0 if i % 2 else 8.5, 0.7, z], [5 if i % 2 else 6, 1.4, 0.8], "#2a4a2a",
                          "Leaves"))
    items += rows
    items += [solid("Tractor", [-9, 1, 69], [2, 2, 3.5], "#7a2a1a", "Metal"),
              solid("TractorCab", [-9, 2.6, 68.5], [1.6, 1.2, 1.6], "#1a2028", "Glass", collider=False),
              solid("Scarecrow", [9.5, 1.2, 56], [0.3, 2.4, 0.3], "#6a5030", "Wood"),
              solid("ScarecrowArms", [9.5, 1.9, 56], [1.6, 0.15, 0.15], "#6a5030", "Wood", collider=False),
              lamp("Lamp3", 3, 50, colour="#ffd8a0"), lamp("Lamp4", -3, 70, colour="#ff6040", intensity=1.6)]
    items += [crate("Crate0", 10.5, -4, 1.2), crate("Crate1", -10.5, 9, 1.0), crate("Crate2", -8, 42, 1.0),
              crate("Crate3", 10.5, 50, 1.2), crate("Crate4", -10.5, 76, 1.2), hay_barn()]

    items += [ep0.glow("WaveKeyGlow", PLACES["WaveKey"], "#ff9080"), ep0.glow("JournalGlow", PLACES["Journal2"]),
              ep0.glow("GunGlow", [-4, 0.6, 6]), ep0.glow("FuseGlow", PLACES["Fuse"], "#b0ffb0"),
              ep0.glow("PumpGlow", [-11.2, 0.6, 6], "#c0e0ff", rng=4.5), ep0.glow("CacheGlow", CACHE)]

    zombies = [
        # The first one walks between the van and the side trees by the medic box, off both starts.
        ep0.path("Path0", [0, 0, 0], [[9.6, 0, 7.8], [10.8, 0, 11.2]]),
        ep0.path("Path1", [0, 0, 29], [[-1.5, 0, 1], [1.5, 0, 1], [1.5, 0, 5], [-1.5, 0, 5]]),
        ep0.path("Path2", [0, 0, 56.5], [[-4, 0, 0], [4, 0, 0]]),
        ep0.zombie(1, 0, [10.8, 0, 11.2], 200, "Path0", node=1),
        ep0.zombie(1, 1, [1.5, 0, 34], 180, "Path1", node=2),
        ep0.zombie(1, 2, [-4, 0, 56.5], 90, "Path2"),
        ep0.zombie(1, 3, [7, 0, 30.5], 270),
        ep0.zombie(1, 4, [6, 0, 68], 200),
        # One more in the woods, walking between the trees in the far corner behind the van's fuse
        # (the woods' walkers keep 12 m from the level's start, so nobody is hit in the back at once).
        ep0.path("Path3", [0, 0, 0], [[11.2, 0, -5.2], [9.5, 0, -9.2]]),
        ep0.zombie(1, 5, [11.2, 0, -5.2], 200, "Path3"),
        # And one walking the row by the last journal.
        ep0.path("Path4", [0, 0, 0], [[-10, 0, 62], [-3, 0, 62]]),
        ep0.zombie(1, 6, [-10, 0, 62], 90, "Path4"),
        # And one in the woods' corner behind the pump house.
        ep0.path("Path5", [0, 0, 0], [[-8.8, 0, -9.3], [-11.2, 0, -6.2]]),
        ep0.zombie(1, 7, [-8.8, 0, -9.3], 315, "Path5"),
        # And one shut in the paddock with the wave key, walking the trough's side.
        ep0.path("Path6", [0, 0, 0], [[-7.5, 0, 28], [-7.5, 0, 35]]),
        ep0.zombie(1, 8, [-7.5, 0, 28], 0, "Path6"),
    ]
    return [{"template": "interactables_ep1"}, {"template": "agents_ep1"},
            {"template": "upgrade_station", "name": "UpgradeStation", "position": [8, 0, 4.0], "rotation": [0, -90, 0]},
            group("Farm", items), {"name": "Zombies", "children": zombies}]


def episode():
    return {
        "name": "Episode1",
        "children": [
            {"template": "weapon_pickup", "name": "WeaponPickup", "position": [-4, 0.6, 6.0], "active": False,
             "components": [{"type": "WeaponUnlockHandler", "WeaponId": 2, "WeaponPrefsValue": "E1_Weapon2"}]},
            {"name": "Env", "active": False, "children": farm_env()},
            group("PlayerStarts", [
                {"name": "Level0", "position": [0, 1, 0.0], "rotation": [0, 0, 0]},
                {"name": "Level1", "position": [0, 1, 18.0], "rotation": [0, 0, 0]},
                {"name": "Level2", "position": [0, 1, 43.0], "rotation": [0, 0, 0]}]),
            group("LevelTriggers", [ep0.level_trigger("LT0", 16, True), ep0.level_trigger("LT1", 40, False),
                                    ep0.level_trigger("LT2", 64, False)]),
            group("Cinematics", [
                # Down through the trees onto the van with its door hanging open.
                ep0.cinematic("Level0Intro", 4.0, [(0, [-6, 8, -8], [30, 30, 0]), (2.0, [2, 4, 4], [20, 30, 0]),
                                                   (4.0, [0, 2.2, -1], [6, 0, 0])], False),
                # The farmyard: along the paddock to the barn door.
                ep0.cinematic("Level1Intro", 3.0, [(0, [-8, 6, 14], [25, 35, 0]), (3.0, [0, 2.2, 17], [5, 10, 0])], False)]),
            *ep0.wave_and_end(1, [[-3, 0, 35.0], [0, 0, 35.0], [3, 0, 35.0]]),
        ]}


# ------------------------------------------------------------------------------------------------
# The playthrough scripts

I = "Episodes/Episode1/Env/Interactables"
walk, take, shoot, through_trigger = ep0.walk, ep0.take, ep0.shoot, ep0.through_trigger


def dial(d, button, times):
    return [{"click": f"Canvas/LockNumPadPanel/Box/Dial{d}/{button}"}] * times


def skip_cinematic():
    return [{"until": {"expect_active": {"target": "Canvas/CinematicPanel/Skip", "value": True}}, "timeout": 2},
            {"click": "Canvas/CinematicPanel/Skip"},
            {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 2}]


def playthrough_first():
    steps = [{"frames": 1},
             {"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 1}},
             {"expect_active": {"target": "Episodes/Episode1/Cinematics/Level0Intro", "value": True}}]
    steps += skip_cinematic()
    steps += [{"mark": "level 0: the wood's edge"}]
    # The woods' walkers keep off the start: wait for each to come out of the trees.
    steps += walk([4, 1, 3])
    steps += ep0.come_near(1, "Zombie0", 7.5)
    steps += shoot(1, "Zombie0", 4)
    steps += [{"look_at": {"direction": [1, 0, -1]}}]
    steps += ep0.come_near(1, "Zombie5", 10)
    steps += shoot(1, "Zombie5", 4)
    steps += [{"mark": "level 0: the fuse in the trees behind the van"}]
    steps += walk([5, 1, -4.5], [6.5, 1, -6.1]) + take(f"{I}/Fuse", "Canvas/FusePanel/Box/Close")
    steps += [{"expect_store": {"key": "E1_Fuse_0", "equals": 1}}]
    # The corner walker behind the pump house: go in among the trees to it.
    steps += walk([2, 1, -2], [-5, 1, -6.5])
    steps += shoot(1, "Zombie7", 4)
    steps += walk([-2.5, 1, 8.3]) + take(f"{I}/AmmoPistol")
    steps += walk([3.8, 1, 11.3]) + take(f"{I}/Journal0", "Canvas/JournalPanel/Box/Close")
    steps += walk([9, 1, 12.2]) + take(f"{I}/Chest")
    steps += dial(0, "Minus", 1) + dial(1, "Plus", 1) + dial(2, "Minus", 2)
    steps += [{"click": "Canvas/LockNumPadPanel/Box/Confirm"}, {"expect_log": "Open"}, {"wait": 2.9}]
    steps += take(f"{I}/DiamondInChest")
    steps += walk([10.5, 1, 9.7]) + take(f"{I}/MedicBox")
    steps += walk([6, 1, 12.5], [0, 1, 12.5], [-4, 1, 4.6]) + take("Episodes/Episode1/WeaponPickup",
                                                                     "Canvas/PickedGunPanel/Box/Close")
    steps += [{"mark": "level 0: the pump house (fuse box, lever)"}]
    steps += walk([-8, 1, 3.5], [-10.2, 1, 4]) + take(f"{I}/FuseBox")
    steps += [{"until": {"expect_store": {"key": "E1_Power_0", "equals": 1}}, "timeout": 3}]
    steps += walk([-10.0, 1, 7.3]) + take(f"{I}/Lever")
    steps += [{"until": {"expect_store": {"key": "E1_Water_0", "equals": 1}}, "timeout": 16}, {"wait": 2}]
    steps += walk([-6, 1, 7], [-2, 1, 12])
    steps += [{"mark": "the first checkpoint"}]
    steps += walk([0, 1, 14.2]) + through_trigger()
    steps += skip_cinematic()
    steps += [{"expect_record": {"path": "ES[1].levelsCompleted", "equals": 1}}, {"mark": "level 1: the farmyard"}]
    steps += shoot(1, "Zombie1", 4)
    steps += walk([-9.5, 1, 19.3]) + take(f"{I}/Diamond")
    steps += walk([-3.5, 1, 24.8]) + take(f"{I}/Journal1", "Canvas/JournalPanel/Box/Close")
    steps += shoot(1, "Zombie8", 4)
    steps += walk([0.5, 1, 30.5])
    steps += [{"mark": "level 1: the barn"}]
    steps += shoot(1, "Zombie3", 4)
    steps += [{"mark": "level 1: the farmhand in the barn"}]
    steps += shoot(1, "Farmhand", 6, under="Env/Agents")
    steps += walk([5, 1, 30.5], [8.8, 1, 27.5]) + take(f"{I}/DoorKey", "Canvas/KeyPanel/Box/Close")
    steps += [{"expect_store": {"key": "E1_Key_Door", "equals": 1}}]
    steps += walk([8.8, 1, 32.4], [10.3, 1, 32.4]) + take(f"{I}/AmmoShotgun")
    steps += [{"mark": "level 1: the wave key in the paddock, and the wave"}]
    steps += walk([5, 1, 30.5], [1.5, 1, 30.6], [-4, 1, 37.2], [-8.3, 1, 37.2]) + take(f"{I}/WaveKey", "Canvas/KeyPanel/Box/Close")
    steps += [{"expect_active": {"target": "Episodes/Episode1/WaveTrigger", "value": True}}]
    # A syringe before the fight, then stand in the yard and meet them as they come.
    steps += [{"press": "Heal"}, {"wait": 1.0}]
    steps += walk([-4, 1, 37.2], [-2.5, 1, 33]) + walk([-1, 1, 28.5])
    steps += ep0.fight_wave_rounds(1, ep0.placed_zombies(farm_env()))
    steps += [
              {"press": "Heal"}]
    steps += [{"mark": "the last checkpoint"}]
    steps += walk([1, 1, 37], [1, 1, 41.5])
    steps += [{"until": {"expect_record": {"path": "ES[1].levelsCompleted", "equals": 2}}, "timeout": 2},
              {"expect_log_prefix": "Game Saved Data"}, {"frames": 2},
              {"snapshot": "last_checkpoint"},
              {"include": "episode1_last.json"}]
    return {"comment": "Episode 1 from its first level as a player plays it: the zombie among the trees, the "
                       "journal by the pharmacy van and the chest it opens, the gun, the farmyard's zombies, the "
                       "key in the barn, the last checkpoint, then the fields and the farm gate.",
            "seed": 3, "record": {"EpisodeCompleted": 1}, "scene": "GamePlay", "steps": steps}


def playthrough_last():
    steps = [{"mark": "level 2: the fields"}]
    steps += walk([0, 1, 44.5])
    steps += shoot(1, "Zombie2", 4)
    steps += walk([0, 1, 58])
    steps += shoot(1, "Zombie4", 4)
    steps += shoot(1, "Zombie6", 4)
    steps += walk([0, 1, 61.5], [-8.3, 1, 61.3]) + take(f"{I}/Journal2", "Canvas/JournalPanel/Box/Close")
    steps += walk([-4, 1, 62], [-4.5, 1, 68.5], [-5.4, 1, 68.5]) + take(f"{I}/AmmoCache")
    steps += [{"expect_store": {"key": "E1_Ammo_2", "equals": 1}}]
    steps += walk([0, 1, 69], [0, 1, 70.6]) + take(f"{I}/DoorWall/Door")
    steps += [{"expect_store": {"key": "E1_Door_0", "equals": 1}}, {"wait": 3.5},
              {"walk": {"to": [0, 1, 77], "for": 8}},
              {"until": {"expect_active": {"target": "Canvas/EpisodeCompletePanel", "value": True}}, "timeout": 5},
              {"expect_record": {"path": "EpisodeCompleted", "equals": 2}},
              {"expect_record": {"path": "ES[1].levelsCompleted", "equals": 2}},
              {"expect_log_prefix": "Game Saved Data"}]
    return {"steps": steps}


def playthrough_resume():
    return {"comment": "Episode 1 again from the save taken at its last checkpoint: the main menu's Play continues "
                       "at the edge of the fields, and the gate opens with the key found in the barn.",
            "seed": 3, "steps": ep0.enter_from_menu(1, 2) + [{"include": "episode1_last.json"}]}


if __name__ == "__main__":
    ep0.write(1, episode())
    (ep0.ROOT / "content" / "templates" / "agents_ep1.json").write_text(ep0.json.dumps(agents(), indent=1) + "\n")
    ep0.write_script("episode1.json", playthrough_first())
    ep0.write_script("episode1_last.json", playthrough_last())
    ep0.write_script("episode1_resume.json", playthrough_resume())
