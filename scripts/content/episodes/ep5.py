"""Episode 5: the church and its village, in fog.

    scripts/content/interactables.py            (lays out this episode's interactables)
    python3 scripts/content/episodes/ep5.py     (from the source root; writes the level:
                                                 content/templates/episode5.json)

Three levels along +z between the outer walls (x -12..12):
  0  the village lane (z -10..18): the car comes in on the road (its cinematic), cottages, a well;
     the open cottage holds the first journal, ammunition and the fuse; the baker's house across
     the lane more rounds (and its baker).
  1  the churchyard (z 18..46): graves, yews, the crypt whose fuse box and lever drain it and lift
     its gate on the door key; the wave key on a grave.
  2  the church (z 46..82): pews, pillars, the altar and the locked chest, the vestry door to the
     bell tower (the sexton shut in behind it) and the way out.
Every wall and obstacle is on the "Obstacle" layer, which blocks the enemies' sight.
"""
import importlib.util
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import interactables as ia  # noqa: E402


def _kit():
    """The building blocks live in ep4.py; loaded by path, as interactables.py loads us."""
    path = Path(__file__).resolve().parent / "ep4.py"
    source = importlib.util.spec_from_file_location("episode_layout_4_kit", path)
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module


kit = _kit()
solid, wall, deco, lamp, fire, path, zombie = kit.solid, kit.wall, kit.deco, kit.lamp, kit.fire, kit.path, kit.zombie
level_trigger, intro, place, find = kit.level_trigger, kit.intro, kit.place, kit.find

CONTENT = Path(__file__).resolve().parents[3] / "content"
E = 5
K = f"E{E}_"


# ------------------------------------------------------------------------------------------------
# Interactables

def interactables(objects, e):
    kit.wall_layer(objects)
    # The open cottage: the first journal and the fuse on the table, ammunition by the hearth.
    place(objects, "Journal0", [8.6, 0.84, 6.2])
    place(objects, "Fuse", [10.0, 0.88, 6.2])
    place(objects, "AmmoPistol", [10.6, 0.3, 10.4])
    place(objects, "Diamond", [-11, 0.4, 16.5])
    # The baker's house across the lane: a second box of rounds by its back wall, and its baker.
    kit.extra_ammo(objects, "AmmoPistol1", K + "Ammo_2", [11.2, 0.3, -8.2])
    # Churchyard: medicine on the bench by the church door, the wave key on a grave.
    place(objects, "MedicBox", [4.2, 0.75, 44.3])
    place(objects, "WaveKey", [7.5, 0.3, 32])
    place(objects, "AmmoShotgun", [-5.2, 0.3, 23.5])
    # The crypt on the left: fuse box and lever on its front, the door key in the flooded vault.
    place(objects, "FuseBox", [-5.35, 1.4, 35.5])
    place(objects, "PowerLights", [-9, 3.2, 39])
    place(objects, "Lever", [-5.35, 1.2, 42.6])
    pool = place(objects, "Pool", [-9.0, 0, 39])
    for part in pool["children"]:
        if part["name"] == "Water":
            part["position"], part["scale"] = [0, 0.05, 0], [5.5, 0.1, 4]
        if part["name"] == "WaterFall":
            part["position"] = [-2.7, 1.5, 0]
        if part["name"] == "Gate":
            part["position"], part["scale"] = [3.2, 1.3, 0], [0.3, 2.6, 4]
            part["components"] = [c for c in part["components"] if c["type"] != "BoxCollider"]
            part["components"].insert(1, {"type": "BoxCollider"})
            part["layer"] = "Obstacle"
            for c in part["components"]:
                if c["type"] == "SimpleObjectMover":
                    c["MovePos"] = [3.2, 4.4, 0]
        if part["name"] == "GateCam":
            part["position"], part["rotation"] = [6, 3, -5], [20, -29, 0]
        if part["name"] == "PoolCam":
            part["position"], part["rotation"] = [4, 5, 0], [45, -90, 0]
    place(objects, "DoorKey", [-9.0, 0.35, 40])
    # The church: the sermon notes on the lectern, the bell-rope note on a pew, the chest by the altar.
    place(objects, "Journal1", [3.2, 1.25, 67.6])
    place(objects, "Journal2", [-3.0, 0.95, 58.0])
    place(objects, "Chest", [6.5, 0, 69.6], rotation=[0, 180, 0])
    place(objects, "DiamondInChest", [6.5, 0.35, 69.6])
    # Something falls from the organ loft as the player walks up the nave.
    place(objects, "Scare", [0, 2, 54])
    place(objects, "ScareProp", [-8.5, 1.5, 57])
    place(objects, "FireLight", [3.5, 2.2, 20.5])
    loop = [[-11, 0, 49], [-9.5, 0, 49], [-9.5, 0, 53], [-11, 0, 53]]
    rp = place(objects, "RatPath", [0, 0, 0])
    rp["children"] = [ia.node(f"P{i}", p) for i, p in enumerate(loop)]
    place(objects, "Rat", [-11, 0.12, 49])
    return objects


