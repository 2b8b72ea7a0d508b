/*
 * Links a trigger volume to the JumpScarEffect of another object's EffectHandler. PlayEffect is
 * reached either from the player's entry, which stores the key first, or from the first frame when
 * the key already holds 1.
 */
#include "game/interactables/JumpScarHandler.h"

#include "engine/physics/Collider.h"
#include "game/interactables/EffectHandler.h"
#include "game/interactables/ProgressFlags.h"

namespace game {

void JumpScarHandler::Describe(engine::Describer<JumpScarHandler>& d) {
    d.Field("fallobject", &JumpScarHandler::fallobject);
    d.Field("JumpscarValue", &JumpScarHandler::JumpscarValue);
    d.Field("PlayerTrigger", &JumpScarHandler::PlayerTrigger);
    d.Field("JumpScarNumber", &JumpScarHandler::JumpScarNumber);
    d.Method("PlayEffect", &JumpScarHandler::PlayEffect);
}

void JumpScarHandler::OnFirstFrame() {
    if (ProgressFlags::Holds(JumpscarValue)) PlayEffect();
}

void JumpScarHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player") || PlayerTrigger) return;
    // Set before the effect runs, so a second entry by a player collider cannot play it twice.
    PlayerTrigger = true;
    // Remembered, so the scene loads with the scare already played (it fires on its first frame).
    ProgressFlags::Store(JumpscarValue);
    PlayEffect();
}

void JumpScarHandler::PlayEffect() {
    engine::SceneObject* target = fallobject.Get();
    if (EffectHandler* e = target ? target->GetComponent<EffectHandler>() : nullptr)
        e->JumpScarEffect(JumpScarNumber);
    // Runs even when no EffectHandler was found.
    Object().SetActive(false);
}

}  // namespace game
