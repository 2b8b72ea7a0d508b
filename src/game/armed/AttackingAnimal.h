#pragma once
// The big creatures: they walk their tagged patrol points, notice the player, stare for a moment,
// charge and attack when close. Their attacks are callbacks for animation and scene events (an area
// blow, rock hits, an atomic breath, seizing and eating the player); scene events can blind them and
// give them their sight back. A creature dies from its own health or from the player's knife, goes
// limp and is hidden 4 seconds later. Guns do not hurt it: its hit boxes find no AIHealth.
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"

namespace game {

class AiRagDoll;

class AttackingAnimal : public engine::Component {
public:
    enum class MotionState { idle = 0, Chase = 1, Waypoint = 2, Return = 3, wait = 4, Attack = 5, Killed = 6, Blind = 7, Saw = 8 };

    float DeadDistance = 3.0f;  // closer than this the creature attacks
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::AnimationController> anim;
    float WalkSpeed = 0.0f;
    float RunSpeed = 0.0f;
    engine::Ref<engine::SceneObject> Player;
    std::vector<engine::Ref<engine::SceneObject>> Waypoint;  // patrol points, by tag
    int currentWayPoint = 0;
    MotionState motion = MotionState::idle;
    float lookRadius = 15.0f;
    float OriginalRadius = 15.0f;
    float lookAngle = 120.0f;  // full view angle, degrees
    std::vector<engine::Ref<engine::SceneObject>> visibleTarget;
    int obstacle = 0;    // layer mask of sight blockers
    int targetMask = 0;  // layer mask of targets
    std::string WaypointName;  // the tag of this creature's patrol points; "" has none
    bool Isdead = false;
    float TimeToWait = 0.0f;
    float TotalTime = 3.0f;
    bool targetKilled = false;
    engine::Ref<engine::SceneObject> DeadCam;
    float MaxHealth = 100.0f;
    float currentHealth = 100.0f;
    engine::Ref<engine::AudioSource> enemySound;
    std::string DeadSound, Growl, IdleZombie, DetectedSound, FootStepOne, FootStepTwo, Blind;  // clip names
    engine::Ref<engine::SceneObject> AttackObj;  // its box collider is the strike volume
    float AttackRadius = 0.0f;
    engine::TemplateRef RockHitPrefab;
    engine::Ref<engine::SceneObject> AtomicbreathPrefab;
    engine::Ref<engine::SceneObject> EatPlayerPos;
    engine::Ref<AiRagDoll> RD;
    bool isGrowlingg = false;
    bool SawPlayer = false;
    bool blind = false;
    float SawTime = 0.0f;
    float CurrentSawTime = 0.0f;  // never reset

    static void Describe(engine::Describer<AttackingAnimal>& d);
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Health(float damageAmount);
    void Dead();
    void Visibility();
    void TakeVisibility();
    void GiveVisibility();
    void ActivateState();
    // Animation and scene events.
    void DamagePlayer();
    void RockEffect();
    void ActiveAtomicBreath();
    void Attack();
    void ResetAttack();
    void EatPlayer();
    void DeadCamAnim();
    void StartFade();
    void FootStepOneSound();
    void FootStepTwoSound();

    int Motion() const { return static_cast<int>(motion); }

private:
    void Gait(float speed, bool walk, bool run);
    void TurnToward(const engine::Vec3& target);
    void SetDestination(const engine::Vec3& target);
    void SetBools(bool walk, bool idle, bool run, bool attack);
    void WaitStep();
    void PlayOnce(const std::string& clip);
    float PlayerDistance() const;
    engine::Collider* StrikeVolume() const;
    engine::Routine HideLater();
    engine::Routine BreathFor();
    engine::Routine EatLater();
    engine::Routine Fade();

    bool deathHandled_ = false;  // Dead() ran
    bool started_ = false;       // first frame done
    std::vector<engine::Collider*> overlap_;
};

}  // namespace game
