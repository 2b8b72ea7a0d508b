#pragma once
// Keeps its own object (a cinematic camera, usually) turned towards LookAtTarget every frame.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class CAmLookAt : public engine::Component {
public:
    engine::Ref<engine::SceneObject> LookAtTarget;

    static void Describe(engine::Describer<CAmLookAt>& d);
    void OnFrame() override;
};

}  // namespace game
