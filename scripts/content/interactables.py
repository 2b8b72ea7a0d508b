#!/usr/bin/env python3
"""Writes the level interactables of every episode, the journal panels and the journal pictures.

    scripts/content/interactables.py        (from the source root; rewrites the generated files)

Generated: content/templates/interactables_ep<N>.json (one per episode, instanced inside the
episode's Env; an episode with scripts/content/episodes/ep<N>.py lays its own out there,
see episode_module), content/templates/journal_panel.json and journal_inventory.json (the reading and
inventory panels with every episode's journal texts) and content/sprites/journal/*.png (the
pictures: flat coloured plates with a simple mark, drawn here). Edit the tables below, not the
output.
"""
import importlib.util
import json
import sys
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
EPISODES = 9
WAVE_KEY_EPISODES = {0, 1, 2, 3, 4, 5, 7}  # 6 and 8 start with the wave trigger active
# End point z per episode (the end wall is 4.5 units beyond it); the door wall stands before it.
END_Z = {0: 78, 1: 78, 2: 130, 3: 104, 4: 102, 5: 78, 6: 102, 7: 78, 8: 102}
CHEST_CODES = ["472", "918", "305", "640", "127", "853", "096", "731", "584"]

# Journal texts: one list per episode, as many as GameData.JS holds (assets/gamedata.json). The
# first journal of every episode gives that episode's chest code.
JOURNALS = [
    [("The first night", "They closed the road at dusk. Whoever finds this: the supply chest in the yard across the street opens with {code}."),
     ("Radio log", "Static, then a voice counting. Nine nights, it said. The officer took the gate key and went up main street. He did not come back."),
     ("Torn page", "The gate at the north barricade is the only way out of town. The garden pump needs a fuse; there was one by the door.")],
    [("Morning shift", "Day two. The pharmacy van's chest code is {code}; I wrote it down before I could forget."),
     ("Pharmacy list", "Bandages, antiseptic, anything that still has a seal on it. The farmer keeps the field gate key in the barn."),
     ("A child's drawing", "A house, a sun, a barn, and nine black crosses along the bottom.")],
    [("Water works", "The hall floods when the pumps lose power. Chest by the hall door: {code}. Something moves in the chlorine store."),
     ("Foreman's note", "Spare fuse: workshop bench, right side. Fuse box and lever: left wall. Fuse first, then the lever; the gate lifts."),
     ("Lost and found", "A ring, a pocket knife, keys with a red tag. The keys are on the table in the valve house, on the right."),],
    [("Rooftop", "We watched the lights go out street by street. Chest code {code}. A diamond was left in the laundry, right-hand wall."),
     ("Rations", "Two cans each. The dog gets mine. The ramp on the right goes up to the low roof."),
     ("Names", "Twelve names in chalk, four crossed out. Hatch fuse: the stair hut on the right. Fuse box and lever: left wall."),
     ("Last entry", "If the door is locked, the key is somewhere behind you. It always is. Try the pigeon loft.")],
    [("The depot", "Trucks with their doors open and nobody inside. The locker opens with {code}."),
     ("Mechanic", "Spare fuses in the office. The office is not safe. The pump house by the factory runs on one."),
     ("Weather", "Fog since the fourth night. They hear better than they see. The foreman's red key is on his "
                 "bench in the hall: whoever takes it calls them all. Take rounds from the tool room first.")],
    [("Cottage table", "Candles last longer than batteries. The chest code is {code}. The crypt's pump needs the fuse "
                       "on this table."),
     ("Sermon notes", "Keep the doors shut. Keep the lights on. Keep counting."),
     ("Bell rope", "Someone rang the bell at three in the morning. Nobody admits it.")],
    [("Hospital wing", "The medicine chest is locked with {code}. Take what you need."),
     ("Patient chart", "Fever, then silence, then the knocking on the door."),
     ("Night nurse", "I moved the journals to the ward. They should be read."),
     ("Evacuation", "The helicopter never came. The roof is still painted with a red cross.")],
    [("Rail yard", "Freight cars full of grain. The tool chest opens with {code}."),
     ("Signal box", "The lever drains the cutting. Without power it will not move."),
     ("Timetable", "The last train left on the sixth night. It did not arrive.")],
    [("The ninth night", "It ends where it began. The last chest opens with {code}."),
     ("Letter home", "If you read this, keep going. Do not wait for morning."),
     ("Map", "The way out is the locked gate at the end of the road; the key is in the garage. Past the bus a clock starts: reach the gate before it runs out. The stragglers never stop coming."),
     ("Dawn", "The sky turned grey and then white. We are still here.")],
]
PICTURE_COLOURS = [(120, 60, 40), (60, 90, 120), (70, 110, 70), (110, 90, 50), (90, 60, 110),
                   (120, 110, 70), (130, 60, 70), (70, 100, 110), (150, 120, 80)]