# ------------------------------------------------------------------------------------------------
# The level

def house(name, x0, z0, x1, z1, colour="#6e5a48", roof="#3a2a24", door=None):
    """A cottage: walls 3.2 high and a pitched roof. door = (side, a, b) leaves a gap on that side
    ("W" or "E": from z a to b; "N" or "S": from x a to b); without one it is a closed block."""
    ch = []
    h = 3.2
    t = 0.3
    if door is None:
        ch.append(wall("Block", x0, z0, x1, z1, h, colour, "Brick"))
    else:
        side, a, b = door
        def split(axis_lo, axis_hi, lo, hi, mk):
            if a > axis_lo:
                mk(axis_lo, a, "A")
            if b < axis_hi:
                mk(b, axis_hi, "B")
        for s in "NSWE":
            if s == side:
                if s in "WE":
                    xw = x0 if s == "W" else x1 - t
                    split(z0, z1, a, b, lambda p, q, n, xw=xw: ch.append(wall(f"Wall{s}{n}", xw, p, xw + t, q, h, colour, "Brick")))
                else:
                    zw = z0 if s == "S" else z1 - t
                    split(x0, x1, a, b, lambda p, q, n, zw=zw: ch.append(wall(f"Wall{s}{n}", p, zw, q, zw + t, h, colour, "Brick")))
                ch.append(deco("Lintel", [x0 if s == "W" else (x1 if s == "E" else (a + b) / 2), h - 0.3,
                                          (a + b) / 2 if s in "WE" else (z0 if s == "S" else z1)],
                               [t + 0.02, 0.6, b - a] if s in "WE" else [b - a, 0.6, t + 0.02], colour, "Brick"))
            elif s == "W":
                ch.append(wall("WallW", x0, z0, x0 + t, z1, h, colour, "Brick"))
            elif s == "E":
                ch.append(wall("WallE", x1 - t, z0, x1, z1, h, colour, "Brick"))
            elif s == "S":
                ch.append(wall("WallS", x0, z0, x1, z0 + t, h, colour, "Brick"))
            else:
                ch.append(wall("WallN", x0, z1 - t, x1, z1, h, colour, "Brick"))
        ch.append(deco("Ceiling", [(x0 + x1) / 2, h + 0.05, (z0 + z1) / 2], [x1 - x0, 0.1, z1 - z0], "#2a2420", "Wood"))
    w, d = x1 - x0, z1 - z0
    for i, sgn in enumerate((-1, 1)):
        ch.append(deco(f"Roof{i}", [(x0 + x1) / 2 + sgn * w * 0.25, h + w * 0.22, (z0 + z1) / 2], [w * 0.62, 0.2, d + 0.6],
                       roof, "Wood", rotation=[0, 0, -sgn * 38]))
    ch.append(deco("Window", [x0 - 0.02 if door is None or door[0] != "W" else x1 + 0.02, 1.8, (z0 + z1) / 2 + d * 0.25],
                   [0.05, 0.8, 0.8], "#f0c060", "Glass"))
    return {"name": name, "children": ch}


