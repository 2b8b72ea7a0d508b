#pragma once
// Plays a headless script (docs/SCRIPTS.md): steps run between frames; a step that waits lets
// frames run. Checks that fail are reported and the run goes on; the verdict is the exit code
// (0 all passed, 1 a check failed, 2 the script is malformed). Layers add their own step kinds.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

enum class StepStatus { Running, Done, Failed };

// Per-step scratch state, fresh for each step.
struct StepState {
    bool started = false;
    double startScaled = 0;
    double startReal = 0;
    uint64_t startFrame = 0;
    std::string failure;  // set with Failed: "expected …, got …"
};

class ScriptRunner;

// Helpers for step kinds: argument checks ("" when well formed) and failing a step.
namespace step {
// An object with every required member and no member outside required and optional.
std::string NeedMembers(const nlohmann::ordered_json& v, std::initializer_list<const char*> required,
                        std::initializer_list<const char*> optional = {});
std::string NeedString(const nlohmann::ordered_json& v);
std::string NeedNumber(const nlohmann::ordered_json& v);  // a number >= 0
// Sets the failure text ("X, got Y": the runner prefixes "expected ") and returns Failed.
StepStatus Fail(StepState& state, std::string failure);
}  // namespace step

struct StepKind {
    // "" when the argument is well formed.
    std::function<std::string(const nlohmann::ordered_json&)> validate;
    // Called before each frame until it returns Done or Failed.
    std::function<StepStatus(const nlohmann::ordered_json&, StepState&, ScriptRunner&)> run;
    bool isCheck = false;  // instant and usable inside "until"
};

class ScriptRunner {
public:
    using Json = nlohmann::ordered_json;
    ScriptRunner();

    void RegisterStep(const std::string& name, StepKind kind);
    bool HasStep(const std::string& name) const { return kinds_.count(name) > 0; }

    // Parses and validates the whole script; false with `error` (exit code 2).
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, std::string* error);
    const Json& Document() const { return doc_; }

    // Runs steps until one waits or the script ends. Returns false once finished.
    bool Update();
    bool Finished() const { return next_ >= steps_.size(); }
    int Verdict() const { return failures_ == 0 ? 0 : 1; }
    int Failures() const { return failures_; }

    // Log lines written since the start or the latest mark.
    const CaptureSink& Log() const { return sink_; }
    size_t MarkIndex() const { return mark_; }
    void Mark() { mark_ = sink_.Lines().size(); }

    // Runs a check step now (for "until").
    StepStatus RunCheck(const Json& step, StepState& state);
    static std::string Describe(const Json& v);

private:
    std::string ValidateStep(const Json& step) const;
    void RegisterCoreSteps();

    std::map<std::string, StepKind> kinds_;
    Json doc_;
    std::vector<Json> steps_;
    size_t next_ = 0;
    StepState state_;
    int failures_ = 0;
    CaptureSink sink_{CaptureSink::Start::Later};
    size_t mark_ = 0;
};

}  // namespace engine
