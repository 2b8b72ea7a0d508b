/*
 * Writes a running game as a script that can be played back. The constructor writes the seed, the
 * store and the scene, the observer set by Attach copies steps, and BeforeFrame captures the input
 * of each frame. A captured frame waits in pending_ until the next frame, the next copied step or
 * Finish, because its web answers exist only after it has run. Finish must come last, as it writes
 * the final frame and closes the JSON.
 */
#include "engine/script/ScriptRecorder.h"

#include <fmt/format.h>
#include <fstream>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/KeyValueStore.h"
#include "engine/web/WebSystem.h"

namespace engine {

ScriptRecorder::Json ScriptRecorder::StoreEntries() {
    Json store = Json::object();
    KeyValueStore& kv = KeyValueStore::Current();
    // Each value keeps its own type in the JSON, and a key that yields no value is left out.
    for (const std::string& k : kv.Keys())
        if (auto v = kv.Get(k)) std::visit([&](const auto& x) { store[k] = x; }, *v);
    return store;
}

namespace {
// The first frame step of a script, or null.
const ScriptRecorder::Json* FirstFrame(const ScriptRecorder::Json& script) {
    // Checks every level, because the script may have any shape here. The pointer returned leads
    // into the script and is valid only as long as it.
    if (!script.is_object() || !script.contains("steps") || !script["steps"].is_array()) return nullptr;
    for (const auto& step : script["steps"])
        if (step.is_object() && step.contains("frame")) return &step["frame"];
    return nullptr;
}
}  // namespace

bool ScriptRecorder::IsRecording(const Json& script) { return FirstFrame(script) != nullptr; }

bool ScriptRecorder::RecordedInWindow(const Json& script) {
    const Json* f = FirstFrame(script);
    // The type is tested before the read, because get<bool> throws on anything else.
    return f && f->is_object() && f->contains("window") && (*f)["window"].is_boolean() && (*f)["window"].get<bool>();
}

ScriptRecorder::ScriptRecorder(std::string path, uint32_t seed, std::string firstScene, const Json& script,
                               bool windowed)
    : path_(std::move(path)), out_(path_, std::ios::trunc), windowed_(windowed) {
    // Leaves before input and web recording are switched on. Write then does nothing, and Finish
    // returns false.
    if (!out_) {
        Log::Error(fmt::format("record: cannot write {}", path_));
        return;
    }
    Json head;
    head["comment"] = "recorded run: play it back with --script into a fresh --data-dir";
    head["seed"] = seed;
    head["store"] = StoreEntries();
    head["record"] = script.is_object() && script.contains("record") ? script["record"] : Json::object();
    head["scene"] = std::move(firstScene);
    // One step per line, written as the run goes: a long run costs no memory, diffs line by line,
    // and a run that dies leaves every frame before it (append "\n ]\n}" to play it).
    out_ << "{\n";
    // Every entry can end in a comma because "steps" always follows.
    for (auto& [k, v] : head.items()) out_ << " " << Json(k).dump() << ": " << v.dump() << ",\n";
    out_ << " \"steps\": [";
    out_.flush();
    if (InputSystem* input = InputSystem::Current()) input->RecordScriptedCalls(true);
    if (WebSystem* web = WebSystem::Get()) web->RecordAnswers(true);
}

void ScriptRecorder::Write(const Json& step) {
    if (!out_) return;
    // The separator goes before each step but the first, so the text never ends in a comma and
    // needs only the closing brackets.
    out_ << (steps_ ? ",\n  " : "\n  ") << step.dump();
    ++steps_;
}

// Waiting and input steps are left out because the frame lines already hold their effect: a copied
// "press" would press again on top of the recorded call. Checks are left out too.
bool ScriptRecorder::IsCopied(const ScriptRunner& runner, const std::string& kind) {
    static const char* const kNotCopied[] = {"wait", "wait_real", "frames", "until", "axis",      "press",
                                             "key",  "walk",      "jump",   "frame", "screenshot", "repeat"};
    for (const char* k : kNotCopied)
        if (kind == k) return false;
    return !runner.IsCheck(kind);
}

void ScriptRecorder::Attach(ScriptRunner& runner) {
    runner.SetStepObserver([this, &runner](const std::string& kind, const Json& arg) {
        if (!IsCopied(runner, kind)) return;
        // The waiting frame ran before this step, so it must be written first to keep the order.
        FlushFrame();
        Write(Json{{kind, arg}});
    });
}

namespace {
// A web answer as a recording keeps it: [id, network error, status, body, error]; a body that is
// not UTF-8 text goes as {"hex": ...}.
ScriptRecorder::Json AnswerJson(const WebSystem::Answer& a) {
    // Dumping a string that is not valid UTF-8 throws, so a trial dump decides between plain text
    // and hex.
    ScriptRecorder::Json body = a.body;
    try {
        (void)body.dump();
    } catch (const nlohmann::json::exception&) {
        std::string hex;
        for (unsigned char c : a.body) hex += fmt::format("{:02x}", c);
        body = ScriptRecorder::Json{{"hex", hex}};
    }
    return ScriptRecorder::Json::array({a.id, a.networkError, a.status, body, a.error});
}
}  // namespace

void ScriptRecorder::FlushFrame() {
    if (pending_.is_null()) return;
    if (WebSystem* web = WebSystem::Get()) {
        Json answers = Json::array();
        // Must run before the next frame adds its own answers, or they would be written under the
        // wrong frame.
        for (const auto& a : web->TakeRecordedAnswers()) answers.push_back(AnswerJson(a));
        if (!answers.empty()) pending_["web"] = answers;
    }
    Write(Json{{"frame", pending_}});
    out_.flush();
    // Null marks that nothing is waiting, so a second flush writes nothing.
    pending_ = nullptr;
}

void ScriptRecorder::BeforeFrame(float dt) {
    FlushFrame();
    Json f = Json::object();
    f["dt"] = dt;
    // The count goes up on every call, windowed or not, since the left side is evaluated first.
    // The mark is needed only on the first frame, the one RecordedInWindow reads.
    if (frames_++ == 0 && windowed_) f["window"] = true;
    InputSystem* input = InputSystem::Current();
    if (input) {
        const DeviceState& d = input->Devices();
        Json keys = Json::array();
        // A latched key counts as well as a held one, so a tap that ended before this frame is
        // still written.
        for (size_t i = 0; i < kKeyCount; ++i)
            if (d.held.test(i) || d.latched.test(i)) keys.push_back(std::string(KeyName(static_cast<Key>(i))));
        if (!keys.empty()) f["keys"] = keys;
        if (d.mouseDelta != Vec2(0.0f)) f["mouse"] = {d.mouseDelta.x, d.mouseDelta.y};
        if (d.wheel != 0.0f) f["wheel"] = d.wheel;
        bool pad = false;
        for (float p : d.pad) pad |= p != 0.0f;
        if (pad) f["pad"] = d.pad;
        // The count is already 1 during the first frame, so that frame always carries a pointer
        // for playback to start from.
        if (frames_ == 1 || d.pointer != pointer_) {
            pointer_ = d.pointer;
            f["pointer"] = {d.pointer.x, d.pointer.y};
        }
        const Vec2 screen = input->ScreenSize();
        // Written only on a change, as playback keeps the last size it was given.
        if (screen.x != screen_[0] || screen.y != screen_[1]) {
            screen_ = {screen.x, screen.y};
            f["screen"] = screen_;
        }
        Json calls = Json::array();
        // These four kind names are the ones the frame step accepts, so both ends must change
        // together.
        for (const auto& c : input->TakeScriptedCalls()) {
            using K = InputSystem::ScriptedCall::Kind;
            const char* kind = c.kind == K::Axis ? "axis" : c.kind == K::Press ? "press" : c.kind == K::HoldButton ? "button" : "key";
            calls.push_back(Json::array({kind, c.name, c.value, c.seconds}));
        }
        if (!calls.empty()) f["input"] = calls;
    }
    pending_ = std::move(f);  // written once the frame has run: its web answers belong to it
}

bool ScriptRecorder::Finish() {
    // The last frame takes its web answers here, before recording is switched off.
    FlushFrame();
    if (InputSystem* input = InputSystem::Current()) input->RecordScriptedCalls(false);
    if (WebSystem* web = WebSystem::Get()) web->RecordAnswers(false);
    if (out_) out_ << "\n ]\n}\n";
    out_.close();
    // Tested after closing, because buffered text may reach the disk only then and a full disk
    // would show up late. A file that never opened fails here too.
    if (!out_) {
        Log::Error(fmt::format("record: cannot write {}", path_));
        return false;
    }
    Log::Info(fmt::format("record: {} steps written to {}", steps_, path_));
    return true;
}

}  // namespace engine
