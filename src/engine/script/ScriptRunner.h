#pragma once
// Plays a headless script (docs/SCRIPTS.md): steps run between frames; a step that waits lets
// frames run. Checks that fail are reported and the run goes on; the verdict is the exit code
// (0 all passed, 1 a check failed, 2 the script is malformed). Layers add their own step kinds.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/script/ScriptValues.h"

namespace engine {

enum class StepStatus { Running, Done, Failed };

// Per-step scratch state, fresh for each step.
struct StepState {
    bool started = false;
    double startScaled = 0;
    double startReal = 0;
    uint64_t startFrame = 0;
    std::string failure;  // set with Failed: "expected …, got …"
    // A step that runs others ("repeat"): which of them is running, how many rounds are done, and
    // the running one's own state.
    size_t cursor = 0;
    size_t rounds = 0;
    std::shared_ptr<StepState> inner;
};

class ScriptRunner;

// Helpers for step kinds: argument checks ("" when well formed) and failing a step.
namespace step {
// An object with every required member and no member outside required and optional.
std::string NeedMembers(const nlohmann::ordered_json& v, std::initializer_list<const char*> required,
                        std::initializer_list<const char*> optional = {});
std::string NeedString(const nlohmann::ordered_json& v);
std::string NeedNumber(const nlohmann::ordered_json& v);  // a number >= 0

// Argument types for NeedArgs.
enum class Arg {
    Any,
    String,
    Number,
    Seconds,  // a number >= 0
    Integer,
    Count,  // an integer >= 0
    Bool,
    Vec3,         // [x, y, z]
    TargetOrVec3  // a target name or [x, y, z]
};
struct Member {
    const char* name;
    Arg type;
};
// "" when `x` has the type, else what it should be ("a string").
std::string TypeError(const nlohmann::ordered_json& x, Arg type);
// An object with every required member, no other than the optional ones, each of its type; else the
// first problem ("\"target\" must be a string, got 5").
std::string NeedArgs(const nlohmann::ordered_json& v, std::initializer_list<Member> required,
                     std::initializer_list<Member> optional = {});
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

// Told of every step as it starts (the recorder copies the acting ones).
using StepObserver = std::function<void(const std::string& kind, const nlohmann::ordered_json& arg)>;

class ScriptRunner {
public:
    using Json = nlohmann::ordered_json;
    ScriptRunner();

    void RegisterStep(const std::string& name, StepKind kind);
    bool HasStep(const std::string& name) const { return kinds_.count(name) > 0; }

    // Parses and validates the whole script; false with `error` (exit code 2). An
    // {"include": FILE} step is replaced by the steps of FILE, a plain file name in `baseDir` (the
    // script's own folder when loaded from a file).
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, std::string* error, const std::string& baseDir = ".");
    const Json& Document() const { return doc_; }

    // Runs steps until one waits or the script ends. Returns false once finished.
    bool Update();
    bool Finished() const { return next_ >= steps_.size(); }
    int Verdict() const { return failures_ == 0 ? 0 : 1; }
    int Failures() const { return failures_; }

    // Log lines written since the start or the latest mark.
    const CaptureSink& Log() const { return sink_; }
    size_t MarkIndex() const { return mark_; }
    void Mark();
    // Called at every mark (counters that count "since the latest mark" take their base).
    void OnMark(std::function<void()> f) { markListeners_.push_back(std::move(f)); }

    // Readable and writable values of targets; layers add their properties.
    ScriptValues& Values() { return values_; }
    const ScriptValues& Values() const { return values_; }

    // A step of a recorded run sets the next frame's length; the loop takes it (once).
    void SetNextFrameTime(float seconds) { nextFrameTime_ = seconds; }
    float TakeFrameTime(float fallback) {
        const float t = nextFrameTime_.value_or(fallback);
        nextFrameTime_.reset();
        return t;
    }
    void SetStepObserver(StepObserver f) { observer_ = std::move(f); }

    // How a "screenshot" step writes the composed frame; set by the windowed loop ("" or why not).
    using Screenshooter = std::function<std::string(const std::string& path)>;
    void SetScreenshooter(Screenshooter f) { screenshooter_ = std::move(f); }
    const Screenshooter& GetScreenshooter() const { return screenshooter_; }

    // Text that the state hash covers, by source ("record", "store", "objects"); layers add theirs.
    void AddStateSource(std::string name, std::function<std::string()> text);
    // FNV-1a 64 over every source, in the order they were added: 16 hex digits.
    std::string StateHash() const;

    // Runs a check step now (for "until"), or any registered step (a step built on another one).
    StepStatus RunCheck(const Json& step, StepState& state);
    bool IsCheck(const std::string& kind) const;
    static constexpr int kMaxDepth = 64;  // nesting of arrays and objects a script may use
    static std::string Describe(const Json& v);

private:
    std::string ValidateStep(const Json& step) const;
    std::string ValidateCheck(const Json& check) const;  // one check step, for "until" and "repeat"
    StepStatus RunRepeat(const Json& arg, StepState& state);
    // Appends the document's steps (includes expanded) to steps_; "" or the problem.
    std::string AddSteps(const Json& steps, const std::string& baseDir, const std::string& file, int depth);
    void RegisterCoreSteps();

    std::map<std::string, StepKind> kinds_;
    Json doc_;
    std::vector<Json> steps_;
    std::vector<std::string> stepNames_;  // "12", or "last.json:3" for a step of an included file
    size_t next_ = 0;
    StepState state_;
    int failures_ = 0;
    CaptureSink sink_{CaptureSink::Start::Later};
    size_t mark_ = 0;
    std::vector<std::function<void()>> markListeners_;
    ScriptValues values_;
    std::optional<float> nextFrameTime_;
    StepObserver observer_;
    Screenshooter screenshooter_;
    std::vector<std::pair<std::string, std::function<std::string()>>> stateSources_;
};

}  // namespace engine