def check_counts():
    data = json.loads((CONTENT / "assets" / "gamedata.json").read_text())
    counts = [len(j["Journals"]) for j in data["JS"]]
    for e in range(EPISODES):
        if len(JOURNALS[e]) != counts[e]:
            raise SystemExit(f"episode {e}: {len(JOURNALS[e])} journal texts, GameData.JS holds {counts[e]}")


# ------------------------------------------------------------------------------------------------
# Pictures

def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    body = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    body += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(body)


def picture(e, j):
    base = PICTURE_COLOURS[e]
    w = h = 96
    cx, cy, r = 48, 48, 18 + 6 * j

    def pixel(x, y):
        edge = x < 4 or y < 4 or x >= w - 4 or y >= h - 4
        ring = abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r) < 3
        stripe = (x + y + 8 * j) % 24 < 3
        if edge:
            return (230, 220, 200, 255)
        if ring:
            return (240, 240, 230, 255)
        shade = 20 if stripe else 0
        return (min(255, base[0] + shade), min(255, base[1] + shade), min(255, base[2] + shade), 255)
    return w, h, pixel


def write_pictures():
    out = CONTENT / "sprites" / "journal"
    out.mkdir(parents=True, exist_ok=True)
    for e in range(EPISODES):
        for j in range(len(JOURNALS[e])):
            w, h, pixel = picture(e, j)
            png(out / f"e{e}_j{j}.png", w, h, pixel)


# ------------------------------------------------------------------------------------------------
# Panels

def rect(amin, amax, pos, size, pivot=None):
    r = {"type": "RectLayout", "anchorMin": amin, "anchorMax": amax, "anchoredPosition": pos, "size": size}
    if pivot:
        r["pivot"] = pivot
    return r


def text(value, size, align="MiddleCenter", colour="#ffffff"):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": colour}


def button(name, label, pos, size, on_click, amin=(0.5, 1), amax=(0.5, 1), pivot=(0.5, 1), active=True):
    o = {"name": name,
         "components": [rect(list(amin), list(amax), pos, size, list(pivot)), {"type": "Image", "color": "#2b3a55"},
                        {"type": "Button", "onClick": on_click}],
         "children": [{"name": "Label", "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]), text(label, 22)]}]}
    if not active:
        o["active"] = False
    return o


def journal_pages():
    return [{"JI": [{"Title": t, "Body": b.format(code=CHEST_CODES[e]), "relatedImg": f"journal/e{e}_j{j}"}
                    for j, (t, b) in enumerate(JOURNALS[e])]} for e in range(EPISODES)]


def reading_view():
    """Title, picture and body of a journal page, as children of a box."""
    return [
        {"name": "Title", "components": [rect([0, 0], [1, 0], [0, 20], [0, 50], [0.5, 0]), text("", 34, "UpperCenter")]},
        {"name": "Picture", "components": [rect([0, 0], [0, 0], [30, 90], [160, 160], [0, 0]),
                                           {"type": "Image", "color": "#ffffff", "sprite": "journal/e0_j0"}]},
        {"name": "Body", "components": [rect([0, 0], [1, 1], [210, 90], [-240, -200], [0, 0]), text("", 22, "UpperLeft")]},
    ]


def journal_panel():
    close = button("Close", "Close", [0, -30], [180, 56], [])  # bound by the scene that places the panel
    return {
        "name": "JournalPanel", "active": False,
        "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]), {"type": "Image", "color": "#000000a0"},
                       {"type": "JournalPanelHandler", "Title": "Box/Title",
                        "Body": "Box/Body", "currentImg": "Box/Picture",
                        "JE": journal_pages()}],
        "children": [{"name": "Box", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [720, 520]),
                                                    {"type": "Image", "color": "#1b2230f0", "sprite": "ui/panel"}],
                      "children": reading_view() + [close]}]}