def grave(name, x, z, tall=False):
    return solid(name, [x, 0.55 if not tall else 0.8, z], [0.8, 1.1 if not tall else 1.6, 0.22], "#8a8a84", "Concrete")


def tree(name, x, z, size=4.0):
    return {"name": name, "position": [x, 0, z], "children": [
        deco("Crown", [0, size * 0.7 + 0.35 * size, 0], [size, size * 2, size], "#ffffff", mesh="models/tree.json"),
        solid("Trunk", [0, 1.5, 0], [0.6, 3, 0.6], "#3a2c20", "Wood")]}


def env():
    ch = [{"template": "cine_ep5"}, {"template": "interactables_ep5"},
          {"template": "upgrade_station", "name": "UpgradeStation", "position": [10.6, 0, 15], "rotation": [0, -90, 0]}]
    # The village's own look: fog that lies low and thick between the houses and the graves.
    ch.append(ia.node("Fog", [0, 0, 0], [{"type": "RenderSettings", "fog": True, "fogColor": "#2b3038", "fogDensity": 0.085,
                                          "fogHeightFalloff": 0.32, "ambientColor": "#8a94a0", "ambientIntensity": 0.45,
                                          "sky": True, "skyTopColor": "#05070c", "skyHorizonColor": "#262b34",
                                          "moonRotation": [-12, 20, 0], "exposure": 1.35, "bloom": 0.8}]))
    ch.append(solid("Ground", [0, -0.5, 36], [24, 1, 92], "#4d5246", "Grass", layer="Ground"))
    ch.append(deco("Road", [-7, 0.01, 4], [5, 0.02, 28], "#3b3d40", "Asphalt"))
    ch.append(deco("ChurchFloor", [0, 0.01, 64.5], [24, 0.02, 35], "#6a6660", "Concrete"))
    ch += [wall("WallLeft", -13, -11, -12, 83, 6, "#4a4a44", "Brick"),
           wall("WallRight", 12, -11, 13, 83, 6, "#4a4a44", "Brick"),
           wall("WallBack", -12, -11, 12, -10, 6, "#4a4a44", "Brick"),
           wall("WallEnd", -12, 82, 12, 83, 6, "#4a4a44", "Brick")]

    # Level 0: the village lane. Hedges beyond the road, cottages on the right, the well.
    ch += [wall("Hedge", -12, -10, -10.2, 16, 2.2, "#24361f", "Leaves"),
           house("House0", 5, -9, 12, -1, "#6e5a48", door=("N", 7, 9)),
           solid("Oven", [11.3, 0.7, -2.2], [1.2, 1.4, 1.4], "#5a4a40", "Brick"),
           solid("Counter", [8.2, 0.45, -8.3], [2.4, 0.9, 0.8], "#6b4a2b", "Wood"),
           ia.point_light("House0Lamp", [8.5, 2.6, -5], "#ffc27a", active=True),
           house("Cottage", 5, 3, 12, 13, "#7a6450", door=("W", 7, 9.2)),
           solid("Table", [9.4, 0.4, 6.2], [2.4, 0.8, 1.0], "#6b4a2b", "Wood"),
           solid("Hearth", [11.4, 0.6, 11], [0.8, 1.2, 1.6], "#5a4a40", "Brick"),
           ia.point_light("CottageLamp", [8.5, 2.6, 8], "#ffc27a", active=True),
           {"name": "Well", "position": [1.2, 0, 7], "children": [
               solid("Ring", [0, 0.45, 0], [1.6, 0.9, 1.6], "#7a7a72", "Concrete", mesh="cylinder"),
               deco("Roof", [0, 2.2, 0], [2.0, 0.15, 2.0], "#3a2a24", "Wood"),
               deco("PostL", [-0.8, 1.3, 0], [0.12, 1.8, 0.12], "#3a2a24", "Wood"),
               deco("PostR", [0.8, 1.3, 0], [0.12, 1.8, 0.12], "#3a2a24", "Wood")]},
           lamp("Lamp0", [-3, 0, -4], "#ffd9a0", 1.8, 10), lamp("Lamp1", [3.2, 0, 15.5], "#ffd9a0", 1.8, 10),
           solid("Cart", [-3.6, 0.6, 15.6], [1.6, 1.2, 2.6], "#5a4030", "Wood"),
           # The churchyard wall: low stone, the lych gate in the middle.
           wall("YardWallL", -12, 17.6, -2, 18.2, 1.3, "#77766e", "Concrete"),
           wall("YardWallR", 2, 17.6, 12, 18.2, 1.3, "#77766e", "Concrete"),
           solid("GatePostL", [-2.2, 1.2, 17.9], [0.5, 2.4, 0.7], "#77766e", "Concrete"),
           solid("GatePostR", [2.2, 1.2, 17.9], [0.5, 2.4, 0.7], "#77766e", "Concrete"),
           deco("GateRoof", [0, 2.6, 17.9], [5.2, 0.25, 1.4], "#3a2a24", "Wood")]

    # Level 1: the churchyard. Graves in rows, yews, the crypt on the left.
    for i, z in enumerate([23, 26, 29, 32]):
        for j, x in enumerate([-10, -7.5]):
            ch.append(grave(f"GraveL{i}{j}", x, z, tall=(i + j) % 3 == 0))
    for i, z in enumerate([23, 26, 29, 32, 35, 38, 41]):
        for j, x in enumerate([5, 7.5, 10]):
            if (i, j) != (3, 1):
                ch.append(grave(f"GraveR{i}{j}", x, z, tall=(i + j) % 3 == 1))
    ch += [tree("Yew0", -9.5, 20.5, 3.2), tree("Yew1", 10.5, 44.5, 3.0), tree("Yew2", -3.8, 30, 2.4),
           # The crypt: a stone vault, its barred gate faces the path.
           wall("CryptS", -12, 33.6, -5.6, 34, 3.6, "#6a6a62", "Concrete"),
           wall("CryptN", -12, 44, -5.6, 44.4, 3.6, "#6a6a62", "Concrete"),
           wall("CryptE0", -6.0, 34, -5.6, 37, 3.6, "#6a6a62", "Concrete"),
           wall("CryptE1", -6.0, 41, -5.6, 44, 3.6, "#6a6a62", "Concrete"),
           deco("CryptRoof", [-8.8, 3.7, 39], [6.8, 0.3, 11], "#4a4a44", "Concrete"),
           deco("CryptCross", [-5.7, 4.6, 39], [0.15, 1.4, 0.15], "#8a8a84", "Concrete"),
           solid("Bench", [4.2, 0.35, 44.3], [2.0, 0.7, 0.7], "#5a4030", "Wood"),
           lamp("Lamp2", [2.6, 0, 30], "#cfe0ff", 1.6, 9),
           # The church front, its door in the middle.
           wall("ChurchFrontL", -12, 46, -2, 47, 8, "#5e5b55", "Brick"),
           wall("ChurchFrontR", 2, 46, 12, 47, 8, "#5e5b55", "Brick"),
           wall("ChurchLintel", -2, 46, 2, 47, 4, "#5e5b55", "Brick", y0=4),
           deco("Rose", [0, 6, 45.9], [2.2, 2.2, 0.05], "#b03040", "Glass", mesh="cylinder", rotation=[90, 0, 0])]

    # Level 2: the church. Pews either side of the aisle, pillars, the altar and the vestry door.
    for i, z in enumerate([53, 55.5, 58, 60.5, 63]):
        ch.append(solid(f"PewL{i}", [-3.0, 0.45, z], [3.4, 0.9, 0.5], "#5a3f28", "Wood"))
        ch.append(solid(f"PewR{i}", [3.0, 0.45, z], [3.4, 0.9, 0.5], "#5a3f28", "Wood"))
    for i, z in enumerate([54, 60, 66]):
        ch.append(solid(f"PillarL{i}", [-7, 4, z], [0.8, 8, 0.8], "#7a766c", "Concrete"))
        ch.append(solid(f"PillarR{i}", [7, 4, z], [0.8, 8, 0.8], "#7a766c", "Concrete"))
    ch += [solid("Altar", [-5.5, 0.5, 69.8], [3.5, 1.0, 1.2], "#d8d0c0", "Concrete"),
           solid("Lectern", [3.2, 0.6, 67.6], [0.8, 1.2, 0.5], "#5a3f28", "Wood"),
           deco("Cloth", [-5.5, 1.02, 69.8], [3.0, 0.04, 1.3], "#7a1f2a", "Cloth"),
           ia.point_light("Candles", [-5.5, 1.6, 69.6], "#ffb060", active=True,
                          extra=[{"type": "FireLight"}]),
           ia.point_light("NaveLamp", [0, 6, 58], "#a0b0d0", active=True),
           deco("NaveRoof", [0, 9.1, 64.5], [26, 0.2, 37], "#2a2622", "Wood"),
           deco("NaveWallL", [-12.5, 7.6, 64.5], [1, 3.2, 37], "#4a4a44", "Brick"),
           deco("NaveWallR", [12.5, 7.6, 64.5], [1, 3.2, 37], "#4a4a44", "Brick"),
           deco("NaveWallEnd", [0, 7.6, 82.5], [24, 3.2, 1], "#4a4a44", "Brick"),
           deco("WindowL0", [-11.95, 4.5, 57], [0.05, 3, 1.2], "#3050a0", "Glass"),
           deco("WindowL1", [-11.95, 4.5, 63], [0.05, 3, 1.2], "#a03040", "Glass"),
           deco("WindowR0", [11.95, 4.5, 57], [0.05, 3, 1.2], "#309050", "Glass"),
           deco("WindowR1", [11.95, 4.5, 63], [0.05, 3, 1.2], "#a08030", "Glass"),
           # The bell tower over the vestry at the end, the rope hanging in the way out.
           deco("Tower", [0, 12, 80], [6, 8, 4], "#5e5b55", "Brick"),
           deco("Bell", [0, 11, 80], [1.4, 1.4, 1.4], "#b08a30", "Metal", mesh="sphere"),
           deco("Rope", [0, 4, 77], [0.06, 8, 0.06], "#8a7a5a", "Cloth"),
           ia.point_light("VestryLamp", [0, 3, 77], "#ffb060", active=True)]
    return {"name": "Env", "active": False, "children": ch}


