#include "Registration.h"

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/script/ScriptRunner.h"
#include "engine/script/ScriptTargets.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace ninenights {

using Json = nlohmann::ordered_json;
using engine::StepState;
using engine::StepStatus;

namespace {
StepStatus Refused(StepState& s, const std::string& why) {
    s.failure = why;
    return StepStatus::Failed;
}

std::string NeedString(const Json& v) { return v.is_string() ? "" : "expected a string"; }

void RegisterInputSteps(engine::ScriptRunner& r) {
    r.RegisterStep("axis", {[](const Json& v) -> std::string {
                                if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
                                    !v.contains("value") || !v["value"].is_number())
                                    return "expected {\"name\", \"value\", \"for\"}";
                                if (v.contains("for") && !v["for"].is_number()) return "\"for\" is seconds";
                                return "";
                            },
                            [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                const std::string e = engine::Input::SetScriptedAxis(
                                    v["name"].get<std::string>(), v["value"].get<float>(), v.value("for", 0.0f));
                                return e.empty() ? StepStatus::Done : Refused(s, "a virtual axis, got " + e);
                            }});
    r.RegisterStep("press", {NeedString, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                 const std::string e = engine::Input::PressButton(v.get<std::string>());
                                 return e.empty() ? StepStatus::Done : Refused(s, "a virtual button, got " + e);
                             }});
    r.RegisterStep("key", {[](const Json& v) -> std::string {
                               if (v.is_string()) return "";
                               if (v.is_object() && v.contains("name") && v["name"].is_string() &&
                                   (!v.contains("for") || v["for"].is_number()))
                                   return "";
                               return "expected {\"key\": NAME, \"for\": S}";
                           },
                           [](const Json& v, StepState& s, engine::ScriptRunner&) {
                               const std::string name = v.is_string() ? v.get<std::string>() : v["name"].get<std::string>();
                               const float secs = v.is_object() ? v.value("for", 0.0f) : 0.0f;
                               const std::string e = engine::Input::HoldKey(name, secs);
                               return e.empty() ? StepStatus::Done : Refused(s, "a key, got " + e);
                           }});
    r.RegisterStep("click", {NeedString, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                 std::string err;
                                 engine::ScriptTarget t = engine::ScriptTargets::Resolve(v.get<std::string>(), &err);
                                 if (!t.object) return Refused(s, "an interface element, got " + err);
                                 const std::string e = engine::Ui::Click(*t.object);
                                 return e.empty() ? StepStatus::Done : Refused(s, "a clickable element, got " + e);
                             }});
}
}  // namespace

void RegisterAllTypes() {
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterTimelineTypes();
}

void RegisterScriptSteps(engine::ScriptRunner& runner) { RegisterInputSteps(runner); }

bool InstallServices(engine::Runtime& rt, const HostOptions&, const Json&) {
    rt.AddSubsystem(std::make_unique<engine::InputSystem>());
    rt.AddSubsystem(std::make_unique<engine::UiSystem>());
    rt.AddSubsystem(std::make_unique<engine::AnimationSystem>(
        engine::AnimationSystemDef{engine::ContentRoot::Path("controllers")}));
    rt.AddSubsystem(std::make_unique<engine::TimelineSystem>(
        engine::TimelineSystemDef{engine::ContentRoot::Path("timelines")}));
    rt.AddSubsystem(std::make_unique<engine::TweenSystem>());
    return true;
}

void ShutdownServices(engine::Runtime&) {}

int RunWindowed(engine::Runtime&, const ProgramOptions&, engine::ScriptRunner&) { return -1; }

}  // namespace ninenights
