#pragma once
// Script steps that drive the player (docs/SCRIPTS.md):
//   {"look_at": T}                        turns the player's body and camera to face the target's position
//   {"look_at": {"direction": [x,y,z]}}   ... or to look along a world direction
//   {"walk": {"to": [x,y,z], "for": S}}   walks toward a point until within 0.3 units (horizontally) or S seconds
//   {"walk": {"axis": "Vertical", "value": 1, "for": S}}   holds a movement axis for S seconds and waits
//   {"jump": true}                        presses "Jump" for one frame
//   {"crouch": true | false | null}       crouches, stands up, or toggles
//   {"interact": true}                    presses the interact button (fails while it is hidden)
// The player is the first live FirstPersonController / PlayerManager of the world. Seconds are
// unscaled time, like the "axis" step.
namespace engine {
class ScriptRunner;
}

namespace game {
void RegisterPlayerScriptSteps(engine::ScriptRunner& runner);
}