def zombies():
    z = [path("Path0", [0, 0, 0], [[-2, 0, 1], [3, 0, 3], [3, 0, 14], [-2, 0, 13]]),
         path("Path1", [0, 0, 0], [[-3, 0, 24], [3, 0, 27], [3, 0, 38], [-3, 0, 36]]),
         path("Path2", [0, 0, 0], [[-4.5, 0, 45], [-4.5, 0, 35], [-2, 0, 33]]),
         path("Path3", [0, 0, 0], [[0, 0, 52], [0, 0, 66], [5, 0, 66.2], [-4, 0, 66.8]]),
         path("Path4", [0, 0, 0], [[6.8, 0, -6.8], [10.2, 0, -6.8], [10.2, 0, -3.5], [6.8, 0, -3.5]]),
         path("Path5", [0, 0, 0], [[-1.5, 0, 41], [3, 0, 43.5], [3, 0, 35.5], [-1.5, 0, 33.5]]),
         path("Path6", [0, 0, 0], [[-7, 0, 15.5], [-7, 0, 11.5], [-5.5, 0, 11.5], [-5.5, 0, 15.5]]),
         path("Path7", [0, 0, 0], [[-6, 0, 74.6], [6, 0, 74.6]]),
         path("Path8", [0, 0, 0], [[9.5, 0, 68], [9.5, 0, 55]]),
         path("Path9", [0, 0, 0], [[-5.5, 0, 32.5], [-5.5, 0, 25]]),
         zombie("Zombie0", [3, 0, 14], 180, K + "Zombie_0", "Env/Zombies/Path0", 2),
         zombie("Zombie1", [3, 0, 38], 180, K + "Zombie_1", "Env/Zombies/Path1", 2),
         zombie("Zombie2", [-4.5, 0, 45], 180, K + "Zombie_2", "Env/Zombies/Path2"),
         zombie("Zombie3", [0, 0, 66], 180, K + "Zombie_3", "Env/Zombies/Path3", 1),
         zombie("Zombie4", [10.2, 0, -6.8], 270, K + "Zombie_4", "Env/Zombies/Path4", 1),
         zombie("Zombie5", [3, 0, 43.5], 180, K + "Zombie_5", "Env/Zombies/Path5", 1),
         zombie("Zombie6", [-7, 0, 15.5], 180, K + "Zombie_6", "Env/Zombies/Path6", 1),
         # The sexton, shut in the vestry behind the locked door.
         zombie("Zombie7", [6, 0, 74.6], 270, K + "Zombie_7", "Env/Zombies/Path7", 0),
         # A mourner walks the right aisle, between the pillars and the windows.
         zombie("Zombie8", [9.5, 0, 68], 180, K + "Zombie_8", "Env/Zombies/Path8", 1),
         zombie("Zombie9", [-5.5, 0, 32.5], 180, K + "Zombie_9", "Env/Zombies/Path9", 1)]
    return {"name": "Zombies", "children": z}


