#pragma once
// The controller of an armed enemy (a soldier with a rifle, a brute with a blade, the armed zombie
// whose spawned copies are named "worldwar zombie(Clone)"). It owns a small state machine (idle,
// waypoint patrol, chase, shooting, melee, death) run every frame; perception is a sphere on the
// target layers, a view cone and an obstacle ray. A ranged agent closes in and fires simulated
// bullets (RayCastShooting) while WeaponIK leans its upper body onto the target; a melee agent runs
// up, walks the last metres and strikes with one of three attacks whose weapon volume the animation
// events switch. A killed agent is remembered through its progress flag.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"
#include "game/armed/AIAgentConfig.h"
#include "game/armed/AIStateMachine.h"
#include "game/zombie/WayPointContainer.h"

namespace game {

class AiRagDoll;
class RayCastShooting;
class WeaponIK;

class AIAgent : public engine::Component {
public:
    enum class EnemyType { Melee = 0, Ranged = 1 };
    enum class currentAttack { Attack_1 = 0, Attack_2 = 1, Attack_3 = 2 };
    static constexpr int kAttackCount = 3;  // values of currentAttack: the range of the attack draw

    std::string PlayerPrefValue;               // progress-flag key; "" = never remembered
    std::unique_ptr<AIStateMachine> stateMac;  // built on the first frame
    engine::Ref<engine::NavAgent> Agent;
    engine::Ref<engine::AnimationController> anim;
    engine::Ref<engine::SceneObject> Player;  // the current target
    engine::Ref<AiRagDoll> RD;
    std::shared_ptr<AIAgentConfig> AIConfig;  // content asset
    engine::Ref<RayCastShooting> WeaponShooting;
    engine::Ref<WeaponIK> WeaponAimming;
    engine::Ref<engine::SceneObject> MeleeWeapon;  // its box collider is the striking volume
    int RandAttack = 0;
    int AttackNo = 0;
    float AttackTime = 0.0f;      // seconds toward the next strike, kept between melee phases
    float NextAttackTime = 5.0f;  // seconds between strikes
    engine::Ref<WayPointContainer> Path;
    int CurrentNode = 0;
    std::vector<engine::Ref<engine::SceneObject>> Nodes;
    bool EnemyDetcted = false;       // engaged; the aim works only while set
    float ShootingInacuracy = 0.0f;  // world units, radius of the random aim error
    engine::Ref<engine::AudioSource> AIAudio;
    std::string ShootSound, Growl;  // clip names
    float lookRadius = 0.0f;        // world units
    float lookAngle = 0.0f;         // full view angle, degrees
    std::vector<engine::Ref<engine::SceneObject>> visibleTarget;
    float CurrentTime = 0.0f;  // seconds waited at the current waypoint
    bool StopAtWayPoint = false;
    float DamageAmount = 0.0f;  // one bullet's damage to the player
    bool isAlive = true;
    bool SawPlayer = false;
    bool isGrowlingg = false;
    bool Isreloading = false;
    bool isdead = false;
    float reloadTime = 0.0f;  // seconds
    EnemyType enemytype = EnemyType::Melee;
    // Read-only mirror of stateMac's current state, for scripts and the inspector.
    int CurrentstateID = 0;

    static void Describe(engine::Describer<AIAgent>& d);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void ChasePlayer();
    void ChangeState();
    void CheckVisibility();
    void FaceTowardWayPoint();
    void FaceTowardTarget();
    void GetRand();
    void ActiveMeleeWeaponTrigger();
    void DisActiveMeleeWeaponTrigger();
    void EndAttack_1();
    void EndAttack_2();
    void EndAttack_3();
    void SetPlayerPrefValue();
    // Death from AIHealth: the dead state gets the push, the machine switches, navigation stops.
    void Die(engine::Vec3 ForceDirection);

    // ---- helpers the states share -----------------------------------------------------------------
    // The shared tuning, or built-in defaults (one content-error line) when none is set.
    const AIAgentConfig& Config();
    AIStateID StateId() const;
    void ChangeState(AIStateID id);
    // The waypoint being walked to, or null (one content-error line when CurrentNode is out of range).
    engine::SceneObject* CurrentNodeObject();
    // Distance to Player; false when there is no target.
    bool TargetDistance(float& d) const;
    // Whether the target is dead: its PlayerManager.IsDead or PlayerTwoManager.isDead. A target with
    // neither is treated as alive (one content-error line).
    bool TargetIsDead();
    void SetAttackBools(bool a1, bool a2, bool a3);
    void SetSpeed(float s);
    void SetDestination(const engine::Vec3& p);

private:
    void FaceToward(const engine::Vec3& p);
    bool warnedConfig_ = false, warnedNode_ = false, warnedTarget_ = false;
    std::vector<engine::Collider*> overlap_;  // reused by CheckVisibility
};

}  // namespace game

NN_ENUM_NAMES(game::AIAgent::EnemyType, "Melee", "Ranged");
