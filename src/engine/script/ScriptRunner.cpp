/*
 * Reads a JSON script of steps, checks it as a whole before anything plays, and then drives a
 * running game with it frame by frame. Step kinds sit in a table by name, each with a validator
 * used while parsing and a run function used while playing, so kinds must be registered before a
 * script is parsed. Parsing flattens includes and short forms into one list of one-keyed steps.
 * Each update works through that list until a step is still running, keeping the step's start
 * times and progress in a state that is reset when the step ends. Failures are logged and counted,
 * and the script goes on.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <fmt/format.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Binding.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/script/FieldPath.h"
#include "engine/script/ScriptTargets.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace step {
// The validators here return an empty string to accept a value and a message to refuse it; the
// message ends up behind the step's place and kind in the parse error.
std::string NeedNumber(const Json& v) { return v.is_number() && v.get<double>() >= 0 ? "" : "expected a number >= 0"; }
std::string NeedString(const Json& v) { return v.is_string() ? "" : "expected a string"; }

// Tests which members are present, not their types; NeedArgs does both.
std::string NeedMembers(const Json& v, std::initializer_list<const char*> required,
                        std::initializer_list<const char*> optional) {
    if (!v.is_object()) return "expected an object";
    for (const char* r : required)
        if (!v.contains(r)) return fmt::format("missing \"{}\"", r);
    // Members are a closed list, so a misspelt optional member is reported instead of being
    // silently ignored.
    for (auto& [k, x] : v.items()) {
        bool known = false;
        for (const char* r : required) known |= k == r;
        for (const char* o : optional) known |= k == o;
        if (!known) return fmt::format("unknown member \"{}\"", k);
    }
    return "";
}

// Returns only the noun phrase for what was wanted, such as "an integer", or an empty string if
// the value fits. NeedArgs and NeedType build their different sentences around it.
std::string TypeError(const Json& x, Arg type) {
    // The size is tested here because ToVec3 later indexes three elements without looking.
    auto vec3 = [](const Json& a) {
        if (!a.is_array() || a.size() != 3) return false;
        for (const Json& e : a)
            if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
        return true;
    };
    switch (type) {
        case Arg::Any: return "";
        case Arg::String: return x.is_string() ? "" : "a string";
        case Arg::Number: return x.is_number() && std::isfinite(x.get<double>()) ? "" : "a number";
        case Arg::Seconds: return x.is_number() && x.get<double>() >= 0 && std::isfinite(x.get<double>()) ? "" : "a number >= 0";
        case Arg::Integer: return x.is_number_integer() ? "" : "an integer";
        // The JSON parser stores 3 as unsigned and -3 as signed, while code that builds a value
        // may store 3 as signed, so both kinds are accepted. 3.0 is a float and is refused.
        case Arg::Count: return x.is_number_unsigned() || (x.is_number_integer() && x.get<long long>() >= 0) ? "" : "an integer >= 0";
        case Arg::Bool: return x.is_boolean() ? "" : "true or false";
        case Arg::Vec3: return vec3(x) ? "" : "[x, y, z]";
        case Arg::TargetOrVec3: return x.is_string() || vec3(x) ? "" : "a target or [x, y, z]";
    }
    return "";
}

// Checks presence first, then walks the members given: each must be listed and have the listed
// type. {"target": 5} with a String target gives "\"target\" must be a string, got 5".
std::string NeedArgs(const Json& v, std::initializer_list<Member> required, std::initializer_list<Member> optional) {
    if (!v.is_object()) return "expected an object";
    for (const Member& m : required)
        if (!v.contains(m.name)) return fmt::format("missing \"{}\"", m.name);
    for (auto& [k, x] : v.items()) {
        const Member* found = nullptr;
        for (const Member& m : required)
            if (k == m.name) found = &m;
        for (const Member& m : optional)
            if (k == m.name) found = &m;
        if (!found) return fmt::format("unknown member \"{}\"", k);
        if (auto e = TypeError(x, found->type); !e.empty()) return fmt::format("\"{}\" must be {}, got {}", k, e, x.dump());
    }
    return "";
}

// The text has to read on after "expected", because Update logs it that way: "a target, got ..."
// becomes "expected a target, got ...". Returning the status lets a run function fail in one
// statement.
StepStatus Fail(StepState& s, std::string m) {
    s.failure = std::move(m);
    return StepStatus::Failed;
}
}  // namespace step

namespace {
using step::Arg;
using step::Fail;
using step::NeedArgs;
using step::NeedNumber;
using step::NeedString;

// For steps whose whole argument is a single value rather than an object of members.
std::string NeedType(const Json& v, Arg type) {
    const std::string e = step::TypeError(v, type);
    return e.empty() ? e : fmt::format("expected {}, got {}", e, v.dump());
}

// The order matters: is_number also holds for integers, so the integer test must come before it or
// 3 would be passed as a float. Null, arrays and objects become monostate, the same as no
// argument.
MethodArg ToArg(const Json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer()) return a.get<int>();
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    return std::monostate{};
}

// The tolerance is optional: {"equals": 2, "tolerance": 0.5} gives 0.5, and without the member the
// small default applies.
double Tolerance(const Json& v) {
    if (v.is_object())
        if (auto t = v.find("tolerance"); t != v.end() && t->is_number()) return t->get<double>();
    return 1e-4;
}

// Needs an array of three numbers, which the Vec3 argument types have established during
// validation.
Vec3 ToVec3(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Counts from the last mark to the newest line, so lines logged before the mark cannot satisfy or
// spoil a check. Without prefix the whole line must be equal.
size_t CountLines(const ScriptRunner& r, const std::string& text, bool prefix) {
    size_t n = 0;
    const auto& lines = r.Log().Lines();
    // rfind with position 0 can match only at the start of the line, which makes it a "starts
    // with" test that does not search the rest.
    for (size_t i = r.MarkIndex(); i < lines.size(); ++i)
        if (prefix ? lines[i].text.rfind(text, 0) == 0 : lines[i].text == text) ++n;
    return n;
}

// Deepest nesting of arrays and objects in JSON text (strings skipped); stops counting past `limit`.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets behind it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The text {"steps":[{ reaches 3 here: object, array, object.
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, enough for the callers, which only compare it with the
            // limit.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // A surplus closing bracket takes the depth below zero, but the parser refuses such
            // text afterwards.
            --depth;
        }
    }
    return deepest;
}

// Checks everything around the steps; the steps themselves are left to AddSteps, which knows the
// registered kinds. The document must already be known to be an object.
std::string ValidateDocument(const Json& doc) {
    for (auto& [k, v] : doc.items())
        if (k != "seed" && k != "store" && k != "record" && k != "scene" && k != "steps" && k != "comment")
            return fmt::format("unknown member \"{}\"", k);
    if (doc.contains("seed")) {
        const Json& s = doc["seed"];
        // Unsigned values are compared with the 32-bit maximum, so 4294967296 is refused. A
        // negative number is stored as signed and fails the second test.
        const bool inRange = s.is_number_unsigned() ? s.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()
                                                    : s.is_number_integer() && s.get<long long>() >= 0;
        if (!inRange) return fmt::format("\"seed\" must be an integer from 0 to 4294967295, got {}", s.dump());
    }
    if (doc.contains("scene") && !doc["scene"].is_string()) return "\"scene\" must be a string";
    for (const char* m : {"store", "record"})
        if (doc.contains(m) && !doc[m].is_object()) return fmt::format("\"{}\" must be an object", m);
    if (doc.contains("store"))
        for (auto& [key, value] : doc["store"].items()) {
            // Integers are tested by how they are stored: -2147483648 is signed and passes,
            // 2147483648 is unsigned and over the limit. A float must fit the float range, so 1e39
            // is refused, as are booleans, null, arrays and objects.
            const bool ok = value.is_string() ||
                            (value.is_number_integer() && !value.is_number_unsigned() &&
                             value.get<long long>() >= std::numeric_limits<int>::min() &&
                             value.get<long long>() <= std::numeric_limits<int>::max()) ||
                            (value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<int>::max()) ||
                            (value.is_number_float() && std::isfinite(value.get<double>()) &&
                             std::abs(value.get<double>()) <= std::numeric_limits<float>::max());
            if (!ok)
                return fmt::format("store entry \"{}\" must be a string, a 32-bit integer or a float, got {}", key,
                                   value.dump());
        }
    if (doc.contains("steps") && !doc["steps"].is_array()) return "\"steps\" must be an array";
    return "";
}

// Objects made from a template (by its name) or carrying a tag: live and active ones only.
size_t CountObjects(const std::string& templateName, const std::string& tag) {
    // The tag is looked at only when the template name is empty; expect_count makes sure that
    // exactly one of the two members is given.
    size_t n = 0;
    World::Current().ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && !o.IsDestroying() &&
            (templateName.empty() ? o.CompareTag(tag) : o.TemplateName() == templateName))
            ++n;
        return true;
    });
    return n;
}
}  // namespace

std::string ScriptRunner::Describe(const Json& v) { return v.dump(); }

// The core kinds are there from the start, so a kind registered later under the same name takes
// the place of the core one.
ScriptRunner::ScriptRunner() { RegisterCoreSteps(); }

// Assigns, so registering a name again replaces the earlier kind. A step whose kind is not
// registered by the time of Parse makes the parse fail.
void ScriptRunner::RegisterStep(const std::string& name, StepKind kind) { kinds_[name] = std::move(kind); }

// Moves the point from which the log checks count. The listeners run after the move, so whatever
// they log counts as after the mark.
void ScriptRunner::Mark() {
    mark_ = sink_.Lines().size();
    for (auto& f : markListeners_) f();
}

// Sources are kept in the order they were added, and that order is part of the state hash.
void ScriptRunner::AddStateSource(std::string name, std::function<std::string()> text) {
    stateSources_.emplace_back(std::move(name), std::move(text));
}

// Folds each source's name and current text into one 64-bit number, byte by byte with an xor and a
// multiply, and prints it as 16 hex digits. Two runs can be compared only if they added the same
// sources in the same order.
std::string ScriptRunner::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        // Without this step the texts "ab", "c" and "a", "bc" would give the same hash.
        h ^= 0xff;  // a separator no text holds
        h *= 1099511628211ull;
    };
    for (const auto& [name, text] : stateSources_) {
        mix(name);
        mix(text());
    }
    return fmt::format("{:016x}", h);
}

// An unknown kind is simply not a check.
bool ScriptRunner::IsCheck(const std::string& kind) const {
    auto it = kinds_.find(kind);
    return it != kinds_.end() && it->second.isCheck;
}

// Reads the whole file and hands it to Parse with the script's own folder, where included files
// are looked up. A bare file name has no parent path, so "." is used for it.
bool ScriptRunner::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return Parse(ss.str(), error, dir.empty() ? "." : dir);
}

// Expects the one-keyed form that Canonical produces; the two-keyed short forms would be refused
// here. The kind is put before the validator's message so the reader sees which step it speaks of.
std::string ScriptRunner::ValidateStep(const Json& step) const {
    if (!step.is_object() || step.size() != 1) return "a step is an object with one key";
    const std::string kind = step.begin().key();
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) return fmt::format("unknown step \"{}\"", kind);
    // A kind registered without a validator accepts any argument.
    const std::string e = it->second.validate ? it->second.validate(step.begin().value()) : "";
    return e.empty() ? e : fmt::format("({}) {}", kind, e);
}

// Replaces whatever script was loaded. Playback state is reset only after every step has been
// accepted, and a failure leaves an empty document and no steps, so a following Update finds
// nothing to play.
bool ScriptRunner::Parse(const std::string& text, std::string* error, const std::string& baseDir) {
    auto fail = [&](const std::string& m) {
        if (error) *error = "script: " + m;
        doc_ = Json::object();
        steps_.clear();
        stepNames_.clear();
        return false;
    };
    // Measured on the raw text before a tree is built, because Canonical and dump walk the tree
    // recursively and need a bounded depth.
    if (NestingDepth(text, kMaxDepth) > kMaxDepth)
        return fail(fmt::format("nested deeper than {} levels", kMaxDepth));
    // The false turns exceptions off: bad text comes back as a discarded value, tested on the next
    // line.
    doc_ = Json::parse(text, nullptr, false);
    if (doc_.is_discarded() || !doc_.is_object()) return fail("not a JSON object");
    if (const std::string e = ValidateDocument(doc_); !e.empty()) return fail(e);
    // AddSteps appends, so steps of an earlier script have to go first.
    steps_.clear();
    stepNames_.clear();
    // A document without "steps" is valid and plays as an empty list.
    if (const std::string e = AddSteps(doc_.value("steps", Json::array()), baseDir, "", 0); !e.empty()) return fail(e);
    next_ = 0;
    state_ = {};
    failures_ = 0;
    sink_.Listen();  // only a script needs the lines kept
    return true;
}

namespace {
constexpr int kMaxIncludeDepth = 8;  // an include cycle ends here

// A plain file name: the included file sits beside the script, never elsewhere.
bool PlainFileName(const std::string& name) {
    // The length and the special names are tested before the path is put together, as "." and ".."
    // name folders and not files.
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // Both slashes are refused on every platform, so a script behaves the same everywhere. A NUL,
    // which JSON can write as an escape, would cut the name short once it is passed on as a C
    // string.
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}
}  // namespace

namespace {
// The short forms a script may write, in the one-keyed form the steps take; a repeat's steps too.
Json Canonical(Json step) {
    // {"until": CHECK, "timeout": S} carries two keys; keep steps one-keyed inside.
    if (step.is_object() && step.contains("until") && step.size() == 2 && step.contains("timeout"))
        step = Json{{"until", Json{{"check", step["until"]}, {"timeout", step["timeout"]}}}};
    else if (step.is_object() && step.contains("until"))
        step = Json{{"until", Json{{"check", step["until"]}}}};
    else if (step.is_object() && step.contains("key") && step.size() == 2 && step.contains("for"))
        step = Json{{"key", Json{{"name", step["key"]}, {"for", step["for"]}}}};
    // Runs after the rewriting above and recurses, so short forms work in repeats within repeats.
    // A repeat of the wrong shape is left as it is for the validator to report.
    if (step.is_object() && step.size() == 1 && step.contains("repeat") && step["repeat"].is_object() &&
        step["repeat"].contains("steps") && step["repeat"]["steps"].is_array())
        for (Json& inner : step["repeat"]["steps"]) inner = Canonical(std::move(inner));
    return step;
}
}  // namespace

// Appends the steps to steps_ and, in parallel, their places to stepNames_: "3" for the main
// script's third step, "common.json:2" for the second step of an included file. It stops at the
// first error and leaves what it has appended; Parse then clears it.
std::string ScriptRunner::AddSteps(const Json& steps, const std::string& baseDir, const std::string& file, int depth) {
    for (size_t i = 0; i < steps.size(); ++i) {
        // A copy, because Canonical rewrites the step while the source document is const.
        Json step = steps[i];
        const std::string where = file.empty() ? fmt::format("{}", i + 1) : fmt::format("{}:{}", file, i + 1);
        if (step.is_object() && step.size() == 1 && step.contains("include")) {
            const Json& name = step["include"];
            if (!name.is_string() || !PlainFileName(name.get<std::string>()))
                return fmt::format("step {}: (include) expected a file name beside the script, got {}", where, name.dump());
            // The main script is depth 0, so eight includes may be nested and the ninth is
            // refused. A file that includes itself ends here with an error instead of recursing
            // on.
            if (depth + 1 > kMaxIncludeDepth)
                return fmt::format("step {}: (include) includes nested deeper than {}", where, kMaxIncludeDepth);
            const std::string path = (std::filesystem::path(baseDir) / name.get<std::string>()).string();
            std::ifstream in(path);
            if (!in) return fmt::format("step {}: (include) cannot read {}", where, path);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            // Each included text is measured on its own, before it is parsed, as Parse does for
            // the main one.
            if (NestingDepth(text, kMaxDepth) > kMaxDepth)
                return fmt::format("{}: nested deeper than {} levels", path, kMaxDepth);
            const Json inc = Json::parse(text, nullptr, false);
            if (inc.is_discarded() || !inc.is_object()) return fmt::format("{}: not a JSON object", path);
            // Seed, store, record values and scene belong to the whole run, so only the main
            // document may carry them.
            for (auto& [k, v] : inc.items())
                if (k != "steps" && k != "comment")
                    return fmt::format("{}: an included file holds only \"steps\" (and \"comment\"), got \"{}\"", path, k);
            if (!inc.contains("steps") || !inc["steps"].is_array()) return fmt::format("{}: \"steps\" must be an array", path);
            // baseDir is passed on unchanged, so includes inside an included file are also found
            // beside the main script. The error already names its file and step and is returned as
            // it is.
            if (const std::string e = AddSteps(inc["steps"], baseDir, name.get<std::string>(), depth + 1); !e.empty())
                return e;
            continue;
        }
        // Has to come before ValidateStep, which accepts one key only.
        step = Canonical(std::move(step));
        const std::string e = ValidateStep(step);
        if (!e.empty()) return fmt::format("step {}: {}", where, e);
        steps_.push_back(std::move(step));
        // Both lists must grow together: Update uses the same index for the step and for its name
        // in the log.
        stepNames_.push_back(where);
    }
    return "";
}

namespace {
// A step whose arguments passed validation can still meet a value of the wrong type deep inside;
// that fails the step instead of ending the program.
StepStatus Guarded(const StepKind& kind, const Json& arg, StepState& state, ScriptRunner& r) {
    // Catches JSON errors only, such as a get of the wrong type; any other exception goes through
    // to the caller.
    try {
        return kind.run(arg, state, r);
    } catch (const nlohmann::json::exception& e) {
        return Fail(state, std::string("well-formed arguments, got ") + e.what());
    }
}
}  // namespace

// Like ValidateStep, but for the check inside an "until" or a "repeat", which must also be marked
// as a check. The text "one check" is compared word for word by the validator of "until", so
// change both together.
std::string ScriptRunner::ValidateCheck(const Json& check) const {
    if (!check.is_object() || check.size() != 1) return "one check";
    auto it = kinds_.find(check.begin().key());
    if (it == kinds_.end() || !it->second.isCheck) return fmt::format("\"{}\" is not a check", check.begin().key());
    return it->second.validate ? it->second.validate(check.begin().value()) : "";
}

// Runs the steps in turn, round after round, until the check holds (tried before each step and
// every frame: the step in progress is then dropped). A frame runs at most one round, so a round of
// instant steps still lets the game go on.
StepStatus ScriptRunner::RunRepeat(const Json& v, StepState& s) {
    const Json& steps = v["steps"];
    const double timeout = v["timeout"].get<double>();
    // The inner step needs a state that outlives this call, since a step such as "wait" may take
    // many frames. It is made on first use and shared by all rounds.
    if (!s.inner) s.inner = std::make_shared<StepState>();
    // Counts the steps begun in this call. With two instant steps both run, then the third start
    // finds begun at 2 and waits for the next frame. A step carried over from the last frame is
    // not counted.
    size_t begun = 0;
    for (;;) {
        // Each try gets a fresh state, and the check comes before the timeout, so a check that
        // holds at the very end still passes.
        StepState check;
        if (RunCheck(v["until"], check) == StepStatus::Done) return StepStatus::Done;
        // Measured from the start of the repeat, not of the round. The last reason the check
        // failed goes into the message.
        if (Time::RealTime() - s.startReal >= timeout)
            return Fail(s, fmt::format("within {} s ({} rounds): {}", timeout, s.rounds, check.failure));
        StepState& in = *s.inner;
        const Json& step = steps[s.cursor];
        const std::string kind = step.begin().key();
        if (!in.started) {
            if (begun == steps.size()) return StepStatus::Running;
            ++begun;
            // Start times are taken anew for each inner step, so a "wait" in a later round counts
            // from its own beginning.
            in.started = true;
            in.startScaled = Time::SinceStart();
            in.startReal = Time::RealTime();
            in.startFrame = Time::FrameCount();
            // The observer hears of a step once each time it begins, so in a repeat it hears of it
            // again every round.
            if (observer_) observer_(kind, step.begin().value());
        }
        const StepStatus st = Guarded(kinds_.at(kind), step.begin().value(), in, *this);
        if (st == StepStatus::Running) return StepStatus::Running;
        // One failing inner step fails the whole repeat. Rounds and cursor count from 0 and are
        // shown from 1: "(round 2, step 1 call)".
        if (st == StepStatus::Failed)
            return Fail(s, fmt::format("{} (round {}, step {} {})", in.failure, s.rounds + 1, s.cursor + 1, kind));
        in = {};
        // The inner state was just reset, so the next pass begins a new step. rounds counts
        // completed rounds only.
        if (++s.cursor == steps.size()) {
            s.cursor = 0;
            ++s.rounds;
        }
    }
}

// Looks the check up and runs it once; the caller decides whether to try again. The failure text
// stays in the state passed in, from which "until" and RunRepeat take it.
StepStatus ScriptRunner::RunCheck(const Json& step, StepState& state) {
    const std::string kind = step.begin().key();
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) return Fail(state, "a known step, got \"" + kind + "\"");
    return Guarded(it->second, step.begin().value(), state, *this);
}

// Call it once per frame; it returns true while a step is still running and false when the script
// is through. Instant steps do not cost a frame: all of them up to the next running step happen in
// one call.
bool ScriptRunner::Update() {
    while (next_ < steps_.size()) {
        const Json& step = steps_[next_];
        const std::string kind = step.begin().key();
        // Start times are taken when a step is first reached, not when the script was loaded, so
        // each step's waiting is measured from there.
        if (!state_.started) {
            state_.started = true;
            state_.startScaled = Time::SinceStart();
            state_.startReal = Time::RealTime();
            state_.startFrame = Time::FrameCount();
            if (observer_) observer_(kind, step.begin().value());
        }
        // at() finds the kind because Parse refused steps with unknown ones.
        const StepStatus s = Guarded(kinds_.at(kind), step.begin().value(), state_, *this);
        if (s == StepStatus::Running) return true;
        if (s == StepStatus::Failed) {
            // A failure does not end the script: it is counted and logged with the step's place,
            // and the next step follows in the same call.
            ++failures_;
            engine::Log::Error(fmt::format("FAIL step {} ({}): expected {}", stepNames_[next_], kind, state_.failure));
        }
        ++next_;
        state_ = {};
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The steps every run has

void ScriptRunner::RegisterCoreSteps() {
    // Each kind below gives a validator, run once while parsing, and a run function, called again
    // each frame while it returns Running. The run functions read their arguments without testing
    // types because the validator has done so.
    auto seconds = [](const Json& v) { return NeedType(v, Arg::Seconds); };
    auto text = [](const Json& v) { return NeedType(v, Arg::String); };
    RegisterStep("wait", {seconds, [](const Json& v, StepState& s, ScriptRunner&) {
                              // The tiny margin keeps a rounding error in the subtraction from
                              // costing another frame. A wait of 0 is done at once.
                              return Time::SinceStart() - s.startScaled + 1e-9 >= v.get<double>() ? StepStatus::Done
                                                                                                 : StepStatus::Running;
                          }});
    RegisterStep("wait_real", {seconds, [](const Json& v, StepState& s, ScriptRunner&) {
                                   // As "wait", but on the RealTime clock, taken from startReal.
                                   return Time::RealTime() - s.startReal + 1e-9 >= v.get<double>() ? StepStatus::Done
                                                                                                 : StepStatus::Running;
                               }});
    RegisterStep("frames", {[](const Json& v) { return NeedType(v, Arg::Count); },
                            [](const Json& v, StepState& s, ScriptRunner&) {
                                // Begun in frame 10, "frames": 3 is done in frame 13; 0 is done at
                                // once.
                                return Time::FrameCount() - s.startFrame >= v.get<uint64_t>() ? StepStatus::Done
                                                                                             : StepStatus::Running;
                            }});
    RegisterStep("until",
                 {[this](const Json& v) -> std::string {
                      // Canonical has moved the timeout in beside the check by now. contains is
                      // false for anything but an object, so other values are refused here before
                      // they are indexed.
                      if (!v.contains("timeout") || !v["timeout"].is_number() || v["timeout"].get<double>() < 0)
                          return "\"until\" needs a \"timeout\" in seconds";
                      // Rewords the one message that would not make sense by itself in a step
                      // error.
                      const std::string e = ValidateCheck(v["check"]);
                      return e == "one check" ? "\"until\" holds one check" : e;
                  },
                  [](const Json& v, StepState& s, ScriptRunner& r) {
                      // The check is tried before the clock is read, so it is tried at least once
                      // even with a timeout of 0. Its own failure is kept only as the reason in
                      // the timeout message.
                      StepState inner;
                      if (r.RunCheck(v["check"], inner) == StepStatus::Done) return StepStatus::Done;
                      if (Time::RealTime() - s.startReal >= v["timeout"].get<double>()) {
                          s.failure = fmt::format("within {} s: {}", v["timeout"].get<double>(), inner.failure);
                          return StepStatus::Failed;
                      }
                      return StepStatus::Running;
                  }});
    RegisterStep("repeat",
                 {[this](const Json& v) -> std::string {
                      if (std::string e = NeedArgs(v, {{"steps", Arg::Any}, {"until", Arg::Any}, {"timeout", Arg::Seconds}}); !e.empty())
                          return e;
                      // RunRepeat reads the step at cursor 0 without looking, so an empty list
                      // must not get through.
                      if (!v["steps"].is_array() || v["steps"].empty()) return "\"steps\" is a non-empty array of steps";
                      if (std::string e = ValidateCheck(v["until"]); !e.empty()) return "\"until\": " + e;
                      for (size_t i = 0; i < v["steps"].size(); ++i) {
                          const Json& inner = v["steps"][i];
                          // AddSteps expands includes only where they stand directly in a list of
                          // steps, not within a repeat's argument.
                          if (inner.is_object() && inner.contains("include"))
                              return fmt::format("step {} of \"steps\": an include cannot stand inside a repeat", i + 1);
                          // The inner steps are in one-keyed form already, since Canonical went
                          // through them, so they can be validated like any other step.
                          if (std::string e = ValidateStep(inner); !e.empty()) return fmt::format("step {} of \"steps\": {}", i + 1, e);
                      }
                      return "";
                  },
                  [this](const Json& v, StepState& s, ScriptRunner&) { return RunRepeat(v, s); }});
    RegisterStep("call", {[](const Json& v) { return NeedArgs(v, {{"target", Arg::String}, {"method", Arg::String}}, {{"arg", Arg::Any}}); },
                          [](const Json& v, StepState& s, ScriptRunner&) {
                              std::string err;
                              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                              if (!t.object) return Fail(s, "a target, got " + err);
                              // A missing "arg" is read as null, which ToArg turns into monostate.
                              const MethodArg arg = ToArg(v.value("arg", Json()));
                              // The type name is empty when the target resolved to an object
                              // without a component.
                              err = CallMethod(*t.object, t.component ? t.component->TypeName() : "",
                                               v["method"].get<std::string>(), arg);
                              return err.empty() ? StepStatus::Done : Fail(s, "a bound method, got " + err);
                          }});
    RegisterStep("set", {[](const Json& v) { return NeedArgs(v, {{"target", Arg::String}, {"field", Arg::String}, {"value", Arg::Any}}); },
                         [](const Json& v, StepState& s, ScriptRunner& r) {
                             std::string err;
                             ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                             if (!t.object) return Fail(s, "a target, got " + err);
                             // The value may have any type when the script is parsed; whether it
                             // fits the field shows only here, and a misfit fails the step.
                             if (!r.Values().Write(t, v["field"].get<std::string>(), v["value"], &err))
                                 return Fail(s, "a writable field and a valid value, got " + err);
                             return StepStatus::Done;
                         }});
    RegisterStep("load", {text, [](const Json& v, StepState& s, ScriptRunner&) {
                              return SceneManager::Current().Load(v.get<std::string>())
                                         ? StepStatus::Done
                                         : Fail(s, "a scene, got none named " + v.dump());
                          }});
    RegisterStep("timescale", {seconds, [](const Json& v, StepState&, ScriptRunner&) {
                                   Time::SetTimeScale(v.get<float>());
                                   return StepStatus::Done;
                               }});
    // The label is for the reader of the script: its type is checked, but marking does not use it.
    RegisterStep("mark", {[](const Json& v) { return v.is_string() || v.is_null() ? "" : "expected a label (a string)"; },
                          [](const Json&, StepState&, ScriptRunner& r) {
                              r.Mark();
                              return StepStatus::Done;
                          }});
    RegisterStep("teleport",
                 {[](const Json& v) { return NeedArgs(v, {{"target", Arg::String}}, {{"position", Arg::Vec3}, {"rotation", Arg::Vec3}}); },
                  [](const Json& v, StepState& s, ScriptRunner&) {
                      std::string err;
                      ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
                      if (!t.object) return Fail(s, "a target, got " + err);
                      // Position and rotation are each optional, and the one left out is not
                      // touched.
                      if (v.contains("position")) t.object->Transform().SetPosition(ToVec3(v["position"]));
                      if (v.contains("rotation")) t.object->Transform().SetRotation(EulerDegrees(ToVec3(v["rotation"])));
                      return StepStatus::Done;
                  }});
    RegisterStep("spawn",
                 {[](const Json& v) {
                      std::string e = NeedArgs(v, {{"template", Arg::String}},
                                               {{"name", Arg::String}, {"position", Arg::Vec3}, {"rotation", Arg::Vec3},
                                                {"tag", Arg::String}, {"layer", Arg::Integer}});
                      // NeedArgs must have passed first, because get<long long> relies on "layer"
                      // being an integer.
                      if (e.empty() && v.contains("layer") && (v["layer"].get<long long>() < 0 || v["layer"].get<long long>() > 31))
                          e = "\"layer\" must be 0 to 31";
                      return e;
                  },
                  [](const Json& v, StepState& s, ScriptRunner&) {
                      std::string err;
                      TemplateRef tmpl = TemplateLibrary::Get(v["template"].get<std::string>(), &err);
                      if (!tmpl) return Fail(s, "a template, got " + err);
                      // Without these members the instance stands at the origin, unrotated; the
                      // quaternion lists w first.
                      const Vec3 p = v.contains("position") ? ToVec3(v["position"]) : Vec3(0.0f);
                      const Quat q = v.contains("rotation") ? EulerDegrees(ToVec3(v["rotation"])) : Quat(1, 0, 0, 0);
                      SceneObject* o = Instantiate(tmpl, p, q);
                      if (!o) return Fail(s, "an instance of " + v["template"].dump() + ", got none (see the log)");
                      // Name, tag and layer are set once Instantiate has returned, each only if
                      // given.
                      if (v.contains("name")) o->SetName(v["name"].get<std::string>());
                      if (v.contains("tag")) o->SetTag(v["tag"].get<std::string>());
                      if (v.contains("layer")) o->SetLayer(v["layer"].get<int>());
                      return StepStatus::Done;
                  }});

    // Checks
    auto check = [this](const std::string& name, std::function<std::string(const Json&)> validate,
                        std::function<StepStatus(const Json&, StepState&, ScriptRunner&)> run) {
        // The true marks the kind as a check, which is what allows it inside "until" and as the
        // end condition of a "repeat".
        RegisterStep(name, {std::move(validate), std::move(run), true});
    };
    check("expect_log", text, [](const Json& v, StepState& s, ScriptRunner& r) {
        return CountLines(r, v.get<std::string>(), false) > 0 ? StepStatus::Done
                                                              : Fail(s, "a log line " + v.dump() + ", got none");
    });
    check("expect_log_prefix", text, [](const Json& v, StepState& s, ScriptRunner& r) {
        return CountLines(r, v.get<std::string>(), true) > 0
                   ? StepStatus::Done
                   : Fail(s, "a log line starting with " + v.dump() + ", got none");
    });
    // Speaks only of the lines from the mark up to this moment, so a script has to let the time in
    // question pass before this step.
    check("expect_no_log", text, [](const Json& v, StepState& s, ScriptRunner& r) {
        const size_t n = CountLines(r, v.get<std::string>(), false);
        return n == 0 ? StepStatus::Done : Fail(s, fmt::format("no line {}, got {}", v.dump(), n));
    });
    // The count must match exactly: with 2 wanted, a third equal line fails the check.
    check("expect_log_count", [](const Json& v) { return NeedArgs(v, {{"text", Arg::String}, {"count", Arg::Count}}); },
          [](const Json& v, StepState& s, ScriptRunner& r) {
              const size_t n = CountLines(r, v["text"].get<std::string>(), false);
              return n == v["count"].get<size_t>()
                         ? StepStatus::Done
                         : Fail(s, fmt::format("{} lines {}, got {}", v["count"].get<size_t>(), v["text"].dump(), n));
          });
    check("expect_active", [](const Json& v) { return NeedArgs(v, {{"target", Arg::String}, {"value", Arg::Bool}}); },
          [](const Json& v, StepState& s, ScriptRunner&) {
              std::string err;
              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
              const bool want = v["value"].get<bool>();
              // A target that cannot be resolved counts as inactive here; wanting it active then
              // fails with the resolver's message instead of "false".
              const bool active = t.object && t.object->ActiveInHierarchy();
              if (!t.object && !want) return StepStatus::Done;  // gone counts as inactive
              return active == want ? StepStatus::Done
                                    : Fail(s, fmt::format("active {}, got {}", want, t.object ? (active ? "true" : "false") : err));
          });
    check("expect_field",
          [](const Json& v) {
              // Seconds serves here just as "a finite number >= 0"; the tolerance has nothing to
              // do with time.
              return NeedArgs(v, {{"target", Arg::String}, {"field", Arg::String}, {"equals", Arg::Any}},
                              {{"tolerance", Arg::Seconds}});
          },
          [](const Json& v, StepState& s, ScriptRunner& r) {
              std::string err;
              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
              if (!t.object) return Fail(s, v["equals"].dump() + ", got " + err);
              const auto actual = r.Values().Read(t, v["field"].get<std::string>(), &err);
              // No value means that the field could not be read, and err then says why.
              if (!actual) return Fail(s, v["equals"].dump() + ", got " + err);
              return FieldPath::Equal(*actual, v["equals"], Tolerance(v))
                         ? StepStatus::Done
                         : Fail(s, v["equals"].dump() + ", got " + actual->dump());
          });
    check("expect_distance",
          [](const Json& v) {
              return NeedArgs(v, {{"target", Arg::String}, {"to", Arg::TargetOrVec3}},
                              {{"min", Arg::Number}, {"max", Arg::Number}});
          },
          [](const Json& v, StepState& s, ScriptRunner&) {
              std::string err;
              ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
              if (!t.object) return Fail(s, "a target, got " + err);
              Vec3 to{};
              if (v["to"].is_string()) {
                  ScriptTarget other = ScriptTargets::Resolve(v["to"].get<std::string>(), &err);
                  if (!other.object) return Fail(s, "a second target, got " + err);
                  to = other.object->Transform().Position();
              } else {
                  to = ToVec3(v["to"]);
              }
              const double d = glm::length(t.object->Transform().Position() - to);
              // A bound left out is replaced by one that no distance can miss: -1 below, infinity
              // above.
              const double lo = v.value("min", -1.0), hi = v.value("max", std::numeric_limits<double>::infinity());
              // Both ends have a margin of 1e-4: with a max of 5, a distance of 5.00005 passes and
              // 5.001 fails.
              if (d + 1e-4 >= lo && d - 1e-4 <= hi) return StepStatus::Done;
              // Shows a missing bound as 0 or "any" rather than the -1 and infinity used in the
              // comparison.
              return Fail(s, fmt::format("a distance in [{}, {}], got {:.4f}", v.value("min", 0.0),
                                         v.contains("max") ? fmt::format("{}", hi) : std::string("any"), d));
          });
    check("expect_count",
          [](const Json& v) {
              std::string e = NeedArgs(v, {{"equals", Arg::Count}}, {{"template", Arg::String}, {"tag", Arg::String}});
              // The comparison is true when both members are given or neither is, so exactly one
              // must be there.
              if (e.empty() && v.contains("template") == v.contains("tag")) e = "expected one of \"template\" and \"tag\"";
              return e;
          },
          [](const Json& v, StepState& s, ScriptRunner&) {
              // The member left out becomes an empty string, and CountObjects goes by the tag when
              // the template name is empty.
              const size_t n = CountObjects(v.value("template", ""), v.value("tag", ""));
              const size_t want = v["equals"].get<size_t>();
              return n == want ? StepStatus::Done : Fail(s, fmt::format("{} objects, got {}", want, n));
          });
    check("expect_scene", text, [](const Json& v, StepState& s, ScriptRunner&) {
        const std::string& a = SceneManager::Current().ActiveSceneName();
        return a == v.get<std::string>() ? StepStatus::Done : Fail(s, v.dump() + ", got \"" + a + "\"");
    });
    check("expect_timescale", [](const Json& v) { return NeedType(v, Arg::Number); },
          [](const Json& v, StepState& s, ScriptRunner&) {
              // Compared with a margin, because a value like 0.1 set through a float does not
              // equal the script's double exactly.
              return std::abs(Time::TimeScale() - v.get<double>()) <= 1e-4
                         ? StepStatus::Done
                         : Fail(s, fmt::format("{}, got {}", v.get<double>(), Time::TimeScale()));
          });
}

}  // namespace engine
