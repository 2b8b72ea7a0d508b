"""Step builders for the episodes' playthrough scripts (content/scripts/playthrough/episode<N>*.json).

Only what a player does: walking (sprinting with LeftShift), looking, shooting, interacting and
clicking the panels that open; waits and checks. Imported by ep<N>.py; not run on its own.
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
OUT = ROOT / "content" / "scripts" / "playthrough"
GUN = "Player/Recoil/PlayerCam/Pistol"


class Steps:
    def __init__(self, episode):
        self.e = episode
        self.base = f"Episodes/Episode{episode}/"
        self.steps = []
        self.fired = 0

    def add(self, *steps):
        self.steps.extend(steps)
        return self

    def mark(self, label):
        return self.add({"mark": label})

    def walk(self, *points, run=True, limit=12):
        """Walks through the points in turn (sprinting unless run is false)."""
        for p in points:
            if run:
                self.add({"key": {"name": "LeftShift", "for": 0.05}})
            self.add({"walk": {"to": [p[0], 1, p[1]], "for": limit}})
        return self

    def through(self, direction, seconds=1.2):
        """Looks along a direction and holds forward: into a trigger that takes the player away."""
        return self.add({"look_at": {"direction": list(direction)}},
                        {"walk": {"axis": "Vertical", "value": 1, "for": seconds}})

    def face(self, target):
        return self.add({"look_at": self.base + target})

    def look(self, direction):
        return self.add({"look_at": {"direction": list(direction)}})

    def shoot(self, enemy, shots, part="Hips/Spine/Chest/Neck/Head", gun=GUN, gap=15):
        """Shots at an enemy's body part, looking at it before each (it may move between shots)."""
        for _ in range(shots):
            if self.fired >= 11:
                self.reload()
            self.fired += 1
            self.add({"look_at": self.base + enemy + "/" + part}, {"fire": gun}, {"frames": gap})
        return self

    def reload(self):
        """R, as a player reloads between fights (the clip refills from the reserve)."""
        self.fired = 0
        return self.add({"press": "R"}, {"wait": 1.6})

    def heal(self):
        """H: the syringe from a medic box brings health back to full."""
        return self.add({"press": "H"}, {"wait": 2.8})

    def kill(self, enemy, shots=4, gun=GUN, timeout=6, part="Hips/Spine/Chest/Neck/Head"):
        """Shoots until the enemy is dead (its health's Killed flag), within a shot budget."""
        self.shoot(enemy, shots, part=part, gun=gun)
        return self.add({"until": {"expect_field": {"target": "AIHealth@" + self.base + enemy, "field": "Killed",
                                                    "equals": True}}, "timeout": timeout})

    def wave(self, placed, size=4, rounds=3):
        """Fights the wave whatever order its pool releases the zombies in: each time one more
        zombie stands in the level (the episode's placed ones stay, dead or alive), a few rounds of
        shots go at every wave zombie's head (a shot at one not out yet or down already is lost),
        then the wave's kill count must have caught up."""
        kills = {"target": "GamePlayHandler", "field": "EnemiesKilledInWave"}
        for j in range(1, size + 1):
            self.add({"until": {"expect_count": {"template": "zombie", "equals": placed + j}}, "timeout": 30})
            for _ in range(rounds):
                for k in range(size):
                    self.shoot(f"WaveTrigger/Zombie{k}", 1)
            # A later zombie may fall in the same rounds.
            self.add({"until": {"expect_field": dict(kills, equals=j + 0.5, tolerance=0.5)}, "timeout": 4})
        return self.add({"until": {"expect_field": dict(kills, equals=size)}, "timeout": 20})

    def interact(self, target, close=None, wait_frames=2):
        self.add({"look_at": self.base + target}, {"frames": wait_frames}, {"interact": True})
        if close:
            self.add({"frames": 2}, {"click": close})
        return self

    def code(self, digits):
        """Turns the lock pad's three dials up to the code and confirms it."""
        for dial, d in enumerate(digits):
            for _ in range(int(d)):
                self.add({"click": f"Canvas/LockNumPadPanel/Box/Dial{dial}/Plus"})
        return self.add({"click": "Canvas/LockNumPadPanel/Box/Confirm"})

    def until_active(self, target, value=True, timeout=10):
        return self.add({"until": {"expect_active": {"target": target, "value": value}}, "timeout": timeout})

    def skip_cinematic(self, cinematic, timeout=10):
        """Waits for the level's opening cinematic and skips it with the panel's button."""
        self.until_active(self.base + "Cinematics/" + cinematic, True, timeout)
        return self.add({"frames": 2}, {"click": "Canvas/CinematicPanel/Skip"},
                        {"until": {"expect_active": {"target": "Player", "value": True}}, "timeout": 3})

    def write(self, name, header=None):
        doc = dict(header or {})
        doc["steps"] = self.steps
        OUT.mkdir(parents=True, exist_ok=True)
        text = json.dumps(doc, indent=1)
        (OUT / name).write_text(text + "\n")


def enter_from_menu(s, comment_scene="MainMenu"):
    """From the first scene to the gameplay scene the way a player goes: splash, menu, Play."""
    return s.add({"until": {"expect_scene": "MainMenu"}, "timeout": 15}, {"wait_real": 1},
                 {"click": "MenuCanvas/Buttons/Play"},
                 {"until": {"expect_scene": "GamePlay"}, "timeout": 15}, {"frames": 1})