def journal_inventory():
    slots = max(len(j) for j in JOURNALS)
    base = "Box"
    children = [{"name": "Heading", "components": [rect([0, 0], [1, 0], [0, 14], [0, 44], [0.5, 0]), text("Journals", 30, "UpperCenter")]}]
    for i in range(slots):
        slot = button(f"Slot{i}", "", [20, 70 + 64 * i], [220, 56],
                      [{"target": ".", "method": "SelectCurrentJournal", "arg": i,
                        "component": "JournalInventoryHandler"}], amin=(0, 0), amax=(0, 0), pivot=(0, 0), active=False)
        slot["children"][0]["name"] = "Title"
        slot["children"][0]["components"][1]["fontSize"] = 18
        slot["children"].append({"name": "Lock", "components": [rect([1, 0.5], [1, 0.5], [-8, 0], [36, 36], [1, 0.5]),
                                                                {"type": "Image", "color": "#ffffff", "sprite": "ui/key"}]})
        children.append(slot)
    children.append({"name": "FG", "active": False,
                     "components": [rect([0, 0], [1, 1], [250, 60], [-270, -80], [0, 0]), {"type": "Image", "color": "#11161fe0"}],
                     "children": [
                         {"name": "Title", "components": [rect([0, 0], [1, 0], [0, 10], [0, 44], [0.5, 0]), text("", 28, "UpperCenter")]},
                         {"name": "Picture", "components": [rect([0, 0], [0, 0], [16, 64], [120, 120], [0, 0]),
                                                            {"type": "Image", "color": "#ffffff", "sprite": "journal/e0_j0"}]},
                         {"name": "Body", "components": [rect([0, 0], [1, 1], [150, 64], [-166, -80], [0, 0]), text("", 20, "UpperLeft")]}]})
    children.append({"name": "NoJournalMsg", "active": False,
                     "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [520, 80]), text("No journal found yet", 30)]})
    children.append(button("Close", "Close", [0, -20], [180, 56],
                           []))  # bound by the scene that places the panel
    return {
        "name": "JournalinventoryPanel", "active": False,
        "components": [rect([0, 0], [1, 1], [0, 0], [0, 0]), {"type": "Image", "color": "#000000a0"},
                       {"type": "JournalInventoryHandler", "Title": f"{base}/FG/Title", "Body": f"{base}/FG/Body",
                        "currentImg": f"{base}/FG/Picture", "JE": journal_pages(),
                        "JournalSlots": [f"{base}/Slot{i}" for i in range(slots)],
                        "JournalLocks": [f"{base}/Slot{i}/Lock" for i in range(slots)],
                        "JournalText": [f"{base}/Slot{i}/Title" for i in range(slots)],
                        "FG": f"{base}/FG", "NoJournalMsg": f"{base}/NoJournalMsg"}],
        "children": [{"name": "Box", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [760, 520]),
                                                    {"type": "Image", "color": "#1b2230f0", "sprite": "ui/panel"}],
                      "children": children}]}


# ------------------------------------------------------------------------------------------------
# Episode objects

