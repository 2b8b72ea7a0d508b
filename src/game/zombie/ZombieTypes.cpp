/*
 * Registers the zombie components, their states and one animation state behaviour under the names
 * by which the engine's registries know them. Each string equals the class name. A new zombie
 * component or state has to be added to this list to be known by name.
 */
#include "game/zombie/ZombieTypes.h"

#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "game/zombie/AttackBackState.h"
#include "game/zombie/AttackState.h"
#include "game/zombie/DeadState.h"
#include "game/zombie/IdleState.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/ResetAnimationBoolZombie.h"
#include "game/zombie/WaitState.h"
#include "game/zombie/WayPointContainer.h"
#include "game/zombie/WayPointRoamState.h"
#include "game/zombie/ZombieAnimatoinManager.h"
#include "game/zombie/ZombieEffectManager.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void RegisterZombieTypes() {
    auto& r = engine::TypeRegistry::Instance();
    // The base type comes first; WayPointRoamState, for one, inherits its field description from
    // it.
    r.Register<State>("State");
    r.Register<ZombieManager>("ZombieManager");
    r.Register<IdleState>("IdleState");
    r.Register<WayPointRoamState>("WayPointRoamState");
    r.Register<WaitState>("WaitState");
    r.Register<PursueTargetState>("PursueTargetState");
    r.Register<AttackState>("AttackState");
    r.Register<AttackBackState>("AttackBackState");
    r.Register<DeadState>("DeadState");
    r.Register<WayPointContainer>("WayPointContainer");
    r.Register<ZombieEffectManager>("ZombieEffectManager");
    r.Register<ZombieAnimatoinManager>("ZombieAnimatoinManager");
    // State behaviours live in a separate registry. Looking the name up first means a second call
    // to this function does not register the behaviour again.
    if (!engine::StateBehaviourRegistry::Instance().Find("ResetAnimationBoolZombie"))
        engine::StateBehaviourRegistry::Register<ResetAnimationBoolZombie>("ResetAnimationBoolZombie");
}

}  // namespace game
