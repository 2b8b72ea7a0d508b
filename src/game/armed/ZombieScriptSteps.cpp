/*
 * Adds three steps to the script runner, each made of two functions: a check that returns an empty
 * string for an acceptable value or else a complaint, and an action that carries the step out. The
 * actions read the JSON without testing its types again, so they depend on the check having
 * passed. An action finds its object through Target, and on failure leaves a reason in the step
 * state; success is Done at once, with no waiting over frames.
 */
#include "game/armed/ZombieScriptSteps.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/ScriptTargets.h"
#include "game/armed/AIHealth.h"
#include "game/armed/HitBox.h"
#include "game/episode/PeerComponents.h"
#include "game/zombie/ZombieManager.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using engine::StepState;
using engine::StepStatus;

// Lets an action record its reason and leave in one statement; the reasons are phrased as what was
// expected.
StepStatus Failed(StepState& s, std::string why) {
    s.failure = std::move(why);
    return StepStatus::Failed;
}

std::string NeedAddress(const Json& v) { return v.is_string() ? "" : "expected an object address"; }

// A null return means s.failure already holds the resolver's message, so callers just return
// Failed.
engine::SceneObject* Target(const Json& v, StepState& s) {
    std::string err;
    engine::ScriptTarget t = engine::ScriptTargets::Resolve(v.get<std::string>(), &err);
    if (!t.object) s.failure = err;
    return t.object;
}

}  // namespace

void RegisterZombieScriptSteps(engine::ScriptRunner& runner) {
    runner.RegisterStep(
        "damage",
        {[](const Json& v) -> std::string {
             if (!v.is_object() || !v.contains("target") || !v["target"].is_string() || !v.contains("amount") ||
                 !v["amount"].is_number())
                 return "expected {\"target\": address, \"amount\": number, \"multiplier\": number}";
             if (v.contains("multiplier") && !v["multiplier"].is_number()) return "multiplier: expected a number";
             return "";
         },
         [](const Json& v, StepState& s, engine::ScriptRunner&) {
             engine::SceneObject* o = Target(v["target"], s);
             if (!o) return StepStatus::Failed;
             const float amount = v["amount"].get<float>();
             const float mult = v.contains("multiplier") ? v["multiplier"].get<float>() : 1.0f;
             // A hit box on the object takes precedence over a health found on it or above it, and
             // is asked for its health before any damage is sent.
             if (HitBox* hb = o->GetComponent<HitBox>()) {
                 if (!hb->Health()) return Failed(s, "an AIHealth above the hit box, got none");
                 hb->SendDamage(amount, engine::kForward, mult);
             } else if (AIHealth* h = o->GetComponentInParent<AIHealth>()) {
                 h->GetDamage(amount, engine::kForward, mult);
             } else {
                 return Failed(s, "a hit box or AIHealth at " + v["target"].get<std::string>() + ", got none");
             }
             return StepStatus::Done;
         }});
    runner.RegisterStep("fire", {NeedAddress, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                     engine::SceneObject* o = Target(v, s);
                                     if (!o) return StepStatus::Failed;
                                     // Component and method are found by name at run time; a false
                                     // result is reported as a missing ShooterManager.
                                     if (!PeerComponents::Call(o, "ShooterManager", "Shoot"))
                                         return Failed(s, "a ShooterManager at " + v.get<std::string>() + ", got none");
                                     return StepStatus::Done;
                                 }});
    runner.RegisterStep("zombie_target", {NeedAddress, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                              engine::SceneObject* o = Target(v, s);
                                              if (!o) return StepStatus::Failed;
                                              auto* zm = o->GetComponent<ZombieManager>();
                                              // The address names only the zombie; the player is
                                              // looked up by component name.
                                              engine::Component* pm = PeerComponents::Find("PlayerManager");
                                              if (!zm || !pm) return Failed(s, "a ZombieManager and a PlayerManager, got none");
                                              zm->currentTarget = pm;
                                              return StepStatus::Done;
                                          }});
}

}  // namespace game
