#include "game/armed/EnemyAttack.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/episode/PeerComponents.h"

namespace game {

void EnemyAttack::Describe(engine::Describer<EnemyAttack>& d) { d.Field("DamageAmount", &EnemyAttack::DamageAmount); }

void EnemyAttack::OnTriggerEnter(engine::Collider& other) {
    // Contacts arrive also while the component is disabled; a switched-off volume deals nothing.
    if (!IsActiveAndEnabled()) return;
    engine::SceneObject& o = other.Object();
    if (!o.CompareTag("Player")) return;
    engine::Log::Info("aaaaaaaaaaaaaaaaaaaaaaa");
    PeerComponents::Call(&o, "PlayerHealth", "UpdateHealth", engine::MethodArg(DamageAmount));
}

}  // namespace game
