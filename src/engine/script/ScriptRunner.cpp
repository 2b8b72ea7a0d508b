#include "engine/script/ScriptRunner.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "engine/core/Binding.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/script/FieldPath.h"
#include "engine/script/ScriptTargets.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace step {
std::string NeedNumber(const Json& v) { return v.is_number() && v.get<double>() >= 0 ? "" : "expected a number >= 0"; }
std::string NeedString(const Json& v) { return v.is_string() ? "" : "expected a string"; }

std::string NeedMembers(const Json& v, std::initializer_list<const char*> required,
                        std::initializer_list<const char*> optional) {
    if (!v.is_object()) return "expected an object";
    for (const char* r : required)
        if (!v.contains(r)) return fmt::format("missing \"{}\"", r);
    for (auto& [k, x] : v.items()) {
        bool known = false;
        for (const char* r : required) known |= k == r;
        for (const char* o : optional) known |= k == o;
        if (!known) return fmt::format("unknown member \"{}\"", k);
    }
    return "";
}

StepStatus Fail(StepState& s, std::string m) {
    s.failure = std::move(m);
    return StepStatus::Failed;
}
}  // namespace step

namespace {
using step::Fail;
using step::NeedNumber;
using step::NeedString;

std::string NeedObject(const Json& v, std::initializer_list<const char*> required,
                       std::initializer_list<const char*> optional = {}) {
    return step::NeedMembers(v, required, optional);
}

MethodArg ToArg(const Json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer()) return a.get<int>();
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    return std::monostate{};
}

double Tolerance(const Json& v) {
    if (v.is_object())
        if (auto t = v.find("tolerance"); t != v.end() && t->is_number()) return t->get<double>();
    return 1e-4;
}

size_t CountLines(const ScriptRunner& r, const std::string& text, bool prefix) {
    size_t n = 0;
    const auto& lines = r.Log().Lines();
    for (size_t i = r.MarkIndex(); i < lines.size(); ++i)
        if (prefix ? lines[i].text.rfind(text, 0) == 0 : lines[i].text == text) ++n;
    return n;
}
}  // namespace

std::string ScriptRunner::Describe(const Json& v) { return v.dump(); }

ScriptRunner::ScriptRunner() { RegisterCoreSteps(); }

void ScriptRunner::RegisterStep(const std::string& name, StepKind kind) { kinds_[name] = std::move(kind); }

bool ScriptRunner::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

std::string ScriptRunner::ValidateStep(const Json& step) const {
    if (!step.is_object() || step.size() != 1) return "a step is an object with one key";
    const std::string kind = step.begin().key();
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) return fmt::format("unknown step \"{}\"", kind);
    return it->second.validate ? it->second.validate(step.begin().value()) : "";
}

bool ScriptRunner::Parse(const std::string& text, std::string* error) {
    doc_ = Json::parse(text, nullptr, false);
    if (doc_.is_discarded() || !doc_.is_object()) {
        if (error) *error = "script: not a JSON object";
        return false;
    }
    for (auto& [k, v] : doc_.items())
        if (k != "seed" && k != "store" && k != "record" && k != "scene" && k != "steps" && k != "comment") {
            if (error) *error = fmt::format("script: unknown member \"{}\"", k);
            return false;
        }
    if (doc_.contains("seed") && !doc_["seed"].is_number_integer()) {
        if (error) *error = "script: \"seed\" must be an integer";
        return false;
    }
    if (doc_.contains("scene") && !doc_["scene"].is_string()) {
        if (error) *error = "script: \"scene\" must be a string";
        return false;
    }
    for (const char* m : {"store", "record"})
        if (doc_.contains(m) && !doc_[m].is_object()) {
            if (error) *error = fmt::format("script: \"{}\" must be an object", m);
            return false;
        }
    const Json steps = doc_.value("steps", Json::array());
    if (!steps.is_array()) {
        if (error) *error = "script: \"steps\" must be an array";
        return false;
    }
    steps_.clear();
    for (size_t i = 0; i < steps.size(); ++i) {
        Json step = steps[i];
        // {"until": CHECK, "timeout": S} carries two keys; keep steps one-keyed inside.
        if (step.is_object() && step.contains("until") && step.size() == 2 && step.contains("timeout"))
            step = Json{{"until", Json{{"check", step["until"]}, {"timeout", step["timeout"]}}}};
        else if (step.is_object() && step.contains("until"))
            step = Json{{"until", Json{{"check", step["until"]}}}};
        else if (step.is_object() && step.contains("key") && step.size() == 2 && step.contains("for"))
            step = Json{{"key", Json{{"name", step["key"]}, {"for", step["for"]}}}};
        const std::string e = ValidateStep(step);
        if (!e.empty()) {
            if (error) *error = fmt::format("script: step {}: {}", i + 1, e);
            return false;
        }
        steps_.push_back(std::move(step));
    }
    next_ = 0;
    state_ = {};
    failures_ = 0;
    sink_.Listen();  // only a script needs the lines kept
    return true;
}

