/*
 * Enters the armed subsystem's components in the engine's type registry, and the stab behaviour in
 * the separate registry for animation state behaviours.
 */
#include "game/armed/ArmedTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/armed/AIAgent.h"
#include "game/armed/AIHealth.h"
#include "game/armed/AILocumotion.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/Attacking.h"
#include "game/armed/AttackingAnimal.h"
#include "game/armed/Axe.h"
#include "game/armed/EnemyAttack.h"
#include "game/armed/EnemyDirection.h"
#include "game/armed/EnemyManager.h"
#include "game/armed/GameTimer.h"
#include "game/armed/HitBox.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"
#include "game/armed/Shell.h"
#include "engine/animation/StateBehaviourRegistry.h"

namespace game {

void RegisterArmedTypes() {
    auto& r = engine::TypeRegistry::Instance();
    // Each string is the key its type is registered under and here equals the class name. Renaming
    // a class in code leaves the key as it was, while changing the string changes the name the
    // type is known by.
    r.Register<AIHealth>("AIHealth");
    r.Register<AiRagDoll>("AiRagDoll");
    r.Register<HitBox>("HitBox");
    r.Register<EnemyAttack>("EnemyAttack");
    r.Register<AIAgent>("AIAgent");
    r.Register<AILocumotion>("AILocumotion");
    r.Register<WeaponIK>("WeaponIK");
    r.Register<RayCastShooting>("RayCastShooting");
    r.Register<AttackingAnimal>("AttackingAnimal");
    r.Register<Axe>("Axe");
    r.Register<EnemyManager>("EnemyManager");
    r.Register<EnemyDirection>("EnemyDirection");
    r.Register<GameTimer>("GameTimer");
    r.Register<Shell>("Shell");
    // Looked up first, so that a repeated call does not register the behaviour a second time.
    if (!engine::StateBehaviourRegistry::Instance().Find("Attacking"))
        engine::StateBehaviourRegistry::Register<Attacking>("Attacking");
}

}  // namespace game
