"""Small builders for the episode layouts in this folder (walls, floors, pipes, lamps, paths).

Every wall and obstacle goes on "Obstacle" (the layer enemies' sight is blocked by); floors, ramps
and roofs a player walks on go on "Ground". Imported by ep<N>.py; not run on its own.
"""
import interactables as ix

OBSTACLE = "Obstacle"
GROUND = "Ground"


def solid(name, pos, scale, colour, material, layer=OBSTACLE, rotation=None, mesh="box", collider=True, **extra):
    """A box-shaped level piece with a surface material (the collider always matches the box)."""
    o = {"name": name, "position": list(pos), "scale": list(scale), "layer": layer}
    if rotation:
        o["rotation"] = list(rotation)
    comps = [{"type": "MeshRenderer", "mesh": mesh, "color": colour, "material": material}]
    if collider:
        comps.append({"type": "BoxCollider"})
    o["components"] = comps
    o.update(extra)
    return o


def wall(name, pos, scale, colour="#5a5650", material="Concrete", **kw):
    return solid(name, pos, scale, colour, material, **kw)


def floor(name, pos, scale, colour="#4a4a48", material="Concrete", **kw):
    return solid(name, pos, scale, colour, material, layer=GROUND, **kw)


def deco(name, pos, scale, colour, material, rotation=None, mesh="box"):
    """Something to look at that nothing collides with (overhead pipes, water surfaces, signs)."""
    return solid(name, pos, scale, colour, material, layer="Default", rotation=rotation, mesh=mesh, collider=False)


def wall_with_door(name, z, gap_x, gap_w, height=6.0, door_h=4.0, x_min=-12.0, x_max=12.0, thickness=0.6,
                   colour="#5a5650", material="Concrete"):
    """A wall across the level at z, from x_min to x_max, with a doorway centred on gap_x."""
    left_w = (gap_x - gap_w / 2) - x_min
    right_w = x_max - (gap_x + gap_w / 2)
    parts = []
    if left_w > 0:
        parts.append(wall("Left", [x_min + left_w / 2, height / 2, 0], [left_w, height, thickness], colour, material))
    if right_w > 0:
        parts.append(wall("Right", [x_max - right_w / 2, height / 2, 0], [right_w, height, thickness], colour, material))
    parts.append(wall("Lintel", [gap_x, door_h + (height - door_h) / 2, 0], [gap_w, height - door_h, thickness], colour,
                      material))
    return ix.node(name, [0, 0, z], children=parts)


def pipe_run(name, start, length, radius, axis, colour="#6b7075", material="Metal", collider=True):
    """A straight pipe (a cylinder) along "x" or "z" from start; with a collider box around it."""
    sx, sy, sz = start
    if axis == "z":
        centre = [sx, sy, sz + length / 2]
        rot = [90, 0, 0]
        box = [2 * radius, 2 * radius, length]
    else:
        centre = [sx + length / 2, sy, sz]
        rot = [0, 0, 90]
        box = [length, 2 * radius, 2 * radius]
    pipe = {"name": "Pipe", "rotation": rot, "scale": [2 * radius, length / 2, 2 * radius],
            "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": colour, "material": material}]}
    o = {"name": name, "position": centre, "layer": OBSTACLE if collider else "Default", "children": [pipe]}
    if collider:
        o["components"] = [{"type": "BoxCollider", "size": box}]
    return o


def lamp(name, pos, colour="#ffd9a0", intensity=2.2, rng=11.0, post=True):
    """A lamp post with its light (or a bare hanging lamp without the post)."""
    x, y, z = pos
    children = [ix.node("Light", [0, 4.2 if post else 0, 0],
                        [{"type": "Light", "lightType": "Point", "color": colour, "intensity": intensity, "range": rng}])]
    comps = []
    if post:
        comps = [{"type": "MeshRenderer", "mesh": "models/lamp_post.json", "color": "#ffffff"},
                 {"type": "BoxCollider", "size": [0.3, 4.4, 0.3], "center": [0, 2.2, 0]}]
    else:
        children.append(deco("Bulb", [0, 0.2, 0], [0.3, 0.3, 0.3], "#fff0c0", "Glass", mesh="sphere"))
    o = {"name": name, "position": [x, y, z], "layer": OBSTACLE if post else "Default", "children": children}
    if comps:
        o["components"] = comps
    return o