def box(name, pos, scale, colour, tag=None, layer=None, collider=True, active=None, components=(), children=(), rotation=None):
    o = {"name": name, "position": pos, "scale": scale}
    if rotation:
        o["rotation"] = rotation
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    comps = [{"type": "MeshRenderer", "mesh": "box", "color": colour}]
    if collider:
        comps.append({"type": "BoxCollider"})
    o["components"] = comps + list(components)
    if children:
        o["children"] = list(children)
    return o


def node(name, pos, components=(), children=(), active=None, rotation=None, tag=None, layer=None):
    o = {"name": name, "position": pos}
    if rotation:
        o["rotation"] = rotation
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def camera(name, pos, rotation):
    return node(name, pos, [{"type": "Camera", "depth": 4, "fieldOfView": 55}], active=False, rotation=rotation)


def point_light(name, pos, colour, active=False, extra=()):
    return node(name, pos, [{"type": "Light", "lightType": "Point", "color": colour, "intensity": 2, "range": 8}] + list(extra),
                active=active)


def episode_objects(e):
    k = f"E{e}_"
    end = END_Z[e]

    # The look of an object: its unit box stays its collider, a "Model" child draws the prop model
    # (content/models, origin at the model's bottom centre). `size` is the model's scale in its own
    # frame, `turn` one of the quarter turns below (so a scaled parent shears nothing), `offset` the
    # model origin from the object's centre in metres along the object's axes.
    turns = {None: (None, (0, 1, 2)), "yaw90": ([0, 90, 0], (2, 1, 0)), "yaw180": ([0, 180, 0], (0, 1, 2)),
             "roll-90": ([0, 0, -90], (1, 0, 2))}

    def dressed(o, model, size, offset=(0, 0, 0), turn=None, tint="#ffffff", rotation=None, parent=None):
        s = parent or o["scale"]
        s = s if isinstance(s, list) else [s, s, s]
        size = size if isinstance(size, (list, tuple)) else [size] * 3
        rot, axes = turns[turn]
        look = {"name": "Model", "position": [round(offset[i] / s[i], 4) for i in range(3)],
                "scale": [round(size[i] / s[axes[i]], 4) for i in range(3)],
                "components": [{"type": "MeshRenderer", "mesh": f"models/{model}.json", "color": tint}]}
        if rotation or rot:
            look["rotation"] = rotation or rot
        # The box stays in the list, switched off, so code that looks for the object's first
        # component (the episodes' layout modules) still finds its renderer.
        for c in o["components"]:
            if c["type"] == "MeshRenderer":
                c["enabled"] = False
        o["children"] = o.get("children", []) + [look]
        return o

    def paint(o, material, colour=None, emission=None):
        """A surface for an object drawn as its plain box."""
        for c in o["components"]:
            if c["type"] == "MeshRenderer":
                c["material"] = material
                if colour:
                    c["color"] = colour
                if emission:
                    c["emission"] = emission
        return o

    # A diamond's object is turned (45, 0, 45); its model is turned back upright.
    upright = [-30, 35.2644, -54.7356]
    gem_offset = [-0.25, -0.25, 0.3536]
    door_z = end - 6
    pickup = dict(layer="Interactable", active=False)
    items = []
    # Pickups (inactive: the episode's lists activate them).
    items.append(dressed(box("AmmoPistol", [2, 0.3, 3], [0.5, 0.3, 0.3], "#c8a040", tag="Ammo", **pickup, components=[
        {"type": "AmmoHandler", "WeaponId": 0, "AmmosPrefsName": k + "Ammo_0", "Ammos": 24, "Name": "Pistol"}]),
        "ammo_box", 1.6, [0, -0.15, 0]))
    items.append(dressed(box("AmmoShotgun", [-2, 0.3, 3], [0.5, 0.3, 0.3], "#b05030", tag="Ammo", **pickup, components=[
        {"type": "AmmoHandler", "WeaponId": 1, "AmmosPrefsName": k + "Ammo_1", "Ammos": 8, "Name": "Shotgun"}]),
        "ammo_box", 1.6, [0, -0.15, 0], tint="#e08870"))
    items.append(dressed(box("MedicBox", [4, 0.3, 3], [0.5, 0.4, 0.4], "#e0e0e0", tag="Medi", **pickup, components=[
        {"type": "MedicBoxHandler", "Amount": 1, "MedicPrefName": k + "Medic_0", "Name": "Medic Box"}]),
        "medic_box", 1.4, [0, -0.2, 0]))
    items.append(dressed(box("Diamond", [-4, 0.4, 3], [0.35, 0.35, 0.35], "#40d0f0", tag="Diamond", rotation=[45, 0, 45], **pickup,
                     components=[{"type": "DiamondHandler", "DiamondPrefsName": k + "Diamond_0", "Amount": 5}]),
        "diamond", 3.5, [x * 0.35 for x in gem_offset], rotation=upright))
    items.append(dressed(box("DiamondInChest", [9, 0.35, 14], [0.3, 0.3, 0.3], "#40d0f0", tag="Diamond", rotation=[45, 0, 45], **pickup,
                     components=[{"type": "DiamondHandler", "DiamondPrefsName": k + "Diamond_1", "Amount": 15}]),
        "diamond", 3.0, [x * 0.3 for x in gem_offset], rotation=upright))
    items.append(dressed(box("DoorKey", [0, 0.3, 6], [0.4, 0.1, 0.2], "#e0c020", tag="Key", **pickup, components=[
        {"type": "KeyHandler", "KeyNamePrefs": k + "Key_Door", "RespectiveDoors": ["DoorWall/Door"], "KeyNo": 0,
         "ActiveEndPoint": True}]), "key", 4.5, [0, -0.03, 0]))
    if e in WAVE_KEY_EPISODES:
        items.append(dressed(box("WaveKey", [-3, 0.3, 6], [0.4, 0.1, 0.2], "#d04040", tag="Key", **pickup, components=[
            {"type": "KeyHandler", "KeyNamePrefs": k + "Key_Wave", "KeyNo": 1, "ActiveSpecialEvent": True}]),
            "key", 4.5, [0, -0.03, 0], tint="#ff7060"))
    items.append(dressed(box("Fuse", [3, 0.3, 6], [0.15, 0.15, 0.4], "#60c060", tag="Fuse", **pickup, components=[
        {"type": "GrabFuse", "FuseNamePrefs": k + "Fuse_0", "RespectiveFuseBox": "FuseBox"}]), "fuse", 1.8, [0, -0.075, 0]))
    for j in range(len(JOURNALS[e])):
        items.append(dressed(box(f"Journal{j}", [9, 0.3, 2 + 3 * j], [0.4, 0.08, 0.5], "#a08060", tag="Journal", **pickup, components=[
            {"type": "JournalHandler", "JournalIndex": j, "JournalPrefName": f"{k}Journal_{j}"}]),
            "journal", 2.3, [0, -0.04, 0]))

    # The chest, with the diamond inside; its code is in the episode's first journal.
    items.append(node("Chest", [9, 0, 14], tag="Chest", layer="Interactable", active=False, components=[
        {"type": "BoxCollider", "size": [1.4, 1.0, 1.0], "center": [0, 0.5, 0]},
        {"type": "AudioSource", "SpatialBlend": 1},
        {"type": "ChestHandler", "KeyNamePrefs": k + "Chest_0_Key", "LockedPrefs": k + "Chest_0", "LockNumber": CHEST_CODES[e],
         "currentNumber": "000", "RotPos": [-100, 0, 0], "HandleRotPos": [0, 0, 90], "TimeToRot": 0.6,
         "OpenDoorSound": "ChestOpen", "LockedDoorSound": "DoorLocked", "UnLockDoorSound": "DoorUnlock",
         "UpperPart": "Chest/Lid", "Handle": "Chest/Handle", "Lock": "Chest/Lock", "AnimCam": "Chest/CloseUp"}],
        children=[
            dressed(box("Base", [0, 0.25, 0], [1.4, 0.5, 1.0], "#6b4a2b", collider=False), "chest_base", [1.55, 1.14, 1.75],
                    [0, -0.25, 0]),
            node("Lid", [0, 0.5, -0.5], children=[dressed(box("Plate", [0, 0.1, 0.5], [1.4, 0.2, 1.0], "#7b5a3b", collider=False),
                                                          "chest_lid", [1.55, 1.14, 1.75], [0, -0.1, -0.5])]),
            box("Handle", [0, 0.45, 0.52], [0.3, 0.08, 0.05], "#404040", collider=False),
            dressed(box("Lock", [0, 0.3, 0.56], [0.16, 0.2, 0.06], "#b0b0b0", collider=False,
                        components=[{"type": "LockPadManager", "Digits": [0, 0, 0]}]), "dial_lock", 1.4),
            camera("CloseUp", [0, 0.6, 1.6], [15, 180, 0])]))

    # Power and water on the left wall: the fuse box powers the lever, the lever drains the pool.
    items.append(dressed(box("FuseBox", [-11.6, 1.4, 4], [0.3, 0.8, 0.6], "#505a60", tag="FuseBox", layer="Interactable", components=[
        {"type": "AudioSource", "SpatialBlend": 1},
        {"type": "FuseBoxHandler", "FuseNamePrefs": k + "Fuse_0", "ElecticPrefs": k + "Power_0",
         "Lights": ["PowerLights/Lamp0", "PowerLights/Lamp1"], "Levers": ["Lever"], "ElectricCity": "ElectricHum",
         "FuseObject": "FuseBox/FuseIn"}],
        children=[dressed(box("FuseIn", [0.6, 0, 0], [0.3, 0.3, 0.5], "#60c060", collider=False, active=False),
                          "fuse", 1.3, [0, -0.045, 0], parent=[0.09, 0.24, 0.3])]),
        "fusebox", [0.6 / 0.4, 0.8 / 0.6, 0.3 / 0.2], [0, -0.4, 0], "yaw90"))
    items.append(node("PowerLights", [-9, 3, 4], children=[point_light("Lamp0", [0, 0, -2], "#fff2c0"),
                                                            point_light("Lamp1", [0, 0, 2], "#fff2c0")]))
    items.append(dressed(box("Lever", [-11.6, 1.2, 8], [0.3, 0.6, 0.3], "#505050", tag="Lever", layer="Interactable", components=[
        {"type": "AudioSource", "SpatialBlend": 1},
        {"type": "LeverHandler", "ElecticPrefs": k + "Power_0", "WaterPrefs": k + "Water_0", "Lever": "Lever/Handle",
         "RotPos": [0, 0, -70], "Originalrot": [0, 0, 0], "WaterObject": "Pool/Water", "WaterFall": "Pool/WaterFall",
         "WaterFallDoors": ["Pool/Gate"], "LeverError": "LeverError",
         "Cams": ["Pool/GateCam", "Pool/PoolCam"],
         "Lights": ["Pool/Light0", "Pool/Light1", "Pool/Light2"]}],
        children=[dressed(box("Handle", [1.2, 0.4, 0], [1.5, 0.25, 0.25], "#a03030", collider=False),
                          "lever_handle", [0.08 / 0.06, 0.45 / 0.38, 0.1 / 0.1], [-0.2, 0, 0], "roll-90",
                          parent=[0.45, 0.15, 0.075])]), "lever_base", [0.3 / 0.2, 0.6 / 0.4, 0.15 / 0.12],
        [0, -0.3, 0], "yaw90"))
    items.append(node("Pool", [-8, 0, 12], children=[
        paint(box("Water", [0, 0.05, 0], [5, 0.1, 4], "#2050a0", collider=False,
            components=[{"type": "AudioSource"}, {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [0, -0.6, 0], "TimeTomove": 6}]),
            "Glass", "#1a3a48"),
        paint(box("WaterFall", [-3.6, 1.5, 0], [0.1, 3, 1.2], "#3070c0", collider=False), "Glass", "#4a7890", "#0a1820"),
        paint(box("Gate", [2.6, 0.8, 0], [0.2, 1.6, 4], "#707070", collider=False,
            components=[{"type": "AudioSource"}, {"type": "SimpleObjectMover", "MoveAudio": "GateMove", "MovePos": [2.6, 2.4, 0], "TimeTomove": 3}]),
            "Rust", "#6a5a4a"),
        camera("GateCam", [3, 3, -6], [25, -20, 0]),
        camera("PoolCam", [0, 5, -5], [45, 0, 0]),
        point_light("Light0", [-2, 2.5, 0], "#c0e0ff"),
        point_light("Light1", [0, 2.5, 0], "#c0e0ff"),
        point_light("Light2", [2, 2.5, 0], "#c0e0ff")]))

    # The door wall before the end point: the door slides up once unlocked with the door key.
    items.append(node("DoorWall", [0, 0, door_z], children=[
        paint(box("Left", [-6.75, 3, 0], [10.5, 6, 0.6], "#3d3d3d", layer="Ground"), "Brick", "#5a4a44"),
        paint(box("Right", [6.75, 3, 0], [10.5, 6, 0.6], "#3d3d3d", layer="Ground"), "Brick", "#5a4a44"),
        paint(box("Top", [0, 5, 0], [3, 2, 0.6], "#3d3d3d", layer="Ground"), "Concrete", "#5a5854"),
        dressed(box("Door", [0, 2, 0], [3, 4, 0.3], "#5a3a20", tag="Door", layer="Interactable", components=[
            {"type": "AudioSource", "SpatialBlend": 1},
            {"type": "DoorInteraction", "KeyNamePrefs": k + "Key_Door", "LockedPrefs": k + "Door_0", "NeedMovement": True,
             "MovPos": [0, 5.9, 0], "CloseMovPos": [0, 2, 0], "TimeToRot": 1.2, "OpenDoorSound": "DoorOpen",
             "LockedDoorSound": "DoorLocked", "UnLockDoorSound": "DoorUnlock",
             "Lock": "DoorWall/Padlock", "AnimCam": "DoorWall/CloseUp"}]), "door", [3.0, 4 / 2.1, 0.25 / 0.08], [0, -2, 0]),
        dressed(box("Padlock", [0, 1.2, -0.3], [0.25, 0.3, 0.1], "#b0b0b0", collider=False), "padlock", 2.2, turn="yaw180"),
        camera("CloseUp", [0, 1.4, -2.2], [5, 0, 0])]))

    # A scare across the corridor past the first checkpoint, and a fire light beside it.
    number = 0 if e % 2 == 0 else 2
    prop_components = [{"type": "AudioSource", "Clip": "ScareCrash", "PlayOnEnable": True}]
    if number == 0:
        prop_components.append({"type": "RigidBody", "isKinematic": True, "mass": 20})
    prop_components.append({"type": "EffectHandler", "ParticalEffect": "ScareProp/Burst", "RotPos": [0, 0, 80],
                            "timetoRotate": 0.4, "Tag": "Player"})
    items.append(paint(box("ScareProp", [-5, 1.5, 21], [0.6, 3, 0.6], "#302820", layer="Ground", components=prop_components,
                     children=[paint(box("Burst", [0, 0.6, 0], [1.4, 0.3, 1.4], "#e06020", collider=False, active=False),
                                     "Wood", "#6a3a20", "#a03008")]), "Wood", "#4a3a2a"))
    items.append(node("Scare", [0, 2, 20], tag="Untagged", layer="Trigger", active=False, components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [24, 4, 1]},
        {"type": "JumpScarHandler", "fallobject": "ScareProp", "JumpscarValue": k + "Scare_0", "JumpScarNumber": number}]))
    items.append(node("FireLight", [10, 2.2, 20], components=[
        {"type": "Light", "lightType": "Point", "color": "#ff9040", "intensity": 2, "range": 9}, {"type": "FireLight"}],
        children=[paint(box("Embers", [0, -2.0, 0], [0.8, 0.3, 0.8], "#803010", collider=False), "Wood", "#4a2a18", "#c04010")]))
    # An ambient rat walking a loop by the left wall past the first checkpoint, pausing at each corner
    # (clear of the crates and of the paths the episodes' creatures patrol).
    loop = [[-11, 0, 17], [-9, 0, 17], [-9, 0, 23], [-11, 0, 23]]
    items.append(node("RatPath", [0, 0, 0], children=[node(f"P{i}", pos) for i, pos in enumerate(loop)]))
    items.append(box("Rat", [-11, 0.12, 17], [0.25, 0.2, 0.5], "#5a5048", collider=False, components=[
        {"type": "NavAgent", "speed": 1.5, "angularSpeed": 360, "acceleration": 6, "stoppingDistance": 0.1,
         "radius": 0.2, "height": 0.3},
        {"type": "AnimalMovement", "Speed": 1.5, "waitTime": 1.5, "NodeRadiusCheckDistance": 0.6, "waitOnNode": True,
         "WayPoints": [f"RatPath/P{i}" for i in range(len(loop))]}]))
    return {"name": "Interactables", "children": items}


