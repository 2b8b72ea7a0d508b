#include "game/armed/ArmedTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/armed/AIHealth.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/EnemyAttack.h"
#include "game/armed/HitBox.h"

namespace game {

void RegisterArmedTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<AIHealth>("AIHealth");
    r.Register<AiRagDoll>("AiRagDoll");
    r.Register<HitBox>("HitBox");
    r.Register<EnemyAttack>("EnemyAttack");
}

}  // namespace game