def crate(name, pos, size=1.2, rotation=None):
    return {"name": name, "position": list(pos), "scale": [size, size, size], "layer": OBSTACLE,
            **({"rotation": list(rotation)} if rotation else {}),
            "components": [{"type": "MeshRenderer", "mesh": "models/crate.json", "color": "#ffffff"},
                           {"type": "BoxCollider"}]}


def barrel(name, pos):
    return {"name": name, "position": list(pos), "layer": OBSTACLE,
            "components": [{"type": "MeshRenderer", "mesh": "models/barrel.json", "color": "#ffffff"},
                           {"type": "BoxCollider", "size": [0.7, 1.0, 0.7], "center": [0, 0.5, 0]}]}


def path(name, origin, points):
    """A waypoint path (WayPointContainer) whose children are the points, relative to origin."""
    return ix.node(name, list(origin), [{"type": "WayPointContainer"}],
                   children=[ix.node(f"P{i}", list(p)) for i, p in enumerate(points)])


def zombie(name, pos, flag, path_ref=None, yaw=180, node=None):
    c = {"type": "ZombieManager", "PlayerPrefValue": flag}
    if path_ref:
        c["Path"] = path_ref
    if node is not None:
        c["CurrentNode"] = node
    return {"template": "zombie", "name": name, "position": list(pos), "rotation": [0, yaw, 0], "components": [c]}


def agent(kind, name, pos, flag, path_ref=None, yaw=180):
    c = {"type": "AIAgent", "PlayerPrefValue": flag}
    if path_ref:
        c["Path"] = path_ref
    return {"template": kind, "name": name, "position": list(pos), "rotation": [0, yaw, 0], "components": [c]}


def level_trigger(name, pos, size, cinematic):
    return ix.node(name, list(pos), [{"type": "BoxCollider", "isTrigger": True, "size": list(size)},
                                     {"type": "LevelTriggerHandler", "HasCinematics": cinematic}],
                   tag="LT", layer="Trigger", active=False)


def cinematic(name, keys, skippable=True, fov=50, extra_children=()):
    """An opening cinematic: a camera flying through the keys [(time, position, rotation), ...]."""
    duration = keys[-1][0]
    return {"name": name, "active": False,
            "components": [{"type": "TimelinePlayer", "duration": duration, "playOnEnable": True,
                            "transformTracks": [{"path": "CineCam", "keys": [
                                {"time": t, "position": list(p), "rotation": list(r)} for t, p, r in keys]}]},
                           {"type": "CinematicsHandler", "CannotSkipped": not skippable}],
            "children": [{"name": "CineCam", "position": list(keys[0][1]), "rotation": list(keys[0][2]),
                          "components": [{"type": "Camera", "depth": 5, "fieldOfView": fov}]}] + list(extra_children)}


def find(objects, name):
    for o in objects["children"]:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def place(objects, name, pos, rotation=None):
    o = find(objects, name)
    o["position"] = list(pos)
    if rotation is not None:
        o["rotation"] = list(rotation)
    return o


def pickup(name, template_like, pos, handler, tag):
    """A further pickup shaped like one of the generated ones (colour and size), with its own handler."""
    o = dict(template_like)
    o = {k: v for k, v in template_like.items() if k not in ("children",)}
    o["name"] = name
    o["position"] = list(pos)
    o["tag"] = tag
    o["components"] = [template_like["components"][0], {"type": "BoxCollider"}, handler]
    return o


def ramp(name, x, width, z0, y0, z1, y1, colour="#5a5650", material="Concrete", thickness=0.3):
    """A walkable slope along z from (z0, y0) to (z1, y1), its top surface on those heights."""
    import math
    run, rise = z1 - z0, y1 - y0
    length = math.hypot(run, rise)
    angle = math.degrees(math.atan2(rise, run))
    # Rotating about x by a negative angle lifts the +z end (left-handed, y up).
    centre_y = (y0 + y1) / 2 - thickness / 2 * math.cos(math.radians(angle))
    return solid(name, [x, centre_y, (z0 + z1) / 2], [width, thickness, length], colour, material, layer=GROUND,
                 rotation=[-angle, 0, 0])


