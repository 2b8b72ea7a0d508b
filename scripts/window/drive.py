#!/usr/bin/env python3
"""Plays the game in a real window with real input only: xdotool keys, mouse moves and clicks.

The game runs with --trace-player and prints a "player:" line a few times a second; the driver
reads the latest one to steer closed-loop (turn until facing a point, walk until there), as a
person steers by sight. Screens without a player (menus, panels) are read from screenshots.

    drive.py start DATA_DIR [extra game args]   open the game on $NN_DISPLAY (default :31)
    drive.py stop                               end the game this driver started
    drive.py pose                               the latest player line
    drive.py shot NAME                          screenshot to $NN_SHOTS/NAME.png
    drive.py click X Y                          move the pointer to window point X,Y and click left
    drive.py key NAME [SECONDS]                 press (or hold) a key, xdotool key names
    drive.py look DYAW DPITCH                   turn by degrees with relative mouse moves
    drive.py face YAW PITCH                     turn until facing YAW / PITCH (closed loop)
    drive.py aim X Y Z                          face a world point from the eye
    drive.py walk X Z [run]                     walk (or run) to a point on the ground (closed loop)
    drive.py fire [N]                           left clicks, 0.35 s apart
    drive.py point X Y                          turn so the crosshair sits on window pixel X,Y
"""
import math
import os
import re
import subprocess
import sys
import time

DISPLAY = os.environ.get("NN_DISPLAY", ":31")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GAME = os.environ.get("NN_GAME", os.path.join(ROOT, "build/release/apps/ninenights/ninenights"))
RUN = os.environ.get("NN_RUN", "/tmp/nn_window_run")
SHOTS = os.environ.get("NN_SHOTS", os.path.join(RUN, "shots"))
# Degrees of turn per pixel of mouse motion at the record's sensitivity 1 (the look binding's
# 0.1 axis units per pixel times the look's degrees per unit, scaled by the sensitivity).
DEG_PER_PIXEL = float(os.environ.get("NN_DEG_PER_PIXEL", "0.1"))
FOV = float(os.environ.get("NN_FOV", "60"))  # the camera's vertical field of view, degrees
WIDTH, HEIGHT = 1280, 720
EYE = 0.7  # metres from the reported body position up to the camera

LINE = re.compile(r"player: frame=(\d+) scene=(\S+) pos=(\S+),(\S+),(\S+) yaw=(\S+) pitch=(\S+) health=(\S+) "
                  r"interact=(\S+) captured=(\d) timescale=(\S+)")


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], env={**os.environ, "DISPLAY": DISPLAY}, check=False)


def lines():
    try:
        with open(os.path.join(RUN, "stdout"), "rb") as f:
            f.seek(0, 2)
            f.seek(max(0, f.tell() - 6000))
            return f.read().decode("utf8", "replace").splitlines()
    except OSError:
        return []


def pose(after=None, timeout=4.0):
    """The latest player line as a dict, or None. With `after` (a frame number), waits for a line
    of a later frame, so what was sent before has been seen."""
    end = time.time() + timeout
    while True:
        for line in reversed(lines()):
            m = LINE.search(line)
            if not m:
                continue
            g = m.groups()
            if after is not None and int(g[0]) <= after:
                break
            return {"frame": int(g[0]), "scene": g[1], "pos": tuple(map(float, g[2:5])), "yaw": float(g[5]),
                    "pitch": float(g[6]), "health": float(g[7]), "interact": g[8], "captured": g[9] == "1",
                    "timescale": float(g[10])}
        if time.time() > end:
            return None
        time.sleep(0.03)


def settled():
    """A pose from a frame that began after now (two frames on, so every event sent is in)."""
    p = pose()
    return pose(after=p["frame"] + 1) if p else None


def wrap(a):
    return (a + 180.0) % 360.0 - 180.0


