/*
 * Drives one armed enemy. OnCreate drops an enemy whose progress flag is already set, OnFirstFrame
 * gathers components and builds the state machine, and OnFrame then only updates that machine. The
 * states act back through the helpers here for sight, turning, speed, destination and attack
 * flags, sharing Player as the current target. ChangeState does nothing until the machine exists,
 * so the first state is chosen at the end of OnFirstFrame. Death arrives through Die, which closes
 * the agent to further chase requests.
 */
#include "game/armed/AIAgent.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "game/armed/AIChaseState.h"
#include "game/armed/AIDeathState.h"
#include "game/armed/AIIdleState.h"
#include "game/armed/AIMeleeAttack.h"
#include "game/armed/AIShooting.h"
#include "game/armed/AIWayPointState.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"

namespace game {
namespace {
constexpr engine::AnimationKey kAttack1{"Attack_1"}, kAttack2{"Attack_2"}, kAttack3{"Attack_3"};

// A bool field of a component of a higher subsystem, read by reflection.
const bool* BoolField(engine::Component& c, std::string_view name) {
    const engine::RecordInfo* r = engine::FieldsOf(c);
    const engine::FieldInfo* f = r ? r->FindField(name) : nullptr;
    // The exact type check makes the cast below valid; an unknown name or a field of another type
    // gives null instead.
    if (!f || f->type != engine::TypeOf<bool>()) return nullptr;
    return static_cast<const bool*>(f->address(engine::FieldBase(c)));
}

// The hub's player comes first, then the object carrying a PlayerManager. The result can be null,
// so callers test it before storing a target.
engine::SceneObject* GameplayPlayer() {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    if (gp && gp->Player) return gp->Player.Get();
    // No gameplay hub (arenas, tests): the scene's player.
    engine::Component* pm = PeerComponents::Find("PlayerManager");
    return pm ? &pm->Object() : nullptr;
}
}  // namespace

// The strings are the names reflection knows, independent of the C++ identifiers: renaming a
// member does not rename its registered field.
void AIAgent::Describe(engine::Describer<AIAgent>& d) {
    d.Field("PlayerPrefValue", &AIAgent::PlayerPrefValue);
    d.Field("Agent", &AIAgent::Agent);
    d.Field("anim", &AIAgent::anim);
    d.Field("Player", &AIAgent::Player);
    d.Field("RD", &AIAgent::RD);
    d.Field("AIConfig", &AIAgent::AIConfig);
    d.Field("WeaponShooting", &AIAgent::WeaponShooting);
    d.Field("WeaponAimming", &AIAgent::WeaponAimming);
    d.Field("MeleeWeapon", &AIAgent::MeleeWeapon);
    d.Field("RandAttack", &AIAgent::RandAttack);
    d.Field("AttackNo", &AIAgent::AttackNo);
    d.Field("AttackTime", &AIAgent::AttackTime);
    d.Field("NextAttackTime", &AIAgent::NextAttackTime);
    d.Field("Path", &AIAgent::Path);
    d.Field("CurrentNode", &AIAgent::CurrentNode);
    d.Field("Nodes", &AIAgent::Nodes);
    d.Field("EnemyDetcted", &AIAgent::EnemyDetcted);
    d.Field("ShootingInacuracy", &AIAgent::ShootingInacuracy);
    d.Field("AIAudio", &AIAgent::AIAudio);
    d.Field("ShootSound", &AIAgent::ShootSound);
    d.Field("Growl", &AIAgent::Growl);
    d.Field("lookRadius", &AIAgent::lookRadius);
    d.Field("lookAngle", &AIAgent::lookAngle);
    d.Field("visibleTarget", &AIAgent::visibleTarget);
    d.Field("CurrentTime", &AIAgent::CurrentTime);
    d.Field("StopAtWayPoint", &AIAgent::StopAtWayPoint);
    d.Field("DamageAmount", &AIAgent::DamageAmount);
    d.Field("isAlive", &AIAgent::isAlive);
    d.Field("SawPlayer", &AIAgent::SawPlayer);
    d.Field("isGrowlingg", &AIAgent::isGrowlingg);
    d.Field("Isreloading", &AIAgent::Isreloading);
    d.Field("isdead", &AIAgent::isdead);
    d.Field("reloadTime", &AIAgent::reloadTime);
    d.Field("enemytype", &AIAgent::enemytype);
    d.Field("CurrentstateID", &AIAgent::CurrentstateID);
    d.Method("ChasePlayer", &AIAgent::ChasePlayer);
    // ChangeState is overloaded, so a lambda picks the version without arguments, which means
    // Chase.
    d.Action("ChangeState", [](AIAgent& a) { a.ChangeState(); });
    d.Method("CheckVisibility", &AIAgent::CheckVisibility);
    d.Method("FaceTowardWayPoint", &AIAgent::FaceTowardWayPoint);
    d.Method("FaceTowardTarget", &AIAgent::FaceTowardTarget);
    d.Method("GetRand", &AIAgent::GetRand);
    d.Method("ActiveMeleeWeaponTrigger", &AIAgent::ActiveMeleeWeaponTrigger);
    d.Method("DisActiveMeleeWeaponTrigger", &AIAgent::DisActiveMeleeWeaponTrigger);
    d.Method("EndAttack_1", &AIAgent::EndAttack_1);
    d.Method("EndAttack_2", &AIAgent::EndAttack_2);
    d.Method("EndAttack_3", &AIAgent::EndAttack_3);
    d.Method("SetPlayerPrefValue", &AIAgent::SetPlayerPrefValue);
}

void AIAgent::OnCreate() {
    engine::SceneObject& o = Object();
    // An empty key skips the store and reads as 0. Only a stored value of exactly 1, as written by
    // SetPlayerPrefValue, removes the enemy.
    const int stored =
        PlayerPrefValue.empty() ? 0 : engine::KeyValueStore::Current().GetInt(PlayerPrefValue, 0);
    if (!PlayerPrefValue.empty() && stored == 1) {
        engine::Log::Info("if Condinion");
        engine::Log::Info(fmt::format("{}", stored));
        o.SetActive(false);
        return;
    }
    engine::Log::Info("else Condinion");
    engine::Log::Info(fmt::format("{}", stored));
}

void AIAgent::OnFirstFrame() {
    engine::SceneObject& o = Object();
    Agent = o.GetComponent<engine::NavAgent>();
    RD = o.GetComponent<AiRagDoll>();
    anim = o.GetComponent<engine::AnimationController>();
    AIAudio = o.GetComponent<engine::AudioSource>();
    WeaponAimming = o.GetComponent<WeaponIK>();
    // All six states are registered before the first ChangeState below. Until this line runs,
    // StateId reports Idle and OnFrame has nothing to update.
    stateMac = std::make_unique<AIStateMachine>(*this);
    stateMac->RegisterState(std::make_unique<AIChaseState>());
    stateMac->RegisterState(std::make_unique<AIDeathState>());
    stateMac->RegisterState(std::make_unique<AIIdleState>());
    stateMac->RegisterState(std::make_unique<AIWayPointState>());
    stateMac->RegisterState(std::make_unique<AIShooting>());
    stateMac->RegisterState(std::make_unique<AIMeleeAttack>());
    WeaponShooting = o.GetComponentInChildren<RayCastShooting>();
    // Path nodes are appended, so nodes already present in the Nodes field stay in front and keep
    // their indices.
    if (WayPointContainer* p = Path.Get())
        for (const auto& n : p->Nodes) Nodes.push_back(n);
    GetRand();
    Config();  // reports a missing config now rather than mid-fight
    if (!Nodes.empty()) {
        engine::Log::Info("Has Path");
        ChangeState(AIStateID::WayPoint);
        return;
    }
    engine::Log::Info("Not Has Path");
    // Without a path, the spawned copy skips looking around and hunts the player at once; the
    // match is on the exact object name. It enters Chase even if no player was found, and the
    // chase update then returns early for lack of a target.
    if (o.Name() == "worldwar zombie(Clone)") {
        if (engine::SceneObject* p = GameplayPlayer()) {
            visibleTarget.emplace_back(p);
            Player = p;
        }
        ChangeState(AIStateID::Chase);
    } else {
        ChangeState(AIStateID::Idle);
    }
}

void AIAgent::OnFrame() {
    if (stateMac) stateMac->Update();
}

// Callers always get a usable reference, so the states need no null check. The defaults have both
// attack distances at 0, and as no distance is below 0, an agent using them chases without ever
// reaching an attack.
const AIAgentConfig& AIAgent::Config() {
    if (AIConfig) return *AIConfig;
    static const AIAgentConfig kDefaults{};
    if (!warnedConfig_) {
        warnedConfig_ = true;
        engine::Log::Error(
            fmt::format("content error: {}: AIAgent.AIConfig is not set; using defaults", Object().Path()));
    }
    return kDefaults;
}

AIStateID AIAgent::StateId() const {
    return stateMac ? stateMac->CurrentstateID : AIStateID::Idle;
}

void AIAgent::ChangeState(AIStateID id) {
    if (!stateMac) return;
    stateMac->ChangeState(id);
    // Copied from the machine rather than from id, so the mirror shows the state the machine
    // actually reports.
    CurrentstateID = static_cast<int>(stateMac->CurrentstateID);
}

void AIAgent::ChangeState() {
    ChangeState(AIStateID::Chase);
}

void AIAgent::ChasePlayer() {
    // Being in Chase already avoids listing the player again, and isdead keeps a late call from
    // pulling a corpse out of its dead state.
    if (StateId() == AIStateID::Chase || isdead) return;
    engine::SceneObject* p = GameplayPlayer();
    if (!p) return;
    visibleTarget.emplace_back(p);
    // The target is set before the switch, so Chase has something to follow from its first update.
    Player = p;
    ChangeState(AIStateID::Chase);
}

// Rebuilds visibleTarget on each call, narrowing the candidates by sphere, then view cone, then
// obstacle ray. Player and SawPlayer are not reset when nothing is seen, so an earlier target is
// kept.
void AIAgent::CheckVisibility() {
    visibleTarget.clear();
    const AIAgentConfig& c = Config();
    const engine::Vec3 here = Transform().Position();
    const engine::Vec3 forward = Transform().Forward();
    engine::Physics::OverlapSphere(here, lookRadius, static_cast<uint32_t>(c.targetMask),
                                   engine::QueryTriggers::Ignore, overlap_);
    for (engine::Collider* col : overlap_) {
        engine::SceneObject& o = col->Object();
        const engine::Vec3 to = o.Transform().Position() - here;
        const float dist = glm::length(to);
        // A target closer than 0.00001 units gets a zero direction, which avoids dividing by zero.
        const engine::Vec3 dir = dist > 1e-5f ? to / dist : engine::Vec3(0.0f);
        float a = 0.0f;
        // Dividing the dot product by both lengths gives the cosine, and the clamp keeps rounding
        // from pushing it outside the range acos accepts. For example, a cosine of 0.866 gives
        // about 30 degrees. With a degenerate direction the angle stays 0, as if the target were
        // straight ahead.
        const float root = std::sqrt(glm::dot(dir, dir) * glm::dot(forward, forward));
        if (root >= 1e-15f) a = std::acos(std::clamp(glm::dot(dir, forward) / root, -1.0f, 1.0f)) * 57.29578f;
        // lookAngle is the full cone, so 90 allows less than 45 degrees to either side. The ray is
        // cast only for targets inside the cone and ends at the target's position, so an obstacle
        // behind it does not hide it.
        if (a < lookAngle * 0.5f &&
            !engine::Physics::Raycast(here, dir, dist, static_cast<uint32_t>(c.obstacle))) {
            visibleTarget.emplace_back(&o);
            // With several targets in view, each is listed and Player ends up as the last one in
            // overlap order, not the nearest.
            Player = &o;
            ChangeState(AIStateID::Chase);
            SawPlayer = true;
        }
    }
    overlap_.clear();  // keeps no pointers past the call
}

// Turns by a share of the remaining angle each frame. A frame of 0.02 s covers a tenth of it; at
// 0.2 s or longer the clamp finishes the turn without overshooting.
void AIAgent::FaceToward(const engine::Vec3& p) {
    engine::Vec3 d = p - Transform().Position();
    // Dropping the height difference keeps the body upright when the point is above or below it.
    d.y = 0.0f;
    // A point straight above or below leaves no horizontal direction, and normalizing a zero
    // vector would spoil the rotation.
    if (glm::dot(d, d) < 1e-10f) return;
    const engine::Quat look = engine::LookRotation(glm::normalize(d));
    const float t = engine::Clamp01(engine::Time::DeltaTime() * 5.0f);
    Transform().SetRotation(glm::slerp(Transform().Rotation(), look, t));
}

void AIAgent::FaceTowardWayPoint() {
    if (engine::SceneObject* n = CurrentNodeObject()) FaceToward(n->Transform().Position());
}

void AIAgent::FaceTowardTarget() {
    if (engine::SceneObject* p = Player.Get()) FaceToward(p->Transform().Position());
}

void AIAgent::GetRand() {
    engine::Log::Info(fmt::format("{}", kAttackCount));
    // One draw fills both fields, so they agree until something else writes them.
    RandAttack = AttackNo = engine::Random::Range(0, kAttackCount);
}

void AIAgent::ActiveMeleeWeaponTrigger() {
    if (engine::SceneObject* w = MeleeWeapon.Get())
        if (auto* box = w->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
}

// Also called on entering the dead state, so a strike cut short by death does not leave the volume
// on. A missing weapon or box makes it a no-op.
void AIAgent::DisActiveMeleeWeaponTrigger() {
    if (engine::SceneObject* w = MeleeWeapon.Get())
        if (auto* box = w->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

// Writes all three flags together, so choosing one attack also clears the others.
void AIAgent::SetAttackBools(bool a1, bool a2, bool a3) {
    engine::AnimationController* a = anim.Get();
    if (!a) return;
    a->SetBool(kAttack1, a1);
    a->SetBool(kAttack2, a2);
    a->SetBool(kAttack3, a3);
}

// Each End method clears its own flag and leaves the other two alone.
void AIAgent::EndAttack_1() {
    if (engine::AnimationController* a = anim.Get()) a->SetBool(kAttack1, false);
}
void AIAgent::EndAttack_2() {
    if (engine::AnimationController* a = anim.Get()) a->SetBool(kAttack2, false);
}
void AIAgent::EndAttack_3() {
    if (engine::AnimationController* a = anim.Get()) a->SetBool(kAttack3, false);
}

// Sets the flag that OnCreate tests. AIHealth::Die calls it before the agent's own Die.
void AIAgent::SetPlayerPrefValue() {
    if (PlayerPrefValue.empty()) return;
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(PlayerPrefValue, 1);
    engine::Log::Info(fmt::format("{}{}", PlayerPrefValue, store.GetInt(PlayerPrefValue, 0)));
}

void AIAgent::Die(engine::Vec3 ForceDirection) {
    // A repeated call would overwrite the push and request the dead state again.
    if (isdead) return;
    if (stateMac) {
        // The push is stored before the switch because the dead state's Enter reads it to throw
        // the ragdoll. The cast relies on the Dead id being registered with AIDeathState in
        // OnFirstFrame.
        if (auto* ds = static_cast<AIDeathState*>(stateMac->GetState(AIStateID::Dead)))
            ds->ForceDirection = ForceDirection;
        ChangeState(AIStateID::Dead);
    }
    // From here on SetDestination ignores requests, since it tests that the navigation agent is
    // enabled.
    if (engine::NavAgent* a = Agent.Get()) a->SetEnabled(false);
    isdead = true;
}

engine::SceneObject* AIAgent::CurrentNodeObject() {
    // With 3 nodes the valid indices are 0 to 2; an empty list makes every index invalid. A
    // reference in range may still be null, which is returned without a message.
    if (CurrentNode < 0 || CurrentNode >= static_cast<int>(Nodes.size())) {
        if (!warnedNode_) {
            warnedNode_ = true;
            engine::Log::Error(
                fmt::format("content error: {}: AIAgent.CurrentNode {} is out of range (0..{})",
                            Object().Path(), CurrentNode, static_cast<int>(Nodes.size()) - 1));
        }
        return nullptr;
    }
    return Nodes[CurrentNode].Get();
}

// Straight-line distance including height, not the length of the walk. On false, d is left
// untouched.
bool AIAgent::TargetDistance(float& d) const {
    engine::SceneObject* p = Player.Get();
    if (!p) return false;
    d = glm::length(p->Transform().Position() - Transform().Position());
    return true;
}

bool AIAgent::TargetIsDead() {
    engine::SceneObject* p = Player.Get();
    if (!p) return false;
    // Player may be a child object, since CheckVisibility stores whichever object owns the
    // collider, so the managers are searched up the parent chain. The nearest ancestor with either
    // one decides.
    for (engine::SceneObject* o = p; o; o = o->Parent()) {
        if (engine::Component* pm = PeerComponents::On(o, "PlayerManager")) {
            // A manager without a matching bool field counts as alive. The two managers spell the
            // field differently.
            const bool* dead = BoolField(*pm, "IsDead");
            return dead && *dead;
        }
        if (engine::Component* two = PeerComponents::On(o, "PlayerTwoManager")) {
            const bool* dead = BoolField(*two, "isDead");
            return dead && *dead;
        }
    }
    if (!warnedTarget_) {
        warnedTarget_ = true;
        engine::Log::Error(
            fmt::format("content error: {}: target {} has neither a PlayerManager nor a "
                        "PlayerTwoManager; treated as alive",
                        Object().Path(), p->Path()));
    }
    return false;
}

void AIAgent::SetSpeed(float s) {
    if (engine::NavAgent* a = Agent.Get()) a->SetSpeed(s);
}

void AIAgent::SetDestination(const engine::Vec3& p) {
    // Skips a disabled navigation agent, as after Die.
    if (engine::NavAgent* a = Agent.Get(); a && a->IsActiveAndEnabled()) a->SetDestination(p);
}

}  // namespace game