def windows(name, x, zs, ys, lit=(), facing=1):
    """A facade's windows: dark panes, some lit, on the wall at x (facing +x or -x)."""
    panes = []
    for i, z in enumerate(zs):
        for j, y in enumerate(ys):
            on = (i, j) in lit
            panes.append(deco(f"W{i}_{j}", [x, y, z], [0.08, 1.4, 1.0], "#ffd98a" if on else "#1b2330",
                              "Glass"))
    return {"name": name, "children": panes}


def model(name, mesh, pos, collider_size, rotation=None, layer=OBSTACLE):
    """A prop model (content/models, origin bottom centre) with a box collider standing on its origin."""
    o = {"name": name, "position": list(pos), "layer": layer,
         "components": [{"type": "MeshRenderer", "mesh": f"models/{mesh}.json", "color": "#ffffff"},
                        {"type": "BoxCollider", "size": list(collider_size),
                         "center": [0, collider_size[1] / 2, 0]}]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def side_wall(name, x, z0, z1, doors, height, thickness=1.0, colour="#5a5650", material="Concrete", door_h=3.2):
    """A wall along z at x, from z0 to z1, with doorways [(centre z, width), ...] cut through it."""
    parts, edge = [], z0
    for i, (cz, w) in enumerate(sorted(doors)):
        a, b = cz - w / 2, cz + w / 2
        if a > edge:
            parts.append(wall(f"Seg{i}", [0, height / 2, (edge + a) / 2], [thickness, height, a - edge], colour, material))
        parts.append(wall(f"Lintel{i}", [0, door_h + (height - door_h) / 2, cz], [thickness, height - door_h, w], colour,
                          material))
        edge = b
    if z1 > edge:
        parts.append(wall(f"Seg{len(doors)}", [0, height / 2, (edge + z1) / 2], [thickness, height, z1 - edge], colour,
                          material))
    return ix.node(name, [x, 0, 0], children=parts)


def annex(name, x_open, x_far, z0, z1, height=3.6, colour="#5a5650", material="Concrete", floor_colour="#4a4a48",
          floor_material="Concrete", y=0.0):
    """A room beyond a side wall (its doorway in the wall at x_open): the floor, the far and end walls,
    the ceiling. Open on the x_open side, where the side wall stands."""
    t = 0.6
    sign = 1 if x_far > x_open else -1
    cx, w = (x_open + x_far) / 2, abs(x_far - x_open)
    cz, d = (z0 + z1) / 2, z1 - z0
    return ix.node(name, [0, y, 0], children=[
        floor("Floor", [cx, -0.5, cz], [w, 1, d], floor_colour, floor_material),
        wall("Far", [x_far + sign * t / 2, height / 2, cz], [t, height, d + 2 * t], colour, material),
        wall("EndNear", [cx, height / 2, z0 - t / 2], [w, height, t], colour, material),
        wall("EndFar", [cx, height / 2, z1 + t / 2], [w, height, t], colour, material),
        wall("Ceiling", [cx, height + 0.15, cz], [w + 2 * t, 0.3, d + 2 * t], colour, material),
    ])


def hut(name, x0, x1, z0, z1, y, door_z, door_w=1.8, height=2.8, colour="#5a5650", material="Concrete",
        roof_colour="#3a3a3a"):
    """A small shed standing on a floor at height y, its doorway in the x0 side (centred on door_z)."""
    t = 0.3
    cx, w = (x0 + x1) / 2, x1 - x0
    cz, d = (z0 + z1) / 2, z1 - z0
    front = side_wall("Front", x0, z0, z1, [(door_z, door_w)], height, thickness=t, colour=colour,
                      material=material, door_h=min(2.4, height - 0.2))
    return ix.node(name, [0, y, 0], children=[
        front,
        wall("Back", [x1, height / 2, cz], [t, height, d], colour, material),
        wall("SideNear", [cx, height / 2, z0], [w, height, t], colour, material),
        wall("SideFar", [cx, height / 2, z1], [w, height, t], colour, material),
        wall("Roof", [cx, height + 0.1, cz], [w + 0.4, 0.2, d + 0.4], roof_colour, "Metal"),
    ])
