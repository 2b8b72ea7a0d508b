#pragma once
// A route marker: its child objects are the nodes of a car's route. LineColor is for drawing the
// route in tools only; nodes and CurrentNode are kept for content.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class AIPath : public engine::Component {
public:
    engine::Color LineColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<engine::Ref<engine::SceneObject>> nodes;
    int CurrentNode = 0;

    static void Describe(engine::Describer<AIPath>& d);
};

}  // namespace game
