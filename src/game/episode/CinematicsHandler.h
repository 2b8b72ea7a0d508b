#pragma once
// On a level's opening-cinematic object: when CannotSkipped is set the skip panel is not shown.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class CinematicsHandler : public engine::Component {
public:
    bool CannotSkipped = false;
    static void Describe(engine::Describer<CinematicsHandler>& d);
};

}  // namespace game
