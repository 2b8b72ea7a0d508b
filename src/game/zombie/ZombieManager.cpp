/*
 * Runs a zombie's state machine and keeps the target data its states work with. OnCreate collects
 * the components and state objects, OnFirstFrame builds the route and picks the starting state,
 * and after that physics steps tick the state while frames refresh the measurements. The two meet
 * in currentTarget: a state calls CheckVisibility, which sets it, and from then on OnFrame has
 * something to measure. SetPlayerPrefValue writes the flag that OnCreate reads.
 */
#include "game/zombie/ZombieManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "game/episode/PeerComponents.h"
#include "game/zombie/IdleState.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/WayPointRoamState.h"
#include "game/zombie/ZombieAnimatoinManager.h"
#include "game/zombie/ZombieEffectManager.h"

namespace game {

void ZombieManager::Describe(engine::Describer<ZombieManager>& d) {
    d.Field("PlayerPrefValue", &ZombieManager::PlayerPrefValue);
    d.Field("IdleState", &ZombieManager::IdleState);
    d.Field("RoamingState", &ZombieManager::RoamingState);
    d.Field("ChaseState", &ZombieManager::ChaseState);
    d.Field("currentState", &ZombieManager::currentState);
    d.Field("lookRadius", &ZombieManager::lookRadius);
    d.Field("lookAngle", &ZombieManager::lookAngle);
    d.Field("targetMask", &ZombieManager::targetMask);
    d.Field("obstacle", &ZombieManager::obstacle);
    d.Field("Zombieagent", &ZombieManager::Zombieagent);
    d.Field("anim", &ZombieManager::anim);
    d.Field("zombieanimationmanager", &ZombieManager::zombieanimationmanager);
    d.Field("RD", &ZombieManager::RD);
    d.Field("ZombieEffect", &ZombieManager::ZombieEffect);
    d.Field("WalkSpeed", &ZombieManager::WalkSpeed);
    d.Field("ChaseSpeed", &ZombieManager::ChaseSpeed);
    d.Field("MaximumAttackDistance", &ZombieManager::MaximumAttackDistance);
    d.Field("Path", &ZombieManager::Path);
    d.Field("CurrentNode", &ZombieManager::CurrentNode);
    d.Field("Nodes", &ZombieManager::Nodes);
    d.Field("TimeTiWaitOnCurrentNode", &ZombieManager::TimeTiWaitOnCurrentNode);
    d.Field("currentTarget", &ZombieManager::currentTarget);
    d.Field("TargetDirection", &ZombieManager::TargetDirection);
    d.Field("DistanceToTarget", &ZombieManager::DistanceToTarget);
    d.Field("AnglefromCurrentTarget", &ZombieManager::AnglefromCurrentTarget);
    d.Field("IsPerformingAction", &ZombieManager::IsPerformingAction);
    d.Field("hasPerformedAttack", &ZombieManager::hasPerformedAttack);
    d.Field("isAlive", &ZombieManager::isAlive);
    d.Field("isAttacking", &ZombieManager::isAttacking);
    d.Field("isIdle", &ZombieManager::isIdle);
    d.Field("isAngry", &ZombieManager::isAngry);
    d.Field("isattacking", &ZombieManager::isattacking);
    d.Field("AttackCoolDownTime", &ZombieManager::AttackCoolDownTime);
    d.Field("WeaponCollider", &ZombieManager::WeaponCollider);
    d.Field("zombieAudio", &ZombieManager::zombieAudio);
    d.Field("attack", &ZombieManager::attack);
    d.Field("normal", &ZombieManager::normal);
    d.Field("hit", &ZombieManager::hit);
    d.Field("Angry", &ZombieManager::Angry);
    d.Method("HandleStateMachine", &ZombieManager::HandleStateMachine);
    d.Method("SetPlayerPrefValue", &ZombieManager::SetPlayerPrefValue);
    d.Method("ResetAttack", &ZombieManager::ResetAttack);
}

void ZombieManager::OnCreate() {
    engine::SceneObject& o = Object();
    if (!PlayerPrefValue.empty()) {
        const int stored = engine::KeyValueStore::Current().GetInt(PlayerPrefValue, 0);
        // Only a stored 1 switches the object off; a key that was never written reads as 0 and
        // leaves the zombie active. The component lookups below run in both cases.
        if (stored == 1) {
            engine::Log::Info("if Condinion");
            engine::Log::Info(fmt::format("{}   {}", o.Name(), stored));
            o.SetActive(false);
        } else {
            engine::Log::Info("else Condinion");
            engine::Log::Info(fmt::format("{}   {}", o.Name(), stored));
        }
    } else {
        engine::Log::Info("else Condinion");
        engine::Log::Info(fmt::format("{}   {}", o.Name(), 0));
    }
    zombieAudio = o.GetComponent<engine::AudioSource>();
    Zombieagent = o.GetComponent<engine::NavAgent>();
    anim = o.GetComponent<engine::AnimationController>();
    RD = o.GetComponent<RagdollBody>();
    ZombieEffect = o.GetComponent<ZombieEffectManager>();
    zombieanimationmanager = o.GetComponent<ZombieAnimatoinManager>();
    IdleState = o.GetComponentInChildren<game::IdleState>(true);
    RoamingState = o.GetComponentInChildren<WayPointRoamState>(true);
    ChaseState = o.GetComponentInChildren<PursueTargetState>(true);
}

void ZombieManager::OnEnable() {
    if (engine::NavAgent* a = Zombieagent.Get(); a && !a->Enabled()) a->SetEnabled(true);
}

void ZombieManager::OnFirstFrame() {
    // The container takes its own list when it is created, so the copy waits until the first
    // frame. Nodes are appended, so entries already in the list stay in front of those from the
    // path.
    if (WayPointContainer* p = Path.Get())
        for (const auto& n : p->Nodes) Nodes.push_back(n);
    if (Nodes.empty())
        currentState = IdleState.Get();
    else
        currentState = RoamingState.Get();
    // A one-time request: the roaming state clears it and starts the normal sound loop in its
    // first step that is not blocked by an action.
    isIdle = true;
}

engine::SceneObject* ZombieManager::TargetObject() const {
    engine::Component* t = currentTarget.Get();
    return t ? &t->Object() : nullptr;
}

void ZombieManager::OnFrame() {
    // Runs before the target check, so the cooldown also passes without a target. It can end
    // slightly below zero: 0.01 left and a frame of 0.016 give -0.006, so "ready" has to be tested
    // as zero or less.
    if (AttackCoolDownTime > 0.0f) AttackCoolDownTime -= engine::Time::DeltaTime();
    engine::SceneObject* target = TargetObject();
    // Without a target the direction, bearing and distance keep their last values.
    if (!target) return;
    const engine::Vec3 here = Transform().Position();
    TargetDirection = target->Transform().Position() - here;
    const engine::Vec3 forward = Transform().Forward();
    const float size = engine::AngleDegrees(TargetDirection, forward);
    // The sign comes from the upward part of target x forward. With up (0,1,0), forward (0,0,1)
    // and a target at (-1,0,0), the cross product is (0,1,0), so side is 1 and the bearing is +90;
    // a target at (1,0,0) gives -90.
    const float side = glm::dot(engine::kUp, glm::cross(TargetDirection, forward));
    AnglefromCurrentTarget = side < 0.0f ? -size : size;
    DistanceToTarget = glm::length(TargetDirection);
}

void ZombieManager::OnPhysicsStep() { HandleStateMachine(); }

void ZombieManager::HandleStateMachine() {
    State* s = currentState.Get();
    if (!s) return;
    // A null result keeps the current state, which also covers a successor reference that was not
    // found. There is one Tick per call, so a new state first acts in the next physics step.
    if (State* next = s->Tick(*this)) currentState = next;
}

// Narrows the candidates step by step: colliders within lookRadius on the target layers, then
// objects with a PlayerManager, then those inside the view cone, then those with a clear line of
// sight. If several pass, the last one in the overlap list becomes the target. If none passes,
// currentTarget is left as it was.
void ZombieManager::CheckVisibility(ZombieManager& ZM) {
    engine::Transform& self = ZM.Transform();
    const engine::Vec3 here = self.Position();
    engine::Physics::OverlapSphere(here, ZM.lookRadius, static_cast<uint32_t>(ZM.targetMask),
                                   engine::QueryTriggers::Ignore, overlap_);
    const engine::Vec3 forward = self.Forward();
    for (engine::Collider* c : overlap_) {
        engine::SceneObject& o = c->Object();
        engine::Component* pm = PeerComponents::On(&o, "PlayerManager");
        if (!pm) continue;
        engine::Log::Info("Find The Player Mark");
        const engine::Vec3 toTarget = o.Transform().Position() - here;
        const float dist = glm::length(toTarget);
        // A target at the zombie's own position has no direction; the zero vector avoids a
        // division by zero, makes root 0 below and so leaves the angle at 0, as if it were
        // straight ahead.
        const engine::Vec3 dir = dist > 1e-5f ? toTarget / dist : engine::Vec3(0.0f);
        float a = 0.0f;
        const float root = std::sqrt(glm::dot(dir, dir) * glm::dot(forward, forward));
        // Rounding can push the cosine just past 1, where acos gives NaN and the cone test would
        // fail for a target dead ahead; the clamp prevents that. The factor turns radians into
        // degrees.
        if (root >= 1e-15f) a = std::acos(std::clamp(glm::dot(dir, forward) / root, -1.0f, 1.0f)) * 57.29578f;
        // lookAngle is the full width, so 90 accepts targets less than 45 degrees to either side.
        if (a < ZM.lookAngle * 0.5f) {
            engine::Log::Info(" Angle Pass ");
            if (engine::Physics::Raycast(here, dir, dist, static_cast<uint32_t>(ZM.obstacle)))
                engine::Log::Info(" Obstacle There ");
            else
                ZM.currentTarget = pm;
        }
    }
    overlap_.clear();  // keeps no pointers past the call
}

void ZombieManager::SetPlayerPrefValue() {
    if (PlayerPrefValue.empty()) return;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(PlayerPrefValue, 1);
    // Logs the value read back from the store, not the constant just written.
    engine::Log::Info(fmt::format("{}{}", PlayerPrefValue, store.GetInt(PlayerPrefValue, 0)));
}

engine::SceneObject* ZombieManager::CurrentNodeObject() {
    if (CurrentNode < 0 || CurrentNode >= static_cast<int>(Nodes.size())) {
        // Roaming asks in every physics step, so the error is logged once per zombie and later bad
        // indexes return null silently. An empty list prints the range as 0..-1.
        if (reportedNode_) return nullptr;
        reportedNode_ = true;
        engine::Log::Error(fmt::format("content error: {}: ZombieManager.CurrentNode {} is out of range (0..{})",
                                       Object().Path(), CurrentNode, static_cast<int>(Nodes.size()) - 1));
        return nullptr;
    }
    return Nodes[CurrentNode].Get();
}

}  // namespace game
