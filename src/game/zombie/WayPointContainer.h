#pragma once
// A path object: its active descendants, in hierarchy order, are the waypoints of the zombies and
// armed agents that walk it. The list is taken once, when the component is created.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class WayPointContainer : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Nodes;  // waypoint objects, parents before children

    static void Describe(engine::Describer<WayPointContainer>& d);
    void OnCreate() override;
};

}  // namespace game