StepStatus ScriptRunner::RunCheck(const Json& step, StepState& state) {
    const std::string kind = step.begin().key();
    return kinds_.at(kind).run(step.begin().value(), state, *this);
}

bool ScriptRunner::Update() {
    while (next_ < steps_.size()) {
        const Json& step = steps_[next_];
        const std::string kind = step.begin().key();
        if (!state_.started) {
            state_.started = true;
            state_.startScaled = Time::SinceStart();
            state_.startReal = Time::RealTime();
            state_.startFrame = Time::FrameCount();
        }
        const StepStatus s = kinds_.at(kind).run(step.begin().value(), state_, *this);
        if (s == StepStatus::Running) return true;
        if (s == StepStatus::Failed) {
            ++failures_;
            engine::Log::Error(fmt::format("FAIL step {} ({}): expected {}", next_ + 1, kind, state_.failure));
        }
        ++next_;
        state_ = {};
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The steps every run has

void ScriptRunner::RegisterCoreSteps() {
    RegisterStep("wait", {NeedNumber, [](const Json& v, StepState& s, ScriptRunner&) {
                              return Time::SinceStart() - s.startScaled + 1e-9 >= v.get<double>() ? StepStatus::Done
                                                                                                 : StepStatus::Running;
                          }});
    RegisterStep("wait_real", {NeedNumber, [](const Json& v, StepState& s, ScriptRunner&) {
                                   return Time::RealTime() - s.startReal + 1e-9 >= v.get<double>() ? StepStatus::Done
                                                                                                 : StepStatus::Running;
                               }});
    RegisterStep("frames", {[](const Json& v) { return v.is_number_integer() && v.get<long long>() >= 0 ? "" : "expected an integer >= 0"; },
                            [](const Json& v, StepState& s, ScriptRunner&) {
                                return Time::FrameCount() - s.startFrame >= v.get<uint64_t>() ? StepStatus::Done
                                                                                             : StepStatus::Running;
                            }});
    RegisterStep("until",
                 {[this](const Json& v) -> std::string {
                      if (!v.contains("timeout") || !v["timeout"].is_number() || v["timeout"].get<double>() < 0)
                          return "\"until\" needs a \"timeout\" in seconds";
                      const Json& check = v["check"];
                      if (!check.is_object() || check.size() != 1) return "\"until\" holds one check";
                      auto it = kinds_.find(check.begin().key());
                      if (it == kinds_.end() || !it->second.isCheck)
                          return fmt::format("\"{}\" is not a check", check.begin().key());
                      return it->second.validate ? it->second.validate(check.begin().value()) : "";
                  },
                  [](const Json& v, StepState& s, ScriptRunner& r) {
                      StepState inner;
                      if (r.RunCheck(v["check"], inner) == StepStatus::Done) return StepStatus::Done;
                      if (Time::RealTime() - s.startReal >= v["timeout"].get<double>()) {
                          s.failure = fmt::format("within {} s: {}", v["timeout"].get<double>(), inner.failure);
                          return StepStatus::Failed;
                      }
                      return StepStatus::Running;
                  }});
    RegisterStep("call", {[](const Json& v) { return NeedObject(v, {"target", "method"}, {"arg"}); },
                          [](const Json& v, StepState& s, ScriptRunner&) {
                              std::string err;
                              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                              if (!t.object) return Fail(s, "a target, got " + err);
                              const MethodArg arg = ToArg(v.value("arg", Json()));
                              err = CallMethod(*t.object, t.component ? t.component->TypeName() : "",
                                               v["method"].get<std::string>(), arg);
                              return err.empty() ? StepStatus::Done : Fail(s, "a bound method, got " + err);
                          }});
    RegisterStep("set", {[](const Json& v) { return NeedObject(v, {"target", "field", "value"}); },
                         [](const Json& v, StepState& s, ScriptRunner&) {
                             std::string err;
                             ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                             if (!t.object) return Fail(s, "a target, got " + err);
                             const std::string field = v["field"].get<std::string>();
                             Component* c = ScriptTargets::WithField(t, field);
                             if (!c) return Fail(s, "a field '" + field + "', got none on " + t.object->Path());
                             auto slot = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), field, &err);
                             if (!slot) return Fail(s, "a field, got " + err);
                             if (!FieldPath::Write(*slot, v["value"], &err)) return Fail(s, "a valid value, got " + err);
                             c->OnFieldsWritten();
                             return StepStatus::Done;
                         }});
    RegisterStep("load", {NeedString, [](const Json& v, StepState& s, ScriptRunner&) {
                              return SceneManager::Current().Load(v.get<std::string>())
                                         ? StepStatus::Done
                                         : Fail(s, "a scene, got none named " + v.dump());
                          }});
    RegisterStep("timescale", {NeedNumber, [](const Json& v, StepState&, ScriptRunner&) {
                                   Time::SetTimeScale(v.get<float>());
                                   return StepStatus::Done;
                               }});
    RegisterStep("mark", {nullptr, [](const Json&, StepState&, ScriptRunner& r) {
                              r.Mark();
                              return StepStatus::Done;
                          }});
    RegisterStep("teleport",
                 {[](const Json& v) { return NeedObject(v, {"target"}, {"position", "rotation"}); },
                  [](const Json& v, StepState& s, ScriptRunner&) {
                      std::string err;
                      ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                      if (!t.object) return Fail(s, "a target, got " + err);
                      auto vec = [](const Json& a, Vec3& out) {
                          if (!a.is_array() || a.size() != 3) return false;
                          for (size_t i = 0; i < 3; ++i) {
                              if (!a[i].is_number()) return false;
                              out[static_cast<int>(i)] = a[i].get<float>();
                          }
                          return true;
                      };
                      Vec3 p = t.object->Transform().Position(), r{};
                      if (v.contains("position") && !vec(v["position"], p)) return Fail(s, "[x, y, z], got " + v["position"].dump());
                      t.object->Transform().SetPosition(p);
                      if (v.contains("rotation")) {
                          if (!vec(v["rotation"], r)) return Fail(s, "[x, y, z], got " + v["rotation"].dump());
                          t.object->Transform().SetRotation(EulerDegrees(r));
                      }
                      return StepStatus::Done;
                  }});

    // Checks
    auto check = [this](const std::string& name, std::function<std::string(const Json&)> validate,
                        std::function<StepStatus(const Json&, StepState&, ScriptRunner&)> run) {
        RegisterStep(name, {std::move(validate), std::move(run), true});
    };
    check("expect_log", NeedString, [](const Json& v, StepState& s, ScriptRunner& r) {
        return CountLines(r, v.get<std::string>(), false) > 0 ? StepStatus::Done
                                                              : Fail(s, "a log line " + v.dump() + ", got none");
    });
    check("expect_log_prefix", NeedString, [](const Json& v, StepState& s, ScriptRunner& r) {
        return CountLines(r, v.get<std::string>(), true) > 0
                   ? StepStatus::Done
                   : Fail(s, "a log line starting with " + v.dump() + ", got none");
    });
    check("expect_no_log", NeedString, [](const Json& v, StepState& s, ScriptRunner& r) {
        const size_t n = CountLines(r, v.get<std::string>(), false);
        return n == 0 ? StepStatus::Done : Fail(s, fmt::format("no line {}, got {}", v.dump(), n));
    });
    check("expect_log_count",
          [](const Json& v) {
              if (auto e = NeedObject(v, {"text", "count"}); !e.empty()) return e;
              return v["text"].is_string() && v["count"].is_number_integer() ? std::string()
                                                                             : std::string("expected text and count");
          },
          [](const Json& v, StepState& s, ScriptRunner& r) {
              const size_t n = CountLines(r, v["text"].get<std::string>(), false);
              return n == v["count"].get<size_t>()
                         ? StepStatus::Done
                         : Fail(s, fmt::format("{} lines {}, got {}", v["count"].get<size_t>(), v["text"].dump(), n));
          });
    check("expect_active", [](const Json& v) { return NeedObject(v, {"target", "value"}); },
          [](const Json& v, StepState& s, ScriptRunner&) {
              std::string err;
              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
              const bool want = v["value"].get<bool>();
              const bool active = t.object && t.object->ActiveInHierarchy();
              if (!t.object && !want) return StepStatus::Done;  // gone counts as inactive
              return active == want ? StepStatus::Done
                                    : Fail(s, fmt::format("active {}, got {}", want, t.object ? (active ? "true" : "false") : err));
          });
    check("expect_field", [](const Json& v) { return NeedObject(v, {"target", "field", "equals"}, {"tolerance"}); },
          [](const Json& v, StepState& s, ScriptRunner&) {
              std::string err;
              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
              if (!t.object) return Fail(s, v["equals"].dump() + ", got " + err);
              const std::string field = v["field"].get<std::string>();
              Component* c = ScriptTargets::WithField(t, field);
              if (!c) return Fail(s, v["equals"].dump() + ", got no field '" + field + "' on " + t.object->Path());
              auto slot = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), field, &err);
              if (!slot) return Fail(s, v["equals"].dump() + ", got " + err);
              const Json actual = FieldPath::ToJson(*slot);
              return FieldPath::Equal(actual, v["equals"], Tolerance(v))
                         ? StepStatus::Done
                         : Fail(s, v["equals"].dump() + ", got " + actual.dump());
          });
    check("expect_scene", NeedString, [](const Json& v, StepState& s, ScriptRunner&) {
        const std::string& a = SceneManager::Current().ActiveSceneName();
        return a == v.get<std::string>() ? StepStatus::Done : Fail(s, v.dump() + ", got \"" + a + "\"");
    });
    check("expect_timescale", [](const Json& v) { return v.is_number() ? "" : "expected a number"; },
          [](const Json& v, StepState& s, ScriptRunner&) {
              return std::abs(Time::TimeScale() - v.get<double>()) <= 1e-4
                         ? StepStatus::Done
                         : Fail(s, fmt::format("{}, got {}", v.get<double>(), Time::TimeScale()));
          });
}

}  // namespace engine
