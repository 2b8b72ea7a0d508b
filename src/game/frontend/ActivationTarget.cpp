/*
 * Shows or hides one object for callers that bind to these actions by method name. Each action
 * asks Which() for the object at the moment of the call.
 */
#include "game/frontend/ActivationTarget.h"

namespace game {

void ActivationTarget::Describe(engine::Describer<ActivationTarget>& d) {
    d.Field("Target", &ActivationTarget::Target);
    d.Method("Activate", &ActivationTarget::Activate);
    d.Method("Deactivate", &ActivationTarget::Deactivate);
    d.Method("Toggle", &ActivationTarget::Toggle);
    d.Method("SetActive", &ActivationTarget::SetActive);
}

// Resolved on every call, so a null Target falls back to this component's own object.
engine::SceneObject& ActivationTarget::Which() {
    engine::SceneObject* t = Target.Get();
    return t ? *t : Object();
}

void ActivationTarget::Activate() { Which().SetActive(true); }
void ActivationTarget::Deactivate() { Which().SetActive(false); }
void ActivationTarget::Toggle() {
    engine::SceneObject& o = Which();
    o.SetActive(!o.ActiveSelf());
}
void ActivationTarget::SetActive(bool on) { Which().SetActive(on); }

}  // namespace game
