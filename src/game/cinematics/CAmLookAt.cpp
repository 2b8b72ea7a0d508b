/*
 * Turns the owning object to face the target's current position each frame, and leaves its
 * rotation alone while no target resolves.
 */
#include "game/cinematics/CAmLookAt.h"

namespace game {

void CAmLookAt::Describe(engine::Describer<CAmLookAt>& d) {
    d.Field("LookAtTarget", &CAmLookAt::LookAtTarget);
}

void CAmLookAt::OnFrame() {
    engine::SceneObject* target = LookAtTarget.Get();
    if (!target) return;
    Transform().LookAt(target->Transform().Position());
}

}  // namespace game
