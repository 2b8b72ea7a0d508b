/*
 * Sets up a runtime with the subsystems zombies need and offers factories for a target, a wall and
 * a complete zombie. Each factory builds its object in full, then attaches it to the world, which
 * takes ownership, and the caller keeps a plain pointer. The layer constants tie the pieces
 * together: the masks given to a zombie match the layers given to players and walls. A test has to
 * register its own player component before perception can find it by name.
 */
#pragma once
// A zombie built in code on a headless runtime with physics, navigation and animation, for the
// zombie and armed tests. The player side is whatever component is registered as "PlayerManager".
#include <memory>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/state/GameTestRuntime.h"
#include "game/zombie/AttackBackState.h"
#include "game/zombie/AttackState.h"
#include "game/zombie/DeadState.h"
#include "game/zombie/IdleState.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/WaitState.h"
#include "game/zombie/WayPointRoamState.h"
#include "game/zombie/ZombieAnimatoinManager.h"
#include "game/zombie/ZombieEffectManager.h"
#include "game/zombie/ZombieManager.h"
#include "game/zombie/ZombieTypes.h"

namespace gametest {

// Layer indices, not masks. MakeZombie shifts them into bits: 1 << 1 is 2 and 1 << 4 is 16.
constexpr int kPlayerLayer = 1;
constexpr int kObstacleLayer = 4;

class ZombieRuntime : public GameTestRuntime {
public:
    // The base class has already created runtime at this point. Types are registered before any
    // test can build an object from them.
    ZombieRuntime() {
        engine::RegisterPhysicsTypes();
        engine::RegisterNavTypes();
        engine::RegisterAnimationTypes();
        game::RegisterZombieTypes();
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        nav = runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    engine::World& W() { return runtime->GetWorld(); }

    // A player-like target: capsule on the player layer with the component `pmType` creates.
    template <class PM>
    engine::SceneObject* MakePlayer(const engine::Vec3& at) {
        auto p = std::make_unique<engine::SceneObject>("Player");
        p->SetTag("Player");
        p->SetLayer(kPlayerLayer);
        p->Transform().SetPosition(at);
        // Sight checks look for colliders on the target layer, so without this the player would go
        // unnoticed.
        p->AddComponent<engine::CapsuleCollider>();
        p->AddComponent<PM>();
        return W().Attach(std::move(p));
    }

    engine::SceneObject* MakeWall(const engine::Vec3& at, const engine::Vec3& size) {
        auto w = std::make_unique<engine::SceneObject>("Wall");
        w->SetLayer(kObstacleLayer);
        w->Transform().SetPosition(at);
        w->AddComponent<engine::BoxCollider>()->SetSize(size);
        return W().Attach(std::move(w));
    }

    // Tests fill this with designated initialisers, which must follow the order of declaration, so
    // moving a field can break callers. The default look angle of 0 sees nothing: a test that
    // needs sight has to ask for it.
    struct ZombieDef {
        engine::Vec3 position{0.0f};
        float lookAngle = 0.0f;
        float lookRadius = 10.0f;
        std::string flag = {};
        bool agent = false;
        bool animation = false;
    };
    // States on the zombie's own object; attached as one tree so every OnCreate sees its siblings.
    game::ZombieManager* MakeZombie(const ZombieDef& def) {
        auto z = std::make_unique<engine::SceneObject>("Zombie");
        z->Transform().SetPosition(def.position);
        z->AddComponent<engine::AudioSource>();
        if (def.agent) z->AddComponent<engine::NavAgent>();
        if (def.animation) {
            auto* a = z->AddComponent<engine::AnimationController>();
            // Set before the attach, like every other setting here, so that the component is
            // created with it in place.
            a->controller = "zombie";
        }
        z->AddComponent<game::IdleState>();
        z->AddComponent<game::WayPointRoamState>();
        z->AddComponent<game::WaitState>();
        z->AddComponent<game::PursueTargetState>();
        z->AddComponent<game::AttackState>();
        z->AddComponent<game::AttackBackState>();
        z->AddComponent<game::DeadState>();
        z->AddComponent<game::ZombieEffectManager>();
        z->AddComponent<game::ZombieAnimatoinManager>();
        // The fields below must be filled before Attach, because the check of the progress flag
        // already runs there and may deactivate the zombie.
        auto* zm = z->AddComponent<game::ZombieManager>();
        zm->lookAngle = def.lookAngle;
        zm->lookRadius = def.lookRadius;
        zm->PlayerPrefValue = def.flag;
        zm->targetMask = 1 << kPlayerLayer;
        zm->obstacle = 1 << kObstacleLayer;
        W().Attach(std::move(z));
        // Still valid after the move, since only ownership of the object changed hands. It dangles
        // once the world destroys the zombie.
        return zm;
    }

    // Not owned: the runtime holds the subsystem, and this is a shortcut for tests that need
    // navigation.
    engine::NavSystem* nav = nullptr;
};

}  // namespace gametest
