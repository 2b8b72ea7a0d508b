#pragma once
// A binding target for buttons that only show or hide something: Activate, Deactivate and Toggle
// switch the Target object (this object when Target is empty), so content can open a page or close
// a hint without a handler of its own.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class ActivationTarget : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Target;

    static void Describe(engine::Describer<ActivationTarget>& d);

    void Activate();
    void Deactivate();
    void Toggle();
    void SetActive(bool on);

private:
    engine::SceneObject& Which();
};

}  // namespace game
