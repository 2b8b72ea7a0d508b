/*
 * Lets a script play as the player would: aim, walk, jump, crouch, interact and check what is
 * near. Each step pairs a Validate function, which returns an error text or an empty string, with
 * a Run function that reports Done, Running or Failed. The Run functions index the JSON without
 * checking it again, so they rely on a value their validator accepted. Movement and jumping go
 * through scripted input, while looking and crouching call the controller directly. Only walking
 * spans several frames, keeping its start time in StepState.
 */
#include "game/player/PlayerScriptSteps.h"

#include <cmath>
#include <string>
#include <vector>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/ScriptTargets.h"
#include "engine/ui/Ui.h"
#include "game/episode/PeerComponents.h"
#include "game/episode/UImanager.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"

namespace game {

namespace {
using Json = nlohmann::ordered_json;
using engine::StepState;
using engine::StepStatus;

constexpr float kArrive = 0.3f;     // world units, horizontal distance that ends a walk to a point
constexpr float kAxisHold = 0.1f;   // seconds each per-frame axis write lasts
constexpr float kDefaultWalk = 10.0f;  // seconds, a walk to a point without "for"

// Stores the reason and returns the status together, so a step can fail in one return. The texts
// follow the pattern "what was wanted, got what was found".
StepStatus Fail(StepState& s, std::string why) {
    s.failure = std::move(why);
    return StepStatus::Failed;
}

bool IsVec3(const Json& v) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const Json& x : v)
        if (!x.is_number()) return false;
    return true;
}
// Needs a value that IsVec3 has accepted; it reads three elements without looking at the size.
engine::Vec3 ToVec3(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Looks the object up afresh on each call, so no step holds a pointer to a player that has since
// been destroyed. Gives null when there is no world or no active, enabled instance.
template <class T>
T* FirstLive() {
    if (!engine::World::HasCurrent()) return nullptr;
    for (T* t : engine::World::Current().FindObjectsOfType<T>(false))
        if (t->IsActiveAndEnabled()) return t;
    return nullptr;
}

// Writes zero to both axes so that the last walking input does not carry on for the rest of its
// hold time.
void ReleaseMovement() {
    engine::Input::SetScriptedAxis("Horizontal", 0.0f, 0.0f);
    engine::Input::SetScriptedAxis("Vertical", 0.0f, 0.0f);
}

// {"nearest": TAG or [TAG, ...], "within": D, "at": PATH}: what a player aims at when enemies come.
std::string ValidateNearest(const Json& v) {
    if (!v.is_object() || !v.contains("nearest") || !v.contains("within"))
        return "expected {\"nearest\": TAG, \"within\": D} (\"at\": a child's path, optional)";
    // Unknown members are refused so that a misspelt optional "at" is reported instead of being
    // silently ignored.
    for (auto& [k, x] : v.items())
        if (k != "nearest" && k != "within" && k != "at") return "unknown member \"" + k + "\"";
    const Json& tags = v["nearest"];
    // An empty array is refused because it could never match; below, a single element that is not
    // a string spoils the whole list.
    bool ok = tags.is_string() || (tags.is_array() && !tags.empty());
    if (tags.is_array())
        for (const Json& t : tags) ok = ok && t.is_string();
    if (!ok) return "\"nearest\" is a tag or a non-empty array of tags";
    if (!v["within"].is_number() || v["within"].get<double>() <= 0) return "\"within\" is a distance above 0";
    if (v.contains("at") && !v["at"].is_string()) return "\"at\" is a path below the object";
    return "";
}

// Without a camera the body's position serves as the eye.
engine::Vec3 EyeOf(const FirstPersonController& fps) {
    return fps.m_Camera ? fps.m_Camera->Transform().Position() : fps.Transform().Position();
}

struct Nearest {
    engine::SceneObject* object = nullptr;
    float distance = 0.0f;
};

// The nearest active object carrying one of the tags within `within` of `from`; one whose health
// says it was killed is passed over (a falling body is no target).
Nearest FindNearest(const Json& v, engine::Vec3 from) {
    // A single tag becomes a list of one, so the search below has one form to deal with.
    std::vector<std::string> tags;
    if (v["nearest"].is_string())
        tags.push_back(v["nearest"].get<std::string>());
    else
        for (const Json& t : v["nearest"]) tags.push_back(t.get<std::string>());
    const float within = v["within"].get<float>();
    Nearest best;
    if (!engine::World::HasCurrent()) return best;
    for (const std::string& tag : tags)
        for (engine::SceneObject* o : engine::World::Current().FindAllWithTag(tag)) {
            // An object without this component, or without a readable flag, counts as living.
            if (engine::Component* h = PeerComponents::On(o, "AIHealth"))
                if (PeerComponents::GetBool(*h, "Killed").value_or(false)) continue;
            const float d = glm::length(o->Transform().Position() - from);
            // The limit is inclusive and equal distances keep the first one found. With objects at
            // 3 and 5 units and a limit of 4, the one at 3 is returned; with a limit of 2 the
            // result is empty.
            if (d <= within && (!best.object || d < best.distance)) best = {o, d};
        }
    return best;
}

// Shared by the look and near steps so that both describe a failed search alike. The tags are
// printed as JSON, which suits both a string and an array.
std::string NearestWhat(const Json& v) {
    return fmt::format("a living object tagged {} within {} of the camera", v["nearest"].dump(), v["within"].get<double>());
}

// Checks only the shape. Whether a target address leads to an object is found out when the step
// runs.
std::string ValidateLookAt(const Json& v) {
    if (v.is_string()) return "";
    if (v.is_object() && v.size() == 1 && v.contains("direction") && IsVec3(v["direction"])) return "";
    if (v.is_object() && v.size() == 1 && v.contains("target") && v["target"].is_string()) return "";
    if (v.is_object() && v.contains("nearest")) return ValidateNearest(v);
    return "expected a target, {\"target\": T}, {\"direction\": [x,y,z]} or {\"nearest\": TAG, \"within\": D}";
}

// Finishes in one call. Every form is reduced to a world position handed to LookAt.
StepStatus RunLookAt(const Json& v, StepState& s, engine::ScriptRunner&) {
    FirstPersonController* fps = FirstLive<FirstPersonController>();
    if (!fps) return Fail(s, "a live player, got none");
    if (v.is_object() && v.contains("direction")) {
        const engine::Vec3 dir = ToVec3(v["direction"]);
        // A zero vector would put the aimed point on the eye itself, leaving no direction to turn
        // to.
        if (glm::length(dir) < 1e-6f) return Fail(s, "a non-zero direction, got [0,0,0]");
        fps->LookAt(EyeOf(*fps) + dir);
        return StepStatus::Done;
    }
    if (v.is_object() && v.contains("nearest")) {
        const Nearest n = FindNearest(v, EyeOf(*fps));
        if (!n.object) return Fail(s, NearestWhat(v) + ", got none");
        // If the child path is not found, the aim falls back to the object's own position.
        engine::SceneObject* aim = v.contains("at") ? n.object->Find(v["at"].get<std::string>()) : nullptr;
        fps->LookAt((aim ? aim : n.object)->Transform().Position());
        return StepStatus::Done;
    }
    const std::string address = v.is_string() ? v.get<std::string>() : v["target"].get<std::string>();
    std::string err;
    engine::ScriptTarget t = engine::ScriptTargets::Resolve(address, &err);
    if (!t.object) return Fail(s, "a target, got " + err);
    fps->LookAt(t.object->Transform().Position());
    return StepStatus::Done;
}

// The presence of "to" decides the form, and axis members beside it are not examined. "for" is
// optional when walking to a point but required when holding an axis.
std::string ValidateWalk(const Json& v) {
    if (!v.is_object()) return "expected {\"to\": [x,y,z], \"for\": S} or {\"axis\", \"value\", \"for\"}";
    if (v.contains("for") && (!v["for"].is_number() || v["for"].get<double>() < 0)) return "\"for\" is seconds, 0 or more";
    if (v.contains("to")) return IsVec3(v["to"]) ? "" : "\"to\" is [x,y,z]";
    if (!v.contains("axis") || !v["axis"].is_string() || !v.contains("value") || !v["value"].is_number() ||
        !v.contains("for"))
        return "expected {\"axis\": NAME, \"value\": V, \"for\": S}";
    const std::string axis = v["axis"].get<std::string>();
    if (axis != "Horizontal" && axis != "Vertical") return "\"axis\" is \"Horizontal\" or \"Vertical\"";
    return "";
}

// Called again while it returns Running. The axis form writes its input once and then waits; the
// point form steers anew on every call, so it follows turns of the body on the way.
StepStatus RunWalk(const Json& v, StepState& s, engine::ScriptRunner&) {
    const double now = engine::Time::RealTime();
    if (v.contains("axis")) {
        const float seconds = v["for"].get<float>();
        // Only the step's first frame sets the axis, for the full duration; later calls just
        // compare the clock. The tiny tolerance keeps rounding from costing an extra frame.
        if (s.startFrame == engine::Time::FrameCount()) {  // the runner has marked the step started
            s.startReal = now;
            const std::string e = engine::Input::SetScriptedAxis(v["axis"].get<std::string>(), v["value"].get<float>(), seconds);
            if (!e.empty()) return Fail(s, "a movement axis, got " + e);
        }
        return now - s.startReal >= seconds - 1e-9 ? StepStatus::Done : StepStatus::Running;
    }
    if (!s.started) {
        s.started = true;
        s.startReal = now;
    }
    FirstPersonController* fps = FirstLive<FirstPersonController>();
    if (!fps) {
        ReleaseMovement();
        return Fail(s, "a live player, got none");
    }
    const engine::Vec3 to = ToVec3(v["to"]);
    engine::Vec3 d = to - fps->Transform().Position();
    // Height is dropped, so a point on a slope or above the floor can still be reached.
    d.y = 0.0f;
    const float dist = glm::length(d);
    // Arrival is tested before the time limit, so getting there on the last permitted frame counts
    // as success.
    if (dist <= kArrive) {
        ReleaseMovement();
        return StepStatus::Done;
    }
    if (now - s.startReal >= v.value("for", kDefaultWalk) - 1e-9) {
        ReleaseMovement();
        return Fail(s, fmt::format("to reach [{}, {}, {}], got {:.2f} units away", to.x, to.y, to.z, dist));
    }
    // Turns the world direction into the body's own axes. From (0,1,0) to (3,5,4) the flat offset
    // is (3,0,4) with length 5, giving (0.6,0,0.8); an unrotated player gets Horizontal 0.6 and
    // Vertical 0.8. The distance exceeds kArrive here, so the division is never by zero.
    const engine::Vec3 local = fps->Transform().InverseTransformDirection(d / dist);
    engine::Input::SetScriptedAxis("Horizontal", local.x, kAxisHold);
    engine::Input::SetScriptedAxis("Vertical", local.z, kAxisHold);
    return StepStatus::Running;
}

StepStatus RunJump(const Json&, StepState& s, engine::ScriptRunner&) {
    const std::string e = engine::Input::PressButton("Jump");
    return e.empty() ? StepStatus::Done : Fail(s, "the \"Jump\" button, got " + e);
}

std::string ValidateCrouch(const Json& v) {
    return v.is_boolean() || v.is_null() ? "" : "expected true (crouch), false (stand) or null (toggle)";
}

StepStatus RunCrouch(const Json& v, StepState& s, engine::ScriptRunner&) {
    FirstPersonController* fps = FirstLive<FirstPersonController>();
    if (!fps) return Fail(s, "a live player, got none");
    // Crouch acts as a toggle here, so it is called only if the wanted state differs from the
    // present one, or always for null.
    if (v.is_null() || v.get<bool>() != fps->isCrouching) fps->Crouch();
    return StepStatus::Done;
}

// Prefers clicking the real button and calls Interact directly only when the UI has none. Both
// ways first ask HasHandler, because Interact returns silently when it has nothing to do.
StepStatus RunInteract(const Json&, StepState& s, engine::ScriptRunner&) {
    if (UImanager* ui = UImanager::Instance(); ui && ui->InteractBtn) {
        // A click that reaches no handler did nothing: the step fails rather than pass unseen.
        PlayerManager* pm = FirstLive<PlayerManager>();
        // A hidden button skips this test, leaving the click itself to report why it failed.
        if (pm && ui->InteractBtn->ActiveInHierarchy() && !pm->HasHandler())
            return Fail(s, fmt::format("a handler for the {} in reach, got none", PlayerManager::TagName(pm->itemtag)));
        const std::string e = engine::Ui::Click(*ui->InteractBtn.Get());
        return e.empty() ? StepStatus::Done : Fail(s, "the interact button to be clickable, got " + e);
    }
    PlayerManager* pm = FirstLive<PlayerManager>();
    if (!pm) return Fail(s, "a live player, got none");
    if (!pm->HasHandler()) return Fail(s, fmt::format("a handler for the {} in reach, got none", PlayerManager::TagName(pm->itemtag)));
    pm->Interact();
    return StepStatus::Done;
}

std::string ValidateNear(const Json& v) {
    if (!v.is_object() || !v.contains("tag") || !v.contains("within"))
        return "expected {\"tag\": TAG, \"within\": D}";
    // Rewrites the value into the "nearest" form so that ValidateNearest checks the tags and
    // distance by the same rules.
    Json as = {{"nearest", v["tag"]}, {"within", v["within"]}};
    for (auto& [k, x] : v.items())
        if (k != "tag" && k != "within") return "unknown member \"" + k + "\"";
    return ValidateNearest(as);
}

// Looks once and does not wait: if nothing living is in range at this moment, the step fails.
StepStatus RunNear(const Json& v, StepState& s, engine::ScriptRunner&) {
    FirstPersonController* fps = FirstLive<FirstPersonController>();
    if (!fps) return Fail(s, "a live player, got none");
    const Json as = {{"nearest", v["tag"]}, {"within", v["within"]}};
    if (FindNearest(as, EyeOf(*fps)).object) return StepStatus::Done;
    return Fail(s, NearestWhat(as) + ", got none");
}

std::string AnyValue(const Json&) { return ""; }
}  // namespace

// The names are the keys that scripts use. Jump and interact accept any value, as their Run
// functions never read it.
void RegisterPlayerScriptSteps(engine::ScriptRunner& runner) {
    runner.RegisterStep("look_at", {ValidateLookAt, RunLookAt});
    runner.RegisterStep("walk", {ValidateWalk, RunWalk});
    runner.RegisterStep("jump", {AnyValue, RunJump});
    runner.RegisterStep("crouch", {ValidateCrouch, RunCrouch});
    runner.RegisterStep("interact", {AnyValue, RunInteract});
    runner.RegisterStep("expect_near", {ValidateNear, RunNear, true});
}

}  // namespace game