def move_mouse(dx, dy):
    # In steps a hand makes between two frames; each arrives as its own motion event.
    steps = max(1, int(max(abs(dx), abs(dy)) // 40) + 1)
    sx, sy = dx / steps, dy / steps
    done_x = done_y = 0
    for i in range(1, steps + 1):
        nx, ny = round(sx * i) - done_x, round(sy * i) - done_y
        done_x += nx
        done_y += ny
        if nx or ny:
            xdo("mousemove_relative", "--", nx, ny)
        time.sleep(0.012)


def look(dyaw, dpitch):
    move_mouse(dyaw / DEG_PER_PIXEL, dpitch / DEG_PER_PIXEL)


def face(yaw, pitch, tolerance=1.0, tries=8):
    for _ in range(tries):
        p = settled()
        if not p:
            return None
        dy, dp = wrap(yaw - p["yaw"]), pitch - p["pitch"]
        if abs(dy) <= tolerance and abs(dp) <= tolerance:
            return p
        look(dy, dp)
        time.sleep(0.15)
    return pose()


def aim(x, y, z):
    p = pose()
    px, py, pz = p["pos"]
    dx, dy, dz = x - px, y - (py + EYE), z - pz
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return face(yaw, pitch)


def point(x, y):
    """Turns so that what the screenshot shows at pixel x, y comes under the crosshair."""
    f = (HEIGHT / 2) / math.tan(math.radians(FOV / 2))
    dyaw = math.degrees(math.atan((x - WIDTH / 2) / f))
    dpitch = math.degrees(math.atan((y - HEIGHT / 2) / f))
    p = pose()
    return face(wrap(p["yaw"] + dyaw), p["pitch"] + dpitch, tolerance=0.3)


def walk(x, z, run=False, arrive=0.35, timeout=25.0):
    end = time.time() + timeout
    held = False
    try:
        while time.time() < end:
            p = settled()
            if not p:
                break
            px, _, pz = p["pos"]
            dist = math.hypot(x - px, z - pz)
            if dist < arrive:
                break
            want = math.degrees(math.atan2(x - px, z - pz))
            err = wrap(want - p["yaw"])
            if abs(err) > 4:
                look(err, -p["pitch"] * 0.5)
            if not held:
                if run:
                    xdo("keydown", "shift")
                xdo("keydown", "w")
                held = True
            # Near the point, short steps so as not to walk past it.
            if dist < 1.2:
                xdo("keyup", "w")
                held = False
                time.sleep(0.05)
    finally:
        xdo("keyup", "w")
        if run:
            xdo("keyup", "shift")
    return pose()


def main(argv):
    cmd, args = argv[0], argv[1:]
    if cmd == "start":
        os.makedirs(RUN, exist_ok=True)
        os.makedirs(SHOTS, exist_ok=True)
        out = open(os.path.join(RUN, "stdout"), "wb")
        proc = subprocess.Popen([GAME, "--data-dir", args[0], "--trace-player", "0.05", "--log", *args[1:]],
                                stdout=out, stderr=subprocess.STDOUT, env={**os.environ, "DISPLAY": DISPLAY},
                                start_new_session=True)
        open(os.path.join(RUN, "pid"), "w").write(str(proc.pid))
        print("started", proc.pid)
    elif cmd == "stop":
        pid = int(open(os.path.join(RUN, "pid")).read())
        os.kill(pid, 15)
        print("stopped", pid)
    elif cmd == "pose":
        print(pose())
    elif cmd == "shot":
        path = os.path.join(SHOTS, args[0] + ".png")
        subprocess.run(["import", "-display", DISPLAY, "-window", "root", path], check=False)
        print(path)
    elif cmd == "click":
        xdo("mousemove", args[0], args[1])
        time.sleep(0.1)
        xdo("mousedown", 1)
        time.sleep(0.08)
        xdo("mouseup", 1)
    elif cmd == "key":
        if len(args) > 1:
            xdo("keydown", args[0])
            time.sleep(float(args[1]))
            xdo("keyup", args[0])
        else:
            xdo("key", args[0])
    elif cmd == "look":
        look(float(args[0]), float(args[1]))
        print(settled())
    elif cmd == "face":
        print(face(float(args[0]), float(args[1])))
    elif cmd == "aim":
        print(aim(*map(float, args[:3])))
    elif cmd == "walk":
        print(walk(float(args[0]), float(args[1]), run=len(args) > 2))
    elif cmd == "point":
        print(point(float(args[0]), float(args[1])))
    elif cmd == "fire":
        for _ in range(int(args[0]) if args else 1):
            xdo("mousedown", 1)
            time.sleep(float(os.environ.get("NN_FIRE_HOLD", "0.06")))
            xdo("mouseup", 1)
            time.sleep(float(os.environ.get("NN_FIRE_GAP", "0.6")))
        print(pose())
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["help"]))