def episode():
    starts = [("Level0", [0, 1, -3], 0), ("Level1", [0, 1, 21.5], 0), ("Level2", [0, 1, 50], 0)]
    e = {"name": f"Episode{E}", "children": [
        env(),
        {"name": "PlayerStarts", "children": [ia.node(n, p, rotation=[0, y, 0]) for n, p, y in starts]},
        {"name": "LevelTriggers", "children": [
            level_trigger("LT0", 19.8, cinematic=True), level_trigger("LT1", 48.5, cinematic=True),
            level_trigger("LT2", 80.8)]},
        {"name": "Cinematics", "children": [
            intro("Level1Intro", 3.5, [(0, [8, 6, 18], [25, -40, 0]), (3.5, [-2, 3.5, 30], [12, 20, 0])]),
            intro("Level2Intro", 4, [(0, [0, 6.5, 48], [20, 0, 0]), (4, [4, 3, 64], [10, -30, 0])])]},
        {"template": "wave_trigger", "name": "WaveTrigger", "position": [0, 2, 27.0], "active": False,
         "components": [{"type": "SpecialEventHandler", "waveprefs": "E5_Wave"}]},
        {"name": "WaveCinematic", "active": False, "components": [
            {"type": "TimelinePlayer", "duration": 3, "playOnEnable": True,
             "transformTracks": [{"path": "CineCam", "keys": [
                 {"time": 0, "position": [0, 8, 22], "rotation": [35, 0, 0]},
                 {"time": 3, "position": [0, 5, 30], "rotation": [20, 0, 0]}]}]}],
            "children": [{"name": "CineCam", "components": [{"type": "Camera", "depth": 5}]}]},
        {"name": "SpawnPoints", "children": [ia.node("Spawn0", [-2.5, 0, 35.5]), ia.node("Spawn1", [1.5, 0, 36]),
                                              ia.node("Spawn2", [3.5, 0, 34.5])]},
        {"name": "EndPoint", "tag": "EndPoint", "layer": "Trigger", "position": [0, 2, 78.0], "active": False,
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 4]}]}]}
    e["children"][0]["children"].append(zombies())
    return e


def main():
    kit.write(CONTENT / "templates" / f"episode{E}.json", episode())


if __name__ == "__main__":
    main()
