#pragma once
// One line of the live player's state for tools that steer a window run from outside (a driver
// that sends real keys and mouse moves reads it as a person reads the screen): position, facing,
// health, what the interaction ray is on, and whether the pointer is captured for mouse look.
#include <optional>
#include <string>

namespace game {

class PlayerTrace {
public:
    // "player: frame=N scene=S pos=X,Y,Z yaw=Y pitch=P health=H interact=TAG|- captured=0|1 timescale=T",
    // or nothing while no player is live (menus, loading). Yaw is degrees about the up axis
    // (0 faces +z, 90 faces +x); pitch is degrees, negative looks up.
    static std::optional<std::string> Line();
};

}  // namespace game