def lists(e):
    """The episode's activation lists, as the gameplay scene's GameEpisodes entry holds them."""
    p = f"Episodes/Episode{e}/Env/Interactables"
    keys = [f"{p}/DoorKey"] + ([f"{p}/WaveKey"] if e in WAVE_KEY_EPISODES else [])
    return {
        "Keys": keys, "Ammos": [f"{p}/AmmoPistol", f"{p}/AmmoShotgun"], "Chests": [f"{p}/Chest"],
        "MedicBox": [f"{p}/MedicBox"], "Journals": [f"{p}/Journal{j}" for j in range(len(JOURNALS[e]))],
        "Fuse": [f"{p}/Fuse"], "Diamonds": [f"{p}/Diamond", f"{p}/DiamondInChest"], "JumpScarObject": [f"{p}/Scare"]}


def episode_module(e):
    """The episode's own layout module (scripts/content/episodes/ep<N>.py), or None.

    Such a module may define interactables(objects, e) returning the episode's Interactables object
    (moved, added to or replaced), so each level's layout lives with that level."""
    path = Path(__file__).resolve().parent / "episodes" / f"ep{e}.py"
    if not path.exists():
        return None
    source = importlib.util.spec_from_file_location(f"episode_layout_{e}", path)
    module = importlib.util.module_from_spec(source)
    source.loader.exec_module(module)
    return module


def interactables(e):
    objects = episode_objects(e)
    module = episode_module(e)
    if module is not None and hasattr(module, "interactables"):
        objects = module.interactables(objects, e)
    return objects


def write_json(path, value):
    path.write_text(json.dumps(value, indent=1) + "\n")


def main():
    check_counts()
    write_pictures()
    for e in range(EPISODES):
        write_json(CONTENT / "templates" / f"interactables_ep{e}.json", interactables(e))
    write_json(CONTENT / "templates" / "journal_panel.json", journal_panel())
    write_json(CONTENT / "templates" / "journal_inventory.json", journal_inventory())
    if sys.argv[1:] == ["--lists"]:
        for e in range(EPISODES):
            print(e, json.dumps(lists(e)))


# Lets the episode modules import this one as `interactables` for its helpers (box, node, ...).
sys.modules.setdefault("interactables", sys.modules[__name__])

if __name__ == "__main__":
    main()
