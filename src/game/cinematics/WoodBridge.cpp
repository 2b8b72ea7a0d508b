#include "game/cinematics/WoodBridge.h"

#include "game/state/GameManager.h"

namespace game {

void WoodBridge::Describe(engine::Describer<WoodBridge>& d) {
    d.Field("anim", &WoodBridge::anim);
    d.Method("BridgeCollepse", &WoodBridge::BridgeCollepse);
}

void WoodBridge::OnFirstFrame() {
    anim = Object().GetComponent<engine::AnimationController>();
    const GameManager* gm = GameManager::instance();
    if (gm && gm->LevelSelected > 2) Object().SetActive(false);
}

void WoodBridge::BridgeCollepse() {
    // A signal can come before the first frame (a timeline starting in the same frame as the
    // bridge): the controller is then taken here.
    if (!anim) anim = Object().GetComponent<engine::AnimationController>();
    if (engine::AnimationController* a = anim.Get()) a->SetEnabled(true);
}

}  // namespace game
