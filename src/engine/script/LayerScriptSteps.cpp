/*
 * Gives a ScriptRunner the steps and readable properties that touch sound, physics, animation,
 * rendering, input and web. Each step pairs a validator, which returns empty text for a good
 * argument, with a function that does the work and returns a StepStatus. The "frame" step turns a
 * recorded line back into device state, scripted input calls and web answers, then sets the time
 * of the coming frame. The sound check compares start counts with a baseline that the runner's
 * mark callback refreshes. Two further functions produce text for the state hash.
 */
#include "engine/script/LayerScriptSteps.h"

#include <bit>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <memory>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/render/WindowedHost.h"
#include "engine/script/ScriptRecorder.h"
#include "engine/script/ScriptRunner.h"
#include "engine/web/WebSystem.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
using step::Arg;
using step::Fail;
using step::NeedArgs;

constexpr float kApproachDistance = 1.5f;  // world units in front of the target, by default
constexpr float kGroundSearch = 3.0f;      // world units above and below the spot searched for ground

Json ToJson(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// ---- readable properties

void RegisterReadables(ScriptValues& values) {
    // The cast is unchecked, here and in the readers below, so a reader may only be given
    // components of the type it is registered under.
    values.AddReadable("RigidBody", "velocity", [](Component& c, const std::string&, std::string*) {
        return std::optional<Json>(ToJson(static_cast<RigidBody&>(c).Velocity()));
    });
    values.AddReadable("CharacterController", "velocity", [](Component& c, const std::string&, std::string*) {
        return std::optional<Json>(ToJson(static_cast<CharacterController&>(c).Velocity()));
    });
    values.AddReadable("AudioSource", "isPlaying", [](Component& c, const std::string&, std::string*) {
        return std::optional<Json>(static_cast<AudioSource&>(c).IsPlaying());
    });
    values.AddReadable("AnimationController", "state",
                       [](Component& c, const std::string&, std::string*) -> std::optional<Json> {
                           // Only layer 0 is read; states on other layers do not show.
                           const AnimationStateInfo info = static_cast<AnimationController&>(c).GetCurrentStateInfo(0);
                           return Json(std::string(info.name));
                       });
    values.AddReadable("AnimationController", "param",
                       [](Component& c, const std::string& name, std::string* error) -> std::optional<Json> {
                           auto& a = static_cast<AnimationController&>(c);
                           if (a.Asset()) {
                               const auto& params = a.Asset()->Parameters();
                               for (size_t i = 0; i < params.size(); ++i) {
                                   if (params[i].name != name) continue;
                                   const float v = a.ParameterValue(i);
                                   if (params[i].type == ParameterType::Float) return Json(v);
                                   // Every type other than Float reads as a boolean, true for any
                                   // value but zero.
                                   return Json(v != 0.0f);
                               }
                           }
                           // A controller without an asset ends here as well, as if the parameter
                           // did not exist.
                           if (error) *error = fmt::format("no parameter '{}' on {}", name, c.Object().Path());
                           return std::nullopt;
                       });
}

// ---- sounds: starts per clip, counted from the latest mark

struct SoundBase {
    std::map<std::string, uint64_t, std::less<>> atMark;  // start counts when the latest mark was set
};

uint64_t Starts(const std::string& clip) {
    AudioSystem* a = AudioSystem::Get();
    // Without an audio system the count is 0, so a check that wants a sound fails with a message.
    return a ? a->Mixer().StartCount(clip) : 0;
}

// ---- approach: stand in front of a target as a player who walked there

SceneObject* ThePlayer() {
    SceneObject* found = nullptr;
    World::Current().ForEachObject([&](SceneObject& o) {
        // The tag alone is not enough, because RunApproach uses the controller without testing it
        // for null. The first match in the walk's order is taken.
        if (o.ActiveInHierarchy() && o.CompareTag("Player") && o.GetComponent<CharacterController>()) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

bool OwnCollider(const Collider* c, const SceneObject& player) {
    // Climbs through the parents, so a collider on a child object of the player counts as the
    // player's own.
    for (const SceneObject* o = &c->Object(); o; o = o->Parent())
        if (o == &player) return true;
    return false;
}

// Does all its work in one call: find the spot, find the ground, check for room, move, then turn.
// Each failure text names what was needed and then what was found.
StepStatus RunApproach(const Json& v, StepState& s, ScriptRunner& r) {
    std::string err;
    ScriptTarget t = ScriptTargets::Resolve(v["target"].get<std::string>(), &err);
    if (!t.object) return Fail(s, "a target, got " + err);
    SceneObject* player = ThePlayer();
    if (!player) return Fail(s, "a live player (tag \"Player\" with a CharacterController), got none");
    auto* cc = player->GetComponent<CharacterController>();
    const float distance = v.value("distance", kApproachDistance);
    const Vec3 at = t.object->Transform().Position();
    Vec3 forward = t.object->Transform().Forward();
    // Flattened so that a tilted target still gives a spot at the full distance along the ground.
    forward.y = 0.0f;
    // A target that faces straight up or down has almost nothing left after flattening, and
    // normalizing a zero vector gives no usable direction, so +z stands in.
    if (glm::length(forward) < 1e-4f) forward = Vec3(0, 0, 1);
    forward = glm::normalize(forward);
    // A target at (2, 0, 5) facing +z with the default distance gives (2, 0, 6.5).
    Vec3 spot = at + forward * distance;
    // The ground under the spot: the first thing below that is not the player.
    std::optional<RaycastHit> ground;
    // Starts 3 units above the spot and runs 6 down, so it reaches 3 below. The loop keeps the
    // first hit that is not the player's, which relies on the hits coming in order from the top.
    for (const RaycastHit& h : Physics::RaycastAll(spot + Vec3(0, kGroundSearch, 0), Vec3(0, -1, 0), 2 * kGroundSearch)) {
        if (h.collider && OwnCollider(h.collider, *player)) continue;
        ground = h;
        break;
    }
    if (!ground) return Fail(s, fmt::format("ground {} units in front of {}, got none", distance, t.object->Path()));
    const Vec3 scale = player->Transform().LocalScale();
    // The y scale stretches the height, and the larger of x and z widens the radius, so the room
    // check uses the wider side.
    const float height = cc->Height() * scale.y, radius = cc->Radius() * std::max(scale.x, scale.z);
    const Vec3 center = cc->Center() * scale;
    // Object position that puts the capsule's bottom on the ground, with the skin's clearance.
    const Vec3 pos(spot.x, ground->point.y - center.y + height * 0.5f + cc->SkinWidth(), spot.z);
    // Less than the capsule's radius by the skin, so that a wall just touching the capsule does
    // not count as in the way. A radius of 0.5 with a skin of 0.08 gives 0.42, and the result
    // never falls below 0.05.
    const float r0 = std::max(0.05f, radius - cc->SkinWidth());
    // The centres of the capsule's two round ends. With height 2 and radius 0.5 they lie 0.5 below
    // and 0.5 above the capsule's centre.
    const Vec3 bottom = pos + center - Vec3(0, height * 0.5f - radius, 0);
    const Vec3 top = pos + center + Vec3(0, std::max(0.0f, height * 0.5f - radius), 0);
    // Three spheres stand in for the capsule. The lowest is raised by 0.05 to keep it off the
    // floor: with radius 0.5 and skin 0.08 its centre is 0.63 above the ground and its underside
    // 0.21.
    for (const Vec3& c : {bottom + Vec3(0, 0.05f, 0), (bottom + top) * 0.5f, top})
        for (Collider* hit : Physics::OverlapSphere(c, r0))
            if (!OwnCollider(hit, *player))
                return Fail(s, fmt::format("a free spot in front of {}, got {} in the way", t.object->Path(),
                                           hit->Object().Path()));
    // Everything before this line only reads the world, so a failure up to here leaves the player
    // where it was.
    cc->Teleport(pos);
    // Face the target the way the player's own look does it, when a layer offers "look_at".
    if (r.HasStep("look_at")) {
        StepState inner;
        // The step runs with a state of its own, and any result but Failed lets the approach
        // finish. A failure here comes after the move, so the player stays at the new spot.
        if (r.RunCheck(Json{{"look_at", Json{{"target", v["target"]}}}}, inner) == StepStatus::Failed)
            return Fail(s, inner.failure);
    } else {
        // Only x and z are used, so the player stays upright. The angle is measured from +z: a
        // target straight along +x gives atan2(1, 0), which is 90 degrees.
        const Vec3 d = at - pos;
        player->Transform().SetRotation(EulerDegrees(Vec3(0, glm::degrees(std::atan2(d.x, d.z)), 0)));
    }
    return StepStatus::Done;
}

// ---- screenshots

std::string OffscreenScreenshot(const std::string& path) {
    // The result is empty on success, and otherwise the tail of a failure message, which the step
    // passes to Fail as it is.
    if (!HasDisplay()) return "a display for an offscreen picture (run under a virtual one, e.g. xvfb-run), got none";
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return "a render system, got none";
    WindowedOptions w;
    w.hidden = true;
    if (InputSystem* input = InputSystem::Current()) {
        // The picture takes the size the input system reports for the screen; without an input
        // system the default window size stays.
        w.width = static_cast<int>(input->ScreenSize().x);
        w.height = static_cast<int>(input->ScreenSize().y);
    }
    WindowedHost host;
    std::string err;
    if (!host.Open(w, &err)) return "an offscreen context, got " + err;
    rs->SetRenderer(host.GetRenderer());
    rs->Draw();
    host.Present();
    // The result is kept and not returned at once, so the cleanup below also runs when writing
    // fails.
    const bool ok = host.WriteScreenshot(path, &err);
    // The renderer came from the host, so it is detached before the host closes; otherwise the
    // render system would go on pointing at it. No renderer is set afterwards.
    rs->SetRenderer(nullptr);
    host.Close();
    return ok ? "" : "a written picture, got " + err;
}

// ---- the frames of a recorded run

std::string ValidateFrame(const Json& v) {
    // RunFrame reads the arrays by position, so it depends on the lengths and types checked here.
    // A new entry in the frame format needs a change in both places.
    std::string e = NeedArgs(v, {{"dt", Arg::Seconds}},
                             {{"keys", Arg::Any}, {"retapped", Arg::Any}, {"mouse", Arg::Any}, {"wheel", Arg::Number}, {"pointer", Arg::Any},
                              {"pad", Arg::Any}, {"screen", Arg::Any}, {"input", Arg::Any}, {"web", Arg::Any},
                              {"window", Arg::Bool}});
    // Must come before the next line, which reads "dt" as a number without asking whether it is
    // there.
    if (!e.empty()) return e;
    if (v["dt"].get<double>() <= 0 || v["dt"].get<double>() > 1) return "\"dt\" must be a frame time in (0, 1] seconds";
    // The length must match exactly, so [1, 2, 3] is refused where a pair is wanted.
    auto numbers = [](const Json& a, size_t n) {
        if (!a.is_array() || a.size() != n) return false;
        for (const Json& x : a)
            if (!x.is_number() || !std::isfinite(x.get<double>())) return false;
        return true;
    };
    for (const char* m : {"keys", "retapped"}) {
        if (!v.contains(m)) continue;
        if (!v[m].is_array()) return fmt::format("\"{}\" must be an array of key names", m);
        for (const Json& k : v[m])
            if (!k.is_string() || !KeyFromName(k.get<std::string>())) return fmt::format("\"{}\": no key {}", m, k.dump());
    }
    for (const char* m : {"mouse", "pointer", "screen"})
        if (v.contains(m) && !numbers(v[m], 2)) return fmt::format("\"{}\" must be [x, y]", m);
    if (v.contains("pad") && !numbers(v["pad"], kPadAxisCount))
        return fmt::format("\"pad\" must be {} numbers", kPadAxisCount);
    if (v.contains("input")) {
        if (!v["input"].is_array()) return "\"input\" must be an array";
        for (const Json& c : v["input"]) {
            // The array and size tests come first, as the rest index into the entry. The kind is
            // read only from an entry of the right shape, and stays empty otherwise.
            const bool ok = c.is_array() && c.size() == 4 && c[0].is_string() && c[1].is_string() && c[2].is_number() &&
                            c[3].is_number();
            const std::string kind = ok ? c[0].get<std::string>() : "";
            if (!ok || (kind != "axis" && kind != "press" && kind != "button" && kind != "key"))
                return "\"input\" entries are [\"axis\"|\"press\"|\"button\"|\"key\", NAME, VALUE, SECONDS], got " + c.dump();
        }
    }
    if (v.contains("web")) {
        if (!v["web"].is_array()) return "\"web\" must be an array";
        for (const Json& a : v["web"]) {
            // The same five places that the recorder writes. The body is either text or an object
            // holding only "hex", with an even number of digits because each byte takes two.
            const bool ok = a.is_array() && a.size() == 5 && a[0].is_number_unsigned() && a[1].is_boolean() &&
                            a[2].is_number_integer() && a[4].is_string() &&
                            (a[3].is_string() || (a[3].is_object() && a[3].size() == 1 && a[3].contains("hex") &&
                                                  a[3]["hex"].is_string() && a[3]["hex"].get<std::string>().size() % 2 == 0));
            if (!ok) return "\"web\" entries are [ID, NETWORK_ERROR, STATUS, BODY, ERROR], got " + a.dump();
        }
    }
    return "";
}

// A recorded web answer back as the web service's own.
WebSystem::Answer ToAnswer(const Json& a) {
    std::string body;
    if (a[3].is_string()) {
        body = a[3].get<std::string>();
    } else {
        const std::string hex = a[3]["hex"].get<std::string>();
        // Two digits make one byte, so "ff00" becomes two bytes. The zero byte is kept, since the
        // string carries its own length.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            body.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return {a[0].get<uint64_t>(), a[1].get<bool>(), a[2].get<int>(), std::move(body), a[4].get<std::string>()};
}

StepStatus RunFrame(const Json& v, StepState& s, ScriptRunner& r) {
    // The step is called at least twice. The first call loads the input and returns Running; once
    // the frame count has moved on, the frame has used that input and the step is done.
    if (Time::FrameCount() != s.startFrame) return StepStatus::Done;  // its frame has run
    InputSystem* input = InputSystem::Current();
    if (!input) return Fail(s, "an input system, got none");
    DeviceState& d = input->Devices();
    // The state is replaced and not merged: a key missing from this line is up, even if the line
    // before held it.
    d.held.reset();
    d.latched.reset();
    d.released.reset();
    for (const Json& k : v.value("keys", Json::array()))
        if (auto key = KeyFromName(k.get<std::string>())) d.held.set(static_cast<size_t>(*key));
    for (const Json& k : v.value("retapped", Json::array()))
        if (auto key = KeyFromName(k.get<std::string>())) {
            d.latched.set(static_cast<size_t>(*key));
            d.released.set(static_cast<size_t>(*key));
        }
    // Cleared first because a recording leaves the pad out when all its axes are zero.
    d.pad.fill(0.0f);
    if (v.contains("pad"))
        for (size_t i = 0; i < kPadAxisCount; ++i) d.pad[i] = v["pad"][i].get<float>();
    auto vec2 = [&](const char* m, Vec2 fallback) {
        return v.contains(m) ? Vec2(v[m][0].get<float>(), v[m][1].get<float>()) : fallback;
    };
    // Movement and wheel belong to one frame and fall back to zero, while the pointer and the
    // screen size below keep their last value, because a recording writes those only when they
    // change.
    d.mouseDelta = vec2("mouse", Vec2(0.0f));
    d.wheel = v.value("wheel", 0.0f);
    d.pointer = vec2("pointer", d.pointer);
    if (v.contains("screen")) input->SetScreenSize(vec2("screen", input->ScreenSize()));
    // Replayed in the recorded order. Each call returns an error text, and the first that is not
    // empty fails the step.
    for (const Json& c : v.value("input", Json::array())) {
        const std::string kind = c[0].get<std::string>(), name = c[1].get<std::string>();
        const float value = c[2].get<float>(), secs = c[3].get<float>();
        std::string e;
        if (kind == "axis") e = input->SetScriptedAxis(name, value, secs);
        else if (kind == "press") e = input->PressButton(name);
        else if (kind == "button") e = input->HoldButton(name, secs);
        else e = input->HoldKey(name, secs);
        if (!e.empty()) return Fail(s, "a recorded input, got " + e);
    }
    if (WebSystem* web = WebSystem::Get()) {
        // From the first frame on, the web answers are the recorded ones.
        std::vector<WebSystem::Answer> answers;
        for (const Json& a : v.value("web", Json::array())) answers.push_back(ToAnswer(a));
        // Called with an empty list too when the line has no "web" entry.
        web->ReplayAnswers(std::move(answers));
    }
    // Comes last, so a frame whose input failed does not set a time. The recorder stores the float
    // as a JSON number that reads back to the same float, so playback steps by the same amount.
    r.SetNextFrameTime(v["dt"].get<float>());
    return StepStatus::Running;
}

// ---- what the state hash covers beside the game's record

std::string StoreText() { return ScriptRecorder::StoreEntries().dump(); }

std::string PosesText() {
    std::string out;
    // Bit patterns make the text differ on the smallest change that rounded decimals would hide:
    // 1.0 is 3f800000, and 0.0 and -0.0 differ.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    World::Current().ForEachObject([&](SceneObject& o) {
        // Objects being destroyed are left out, but inactive ones stay in, with a 0 after their
        // path.
        if (o.IsDestroying()) return true;
        const Vec3 p = o.Transform().Position();
        const Quat q = o.Transform().Rotation();
        out += fmt::format("{}|{}|{:08x} {:08x} {:08x}|{:08x} {:08x} {:08x} {:08x}\n", o.Path(), o.ActiveSelf() ? 1 : 0,
                           bits(p.x), bits(p.y), bits(p.z), bits(q.w), bits(q.x), bits(q.y), bits(q.z));
        return true;
    });
    return out;
}
}  // namespace

void LayerScriptSteps::Register(ScriptRunner& runner) {
    RegisterReadables(runner.Values());

    // Shared by the mark callback and the sound check, both of which live on in the runner after
    // this function returns.
    auto sounds = std::make_shared<SoundBase>();
    runner.OnMark([sounds] {
        // Cleared even without an audio system, so no counts from an earlier mark remain.
        sounds->atMark.clear();
        if (AudioSystem* a = AudioSystem::Get()) sounds->atMark = a->Mixer().StartCounts();
    });
    runner.RegisterStep(
        "expect_sound",
        {[](const Json& v) { return NeedArgs(v, {{"clip", Arg::String}}, {{"count", Arg::Count}}); },
         [sounds](const Json& v, StepState& s, ScriptRunner&) {
             const std::string clip = v["clip"].get<std::string>();
             const uint64_t now = Starts(clip);
             const auto at = sounds->atMark.find(clip);
             // A clip that had not started by the latest mark, or a script without a mark, counts
             // from zero.
             const uint64_t base = at == sounds->atMark.end() ? 0 : at->second;
             // With 3 starts at the mark and 5 now, the result is 2.
             const uint64_t n = now - base;
             // A given count must match exactly, so 0 asks that the clip did not start. Without a
             // count, one start is enough.
             if (v.contains("count") ? n == v["count"].get<uint64_t>() : n > 0) return StepStatus::Done;
             return Fail(s, fmt::format("{} start(s) of \"{}\" since the latest mark, got {}",
                                        v.contains("count") ? v["count"].dump() : std::string("1 or more"), clip, n));
         },
         true});
    runner.RegisterStep("approach", {[](const Json& v) {
                                         return NeedArgs(v, {{"target", Arg::String}}, {{"distance", Arg::Seconds}});
                                     },
                                     RunApproach});
    runner.RegisterStep("screenshot", {[](const Json& v) {
                                           return v.is_string() && !v.get<std::string>().empty()
                                                      ? std::string()
                                                      : std::string("expected a PNG file name");
                                       },
                                       [](const Json& v, StepState& s, ScriptRunner& r) {
                                           const std::string path = v.get<std::string>();
                                           // A screenshooter set on the runner goes first, and the
                                           // hidden window is opened only when there is none. Both
                                           // report success as empty text.
                                           const std::string e = r.GetScreenshooter() ? r.GetScreenshooter()(path)
                                                                                      : OffscreenScreenshot(path);
                                           if (!e.empty()) return Fail(s, e);
                                           Log::Info("screenshot written to " + path);
                                           return StepStatus::Done;
                                       }});
    runner.RegisterStep("frame", {ValidateFrame, RunFrame});
    // The functions are handed over, not their text, so the content is read whenever the runner
    // calls them.
    runner.AddStateSource("store", StoreText);
    runner.AddStateSource("objects", PosesText);
}

}  // namespace engine
