#include "game/armed/ArmedTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/armed/AIAgent.h"
#include "game/armed/AIHealth.h"
#include "game/armed/AILocumotion.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/EnemyAttack.h"
#include "game/armed/HitBox.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"

namespace game {

void RegisterArmedTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<AIHealth>("AIHealth");
    r.Register<AiRagDoll>("AiRagDoll");
    r.Register<HitBox>("HitBox");
    r.Register<EnemyAttack>("EnemyAttack");
    r.Register<AIAgent>("AIAgent");
    r.Register<AILocumotion>("AILocumotion");
    r.Register<WeaponIK>("WeaponIK");
    r.Register<RayCastShooting>("RayCastShooting");
}

}  // namespace game
