#pragma once
// The controller on every zombie: tuning, references to the sibling components it drives, its
// waypoints, what it knows of its target, the flags its states share, and the current state. Once
// per physics step the current state acts and names the next one (HandleStateMachine); every frame
// the target's direction, distance and bearing are refreshed. A zombie killed once is remembered
// through its progress flag and removes itself when a later run loads it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/zombie/RagdollBody.h"
#include "game/zombie/State.h"
#include "game/zombie/WayPointContainer.h"

namespace game {

class IdleState;
class WayPointRoamState;
class PursueTargetState;
class ZombieAnimatoinManager;
class ZombieEffectManager;

class ZombieManager : public engine::Component {
public:
    std::string PlayerPrefValue;  // progress-flag key; "" = never remembered
    engine::Ref<game::IdleState> IdleState;
    engine::Ref<WayPointRoamState> RoamingState;
    engine::Ref<PursueTargetState> ChaseState;
    engine::Ref<State> currentState;
    float lookRadius = 10.0f;  // world units
    float lookAngle = 0.0f;    // full width of the view cone, degrees (0 sees nothing)
    int targetMask = 0;        // layer mask searched for targets
    int obstacle = 0;          // layer mask that blocks the line of sight
    engine::Ref<engine::NavAgent> Zombieagent;
    engine::Ref<engine::AnimationController> anim;
    engine::Ref<ZombieAnimatoinManager> zombieanimationmanager;
    engine::Ref<RagdollBody> RD;
    engine::Ref<ZombieEffectManager> ZombieEffect;
    float WalkSpeed = 2.0f;              // metres per second while roaming
    float ChaseSpeed = 2.0f;             // metres per second while pursuing
    float MaximumAttackDistance = 3.5f;  // pursuit turns into an attack at or below this
    engine::Ref<WayPointContainer> Path;
    int CurrentNode = 0;
    std::vector<engine::Ref<engine::SceneObject>> Nodes;
    float TimeTiWaitOnCurrentNode = 5.0f;  // seconds at each reached waypoint
    // The hunted player's PlayerManager (reached by type name); never cleared once set.
    engine::Ref<engine::Component> currentTarget;
    engine::Vec3 TargetDirection{0.0f};
    float DistanceToTarget = 0.0f;
    float AnglefromCurrentTarget = 0.0f;  // degrees, target on the left positive
    bool IsPerformingAction = false;
    bool hasPerformedAttack = false;
    bool isAlive = true;
    bool isAttacking = false;
    bool isIdle = false;
    bool isAngry = false;
    bool isattacking = false;  // request to start the attack loop (not isAttacking)
    float AttackCoolDownTime = 0.0f;  // seconds, counts down every frame
    engine::Ref<engine::Collider> WeaponCollider;
    engine::Ref<engine::AudioSource> zombieAudio;
    std::string attack, normal, hit, Angry;  // clip names

    static void Describe(engine::Describer<ZombieManager>& d);

    void CheckVisibility(ZombieManager& ZM);
    void HandleStateMachine();
    void SetPlayerPrefValue();
    void ResetAttack() {}
    // The waypoint being walked to, or null (one content-error line when CurrentNode is out of range).
    engine::SceneObject* CurrentNodeObject();
    // The target's object, or null.
    engine::SceneObject* TargetObject() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    std::vector<engine::Collider*> overlap_;  // reused by CheckVisibility
    bool reportedNode_ = false;              // the out-of-range waypoint was reported
};

}  // namespace game
