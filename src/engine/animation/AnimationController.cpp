/*
 * Plays a controller asset's layered state machine on the objects below its own. Advance works in
 * a fixed order: it moves each layer's time, picks transitions, computes the layer poses, writes
 * their mix to the bones and last dispatches the queued notices. State switches go through
 * StartState, which queues notices instead of calling out, so behaviours and event methods do not
 * run in the middle of pose work. The asset is shared and constant, while parameters, layer runs,
 * bind poses and behaviour clones belong to the controller.
 */
#include "engine/animation/AnimationController.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/Binding.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
constexpr int kMaxLoopsPerAdvance = 4;  // events of a very short looping clip, per advance
constexpr int kMaxDispatchRounds = 8;   // behaviours switching states from their callbacks
// Lower bound for a blended clip length, which AdvanceLayer divides by.
constexpr float kMinLength = 1e-4f;     // seconds
constexpr float kNegligibleWeight = 1e-3f;
constexpr float kLoopWrap = 1024.0f;  // loops

Quat Nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(
        Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

BonePose Mix(const BonePose& a, const BonePose& b, float t) {
    return {a.position + (b.position - a.position) * t, Nlerp(a.rotation, b.rotation, t)};
}

// Searches depth first: a child's whole subtree comes before the next sibling, and the first match
// wins. The root itself is not compared, and an object being destroyed is skipped together with
// everything below it.
SceneObject* FindDescendant(const SceneObject& root, std::string_view name) {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        SceneObject& c = root.Child(i);
        if (c.IsDestroying()) continue;
        if (c.Name() == name) return &c;
        if (SceneObject* d = FindDescendant(c, name)) return d;
    }
    return nullptr;
}

const char* ParameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

float Frac(float n) {
    return n - std::floor(n);
}
}  // namespace

void AnimationController::Describe(Describer<AnimationController>& d) {
    d.Field("controller", &AnimationController::controller);
    d.Field("applyRootMotion", &AnimationController::applyRootMotion);
    d.Field("speed", &AnimationController::speed);
    d.Method("SetTrigger", &AnimationController::BindSetTrigger);
    d.Method("ResetTrigger", &AnimationController::BindResetTrigger);
    d.Method("Play", &AnimationController::BindPlay);
}

AnimationController::AnimationController() = default;

AnimationController::~AnimationController() {
    if (systemIndex_ >= 0)
        if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(*this);
}

// ------------------------------------------------------------------------------------------ lifecycle

void AnimationController::OnCreate() {
    // An asset already given through SetController takes precedence over the name in the field.
    if (!controller.empty() && !asset_) LoadController(controller);
}

void AnimationController::OnEnable() {
    // Enabling again restarts each layer in its default state but keeps parameters and layer
    // weights. The first enable needs no reset, since SetController has already started the
    // layers.
    if (wasDisabled_ && asset_) ResetLayers();
    wasDisabled_ = false;
    AnimationSystem* s = AnimationSystem::Current();
    if (!s) {
        Log::Error(fmt::format(
            "AnimationController on '{}': the runtime has no AnimationSystem; it does not animate",
            Object().Path()));
        return;
    }
    s->Add(*this);
}

void AnimationController::OnDisable() {
    wasDisabled_ = true;
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(*this);
}

void AnimationController::OnDestroy() {
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(*this);
}

bool AnimationController::LoadController(const std::string& name) {
    AnimationSystem* s = AnimationSystem::Current();
    if (!s) {
        Log::Error(fmt::format("AnimationController on '{}': no AnimationSystem to load the controller '{}'",
                               Object().Path(), name));
        return false;
    }
    controller = name;
    auto asset = s->FindController(name);
    // An unknown name leaves the current asset and its states in place.
    if (!asset) return false;
    SetController(std::move(asset));
    return true;
}

void AnimationController::SetController(std::shared_ptr<const ControllerAsset> asset) {
    asset_ = std::move(asset);
    // Dispatch compares this number between callbacks. A change makes it drop the rest of its
    // batch, because the layer, state and clip indices in those notices belong to the old asset.
    ++generation_;
    notices_.clear();
    behaviours_.clear();
    bound_ = false;
    for (auto& h : humanBones_) h.Reset();
    if (!asset_) {
        layers_.clear();
        params_.clear();
        velocities_.clear();
        return;
    }
    const ControllerAsset& a = *asset_;
    params_.resize(a.Parameters().size());
    // Parameters of each type share one float array: bools and triggers are set to 1 or 0, and
    // anything but 0 reads as true.
    for (size_t i = 0; i < params_.size(); ++i) params_[i] = a.Parameters()[i].defaultValue;
    velocities_.assign(params_.size(), 0.0f);
    behaviours_.reserve(a.Behaviours().size());
    // Each controller gets its own clones, in the asset's order, because states refer to their
    // behaviours by a begin index and a count into this list.
    for (const BehaviourDef& b : a.Behaviours()) behaviours_.push_back(b.type->clone(*b.prototype));
    brokenEvents_.assign(static_cast<size_t>(a.EventCount()), 0);
    layers_.assign(a.Layers().size(), LayerRun{});
    // The first layer is the base that the others are mixed onto, so it counts fully whatever
    // weight the asset gives it.
    for (size_t l = 0; l < layers_.size(); ++l) layers_[l].weight = l == 0 ? 1.0f : a.Layers()[l].weight;
    ResetLayers();
}

void AnimationController::ResetLayers() {
    notices_.clear();
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        // Without a current state, StartState queues an Enter but no Exit: a reset does not tell
        // behaviours that the interrupted states were left. Clearing the snapshot as well makes
        // the restart a cut.
        run.state = -1;
        run.fading = false;
        run.snapshotValid = false;
        StartState(static_cast<int>(l), asset_->Layers()[l].defaultState, 0.0f, 0.0f);
    }
}

void AnimationController::Rebind() {
    bound_ = false;
}

// Finds the object of each bone and takes its local pose at this moment as the bind pose. After
// Rebind that can be an already animated pose, so call Rebind while the bones stand as they should
// rest. All per-bone buffers get the asset's bone count here, which the evaluation code relies on
// without checking. Dropping the snapshots turns a fade in progress into a cut.
void AnimationController::Bind() {
    bound_ = true;
    const ControllerAsset& a = *asset_;
    const size_t n = a.Bones().size();
    bones_.assign(n, Ref<SceneObject>());
    bind_.assign(n, BonePose{});
    for (size_t b = 0; b < n; ++b) {
        const BoneDef& def = a.Bones()[b];
        SceneObject* o = def.path.empty() ? FindDescendant(Object(), def.name) : Object().Find(def.path);
        if (!o) {
            // XORing a constant into the hash separates the kinds of report, so a missing bone
            // does not silence a message about a parameter of the same name.
            if (a.FirstReport(AnimationHash(def.name) ^ 0x9e3779b9u))
                Log::Error(fmt::format("{}: bone '{}' is not found below '{}'; it is not animated", a.Where(),
                                       def.path.empty() ? def.name : def.path, Object().Path()));
            // The bone keeps an empty Ref and an identity bind pose; it still takes part in the
            // blending, and ApplyPose skips it when writing.
            continue;
        }
        bones_[b] = Ref<SceneObject>(o);
        bind_[b] = {o->Transform().LocalPosition(), o->Transform().LocalRotation()};
    }
    final_ = bind_;
    accPosition_.assign(n, Vec3(0.0f));
    accRotation_.assign(n, Quat(0.0f, 0.0f, 0.0f, 0.0f));
    accWeight_.assign(n, 0.0f);
    for (LayerRun& run : layers_) {
        run.pose = bind_;
        run.snapshot = bind_;
        run.coverage.assign(n, 0.0f);
        run.snapshotCoverage.assign(n, 0.0f);
        run.poseCurrent = false;
        run.snapshotValid = false;
    }
}

// ------------------------------------------------------------------------------------------ reports

void AnimationController::ReportOnce(uint32_t key, const std::string& text) const {
    // The asset remembers which keys were reported, so without an asset each call logs.
    if (!asset_ || asset_->FirstReport(key)) Log::Error(text);
}

// Resolves a name to an index into `params_`, or reports the problem and returns -1, on which
// setters do nothing and getters return zero or false. A missing asset gives -1 without a report.
// The bool-for-trigger exception works one way: SetBool on a trigger is a type mismatch.
int AnimationController::Parameter(AnimationKey name, ParameterType want, const char* call) const {
    if (!asset_) return -1;
    const int p = asset_->FindParameter(name.hash);
    if (p < 0) {
        ReportOnce(name.hash, fmt::format("{}: {}('{}') on '{}': the controller has no such parameter",
                                          asset_->Where(), call, name.name, Object().Path()));
        return -1;
    }
    const ParameterType have = asset_->Parameters()[p].type;
    // A name used both as a bool and as a trigger is one bool: firing it sets it, resetting clears it.
    if (want == ParameterType::Trigger && have == ParameterType::Bool) return p;
    if (have != want) {
        ReportOnce(name.hash ^ 0x5bd1e995u,
                   fmt::format("{}: {}('{}') on '{}': the parameter is a {}, not a {}", asset_->Where(), call,
                               name.name, Object().Path(), ParameterTypeName(have), ParameterTypeName(want)));
        return -1;
    }
    return p;
}

// ------------------------------------------------------------------------------------------ parameters

void AnimationController::SetFloat(AnimationKey name, float value) {
    const int p = Parameter(name, ParameterType::Float, "SetFloat");
    if (p < 0) return;
    if (!std::isfinite(value)) {
        ReportOnce(name.hash ^ 0x27d4eb2fu,
                   fmt::format("{}: SetFloat('{}') on '{}': the value is not finite; ignored",
                               asset_->Where(), name.name, Object().Path()));
        return;
    }
    params_[p] = value;
    // A direct set also ends the motion of earlier damping; otherwise the next damped call would
    // start with the old velocity.
    velocities_[p] = 0.0f;
}

// Moves the parameter part of the way to `target`, so it has to be called each frame with that
// frame's time. The velocity is kept per parameter between calls.
void AnimationController::SetFloat(AnimationKey name, float target, float dampTime, float deltaTime) {
    const int p = Parameter(name, ParameterType::Float, "SetFloat");
    if (p < 0) return;
    if (!std::isfinite(target) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
        ReportOnce(name.hash ^ 0x27d4eb2fu,
                   fmt::format("{}: SetFloat('{}') on '{}': a value is not finite; ignored", asset_->Where(),
                               name.name, Object().Path()));
        return;
    }
    if (dampTime <= 0.0f) {
        params_[p] = target;
        velocities_[p] = 0.0f;
        return;
    }
    // No time has passed, so both value and velocity stay as they are.
    if (deltaTime <= 0.0f) return;
    // Critically damped spring (the usual smoothing): no overshoot from rest.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp. From 0 at rest toward 1 with dampTime 0.1 and a
    // step of 0.02: omega is 20, x is 0.4, decay is about 0.67, temp is -0.4, and the new value is
    // 1 - 1.4 * 0.67, about 0.06.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = params_[p] - target;
    const float temp = (velocities_[p] + omega * change) * deltaTime;
    velocities_[p] = (velocities_[p] - omega * temp) * decay;
    params_[p] = target + (change + temp) * decay;
}

float AnimationController::GetFloat(AnimationKey name) const {
    const int p = Parameter(name, ParameterType::Float, "GetFloat");
    return p < 0 ? 0.0f : params_[p];
}

void AnimationController::SetBool(AnimationKey name, bool value) {
    const int p = Parameter(name, ParameterType::Bool, "SetBool");
    if (p >= 0) params_[p] = value ? 1.0f : 0.0f;
}

bool AnimationController::GetBool(AnimationKey name) const {
    const int p = Parameter(name, ParameterType::Bool, "GetBool");
    return p >= 0 && params_[p] != 0.0f;
}

void AnimationController::SetTrigger(AnimationKey name) {
    const int p = Parameter(name, ParameterType::Trigger, "SetTrigger");
    if (p >= 0) params_[p] = 1.0f;
}

void AnimationController::ResetTrigger(AnimationKey name) {
    const int p = Parameter(name, ParameterType::Trigger, "ResetTrigger");
    if (p >= 0) params_[p] = 0.0f;
}

bool AnimationController::HasParameter(AnimationKey name) const {
    return asset_ && asset_->FindParameter(name.hash) >= 0;
}

// ------------------------------------------------------------------------------------------ states

bool AnimationController::FindStateFor(AnimationKey state, int layer, int& outLayer, int& outState,
                                       const char* call) {
    if (!asset_) {
        Log::Error(
            fmt::format("{}('{}') on '{}': the controller has no asset", call, state.name, Object().Path()));
        return false;
    }
    const int count = static_cast<int>(layers_.size());
    if (layer >= count) {
        ReportOnce(state.hash ^ 0x85ebca6bu,
                   fmt::format("{}: {}('{}') on '{}': there is no layer {}", asset_->Where(), call,
                               state.name, Object().Path(), layer));
        return false;
    }
    // A negative layer searches all layers from the first up and takes the first that has the
    // state; otherwise the loop runs once. The outputs are written only on success.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : layer + 1); ++l) {
        const int s = asset_->FindState(l, state.hash);
        if (s >= 0) {
            outLayer = l;
            outState = s;
            return true;
        }
    }
    ReportOnce(state.hash ^ 0xc2b2ae35u,
               layer < 0 ? fmt::format("{}: {}('{}') on '{}': no layer has such a state", asset_->Where(),
                                       call, state.name, Object().Path())
                         : fmt::format("{}: {}('{}') on '{}': layer '{}' has no such state", asset_->Where(),
                                       call, state.name, Object().Path(), asset_->Layers()[layer].name));
    return false;
}

void AnimationController::CrossFade(AnimationKey state, float normalizedDuration, int layer,
                                    float normalizedTime) {
    int l = 0, s = 0;
    if (!FindStateFor(state, layer, l, s, "CrossFade")) return;
    LayerRun& run = layers_[l];
    float seconds = 0.0f;
    // The fade is given as a fraction of the current state's length: 0.25 of a 2 s state is 0.5 s.
    // With no current state, or a duration that is not finite and positive, it stays 0 and
    // StartState cuts.
    if (run.state >= 0 && std::isfinite(normalizedDuration) && normalizedDuration > 0.0f) {
        const StateDef& cur = asset_->Layers()[l].states[run.state];
        // The stored weights date from the last evaluation, and parameters may have changed since,
        // which alters the length of a blend.
        ComputeBlend(run, cur);
        seconds = normalizedDuration * StateLength(run, cur);
    }
    StartState(l, s, seconds, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

void AnimationController::Play(AnimationKey state, int layer, float normalizedTime) {
    int l = 0, s = 0;
    if (!FindStateFor(state, layer, l, s, "Play")) return;
    // A zero fade is a cut. Playing the state that is already current restarts it and queues both
    // an Exit and an Enter.
    StartState(l, s, 0.0f, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

bool AnimationController::HasState(AnimationKey state, int layer) const {
    return asset_ && asset_->FindState(layer, state.hash) >= 0;
}

AnimationStateInfo AnimationController::GetCurrentStateInfo(int layer) const {
    AnimationStateInfo info;
    if (!asset_ || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return info;
    const LayerRun& run = layers_[layer];
    const StateDef& s = asset_->Layers()[layer].states[run.state];
    LayerRun probe;  // blend weights as of now, without touching the layer
    probe.clipCount = 0;
    ComputeBlend(probe, s);
    info.name = s.name;
    info.hash = s.hash;
    // Includes completed loops, so 2.25 means a quarter into the third pass, until AdvanceLayer
    // wraps the count. During a fade this is already the state being faded to.
    info.normalizedTime = run.normalized;
    info.length = StateLength(probe, s);
    info.loop = s.loop;
    return info;
}

bool AnimationController::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].fading;
}

int AnimationController::GetLayerIndex(std::string_view name) const {
    return asset_ ? asset_->FindLayer(name) : -1;
}

float AnimationController::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

void AnimationController::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= LayerCount()) {
        // The first layer is refused silently, other indices out of range with a report.
        if (layer != 0 && asset_)
            ReportOnce(0x1000u + static_cast<uint32_t>(layer),
                       fmt::format("{}: SetLayerWeight({}) on '{}': there is no such layer", asset_->Where(),
                                   layer, Object().Path()));
        return;  // the first layer always counts fully
    }
    // std::clamp would let a NaN through, so finiteness is tested first; infinities become 0 too.
    layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

// Switches a layer at once and queues the notices for Dispatch, Exit before Enter. A fade does not
// keep the old state playing: it mixes from a frozen copy of the layer's last pose, so the layer
// needs only one running state. If no pose is available to fade from, as before the first
// evaluation, the switch is a cut.
void AnimationController::StartState(int layer, int state, float fadeSeconds, float normalizedTime) {
    LayerRun& run = layers_[layer];
    if (run.state >= 0)
        notices_.push_back({NoticeKind::Exit, static_cast<int16_t>(layer), run.state, -1, -1});
    notices_.push_back({NoticeKind::Enter, static_cast<int16_t>(layer), state, -1, -1});
    run.fading = false;
    if (fadeSeconds > 0.0f && run.state >= 0) {
        // The last output becomes the pose faded from; twice in one frame keeps the first snapshot.
        if (run.poseCurrent) {
            // Swapping avoids a copy, but leaves old data in `pose`. Clearing poseCurrent marks it
            // as unusable until EvaluateLayer fills it again.
            std::swap(run.pose, run.snapshot);
            std::swap(run.coverage, run.snapshotCoverage);
            run.poseCurrent = false;
            run.snapshotValid = true;
        }
        if (run.snapshotValid) {
            run.fading = true;
            run.fadeElapsed = 0.0f;
            run.fadeDuration = fadeSeconds;
        }
    }
    run.state = state;
    // With both times equal, the jump to the start time counts as no movement: it fires no events,
    // crosses no exit time and adds no root motion.
    run.normalized = run.prevNormalized = normalizedTime;
}

// ------------------------------------------------------------------------------------------ advance

void AnimationController::ComputeBlend(LayerRun& run, const StateDef& s) const {
    if (s.clip >= 0) {
        run.clipCount = 1;
        run.clips[0] = s.clip;
        run.clipWeights[0] = 1.0f;
        return;
    }
    if (s.blendParameter < 0 || s.motions.empty()) {
        run.clipCount = 0;
        return;
    }
    const float v = params_[s.blendParameter];
    const auto& m = s.motions;
    // The negated comparison also sends a NaN to the first clip.
    if (m.size() == 1 || !(v > m.front().threshold)) {
        run.clipCount = 1;
        run.clips[0] = m.front().clip;
        run.clipWeights[0] = 1.0f;
        return;
    }
    if (!(v < m.back().threshold)) {
        run.clipCount = 1;
        run.clips[0] = m.back().clip;
        run.clipWeights[0] = 1.0f;
        return;
    }
    // Finds the first motion above `v`. With thresholds 0, 2 and 6 and v = 3, i stops at 2 and t =
    // (3 - 2) / 4 = 0.25, so the middle clip gets 0.75 and the last 0.25.
    size_t i = 1;
    while (i + 1 < m.size() && m[i].threshold <= v) ++i;
    const float span = m[i].threshold - m[i - 1].threshold;
    const float t = span > 0.0f ? (v - m[i - 1].threshold) / span : 1.0f;
    // A damped parameter creeps toward a threshold for ever: a neighbour under 0.1 % is not sampled.
    if (t < kNegligibleWeight || t > 1.0f - kNegligibleWeight) {
        run.clipCount = 1;
        run.clips[0] = t < 0.5f ? m[i - 1].clip : m[i].clip;
        run.clipWeights[0] = 1.0f;
        return;
    }
    run.clipCount = 2;
    run.clips[0] = m[i - 1].clip;
    run.clipWeights[0] = 1.0f - t;
    run.clips[1] = m[i].clip;
    run.clipWeights[1] = t;
}

// Needs the weights of a preceding ComputeBlend for the same state. Clips of 1.0 s and 0.6 s at
// 0.75 and 0.25 give 0.9 s; both are sampled at the same normalised time, so their cycles stay
// aligned while the blend changes.
float AnimationController::StateLength(const LayerRun& run, const StateDef& s) const {
    if (run.clipCount == 0) return s.emptyLength;
    float len = 0.0f;
    for (int i = 0; i < run.clipCount; ++i) len += run.clipWeights[i] * asset_->Clips()[run.clips[i]].length;
    return std::max(len, kMinLength);
}

void AnimationController::Advance(float deltaTime) {
    // Cleared before the early return, so a skipped advance does not leave the previous movement
    // to be read again.
    deltaPosition_ = Vec3(0.0f);
    // A callback that calls Advance during Dispatch gets no nested step.
    if (!asset_ || inDispatch_) return;
    if (!bound_) Bind();
    const std::shared_ptr<const ControllerAsset> keep = asset_;  // callbacks may replace the asset
    float step = deltaTime * speed;
    // A negative or non-finite step counts as a pause, so fade time does not run backwards or turn
    // into NaN.
    if (!std::isfinite(step) || step < 0.0f) step = 0.0f;
    rootDelta_ = Vec3(0.0f);
    const int count = LayerCount();
    for (int l = 0; l < count; ++l) AdvanceLayer(l, step);
    // Layers are tested in index order, so a trigger consumed by a lower layer is already cleared
    // when a higher one looks at it.
    for (int l = 0; l < count; ++l) EvaluateTransitions(l);
    for (int l = 0; l < count; ++l) EvaluateLayer(l);
    ApplyPose();
    Dispatch();
}

void AnimationController::AdvanceLayer(int layer, float step) {
    LayerRun& run = layers_[layer];
    if (run.state < 0) return;
    const StateDef& s = asset_->Layers()[layer].states[run.state];
    ComputeBlend(run, s);
    const float len = StateLength(run, s);
    // A looping state's count of loops wraps so that its phase keeps float precision over long runs.
    if (s.loop && run.normalized >= kLoopWrap) run.normalized -= kLoopWrap;
    // Taken after the wrap, so that both ends of the step shift together. Otherwise the step would
    // seem to run backwards and lose its events, exit times and root motion.
    run.prevNormalized = run.normalized;
    // A state of 2 s at speed 1 moves by 0.008 for a step of 0.016 s. The state's speed applies
    // here but not to the fade below, which follows the controller's step.
    run.normalized += step * s.speed / len;
    if (run.fading) {
        run.fadeElapsed += step;
        if (run.fadeElapsed >= run.fadeDuration) run.fading = false;
    }
    // Collected before transitions are evaluated, so events passed in this step are queued ahead
    // of the Exit of their state.
    CollectEvents(layer, run, s);
    // Only the first layer moves the object, and during a fade only the new state's clips
    // contribute, since the pose faded from is frozen.
    if (layer == 0 && applyRootMotion && asset_->RootBone() >= 0) {
        const BonePose& bind = bind_[asset_->RootBone()];
        const float n0 = run.prevNormalized;
        const float n1 = s.loop ? run.normalized : std::min(run.normalized, 1.0f);
        for (int i = 0; i < run.clipCount; ++i) {
            const AnimationClip& c = asset_->Clips()[run.clips[i]];
            // Once a non-looping state is past its end, n1 is held at 1 while n0 goes beyond; the
            // minimum makes the range empty, so the movement is zero.
            rootDelta_ += run.clipWeights[i] * c.RootDelta(std::min(n0, n1), n1, bind);
        }
    }
}

void AnimationController::CollectEvents(int layer, const LayerRun& run, const StateDef& s) {
    if (run.clipCount == 0) return;
    // The clip with the larger weight speaks for a blend, so footsteps do not double.
    const int ci =
        run.clipCount == 2 && run.clipWeights[1] > run.clipWeights[0] ? run.clips[1] : run.clips[0];
    const AnimationClip& clip = asset_->Clips()[ci];
    if (clip.events.empty()) return;
    const float n0 = run.prevNormalized;
    const float n1 = run.normalized;
    if (n1 <= n0) return;
    // Half-open intervals make an event on the border of two steps fire once, in the later step.
    // The closed end is for the final step of a non-looping clip, which has no later one.
    auto fire = [&](float a, float b, bool closeEnd) {  // events at normalised times in [a, b), or [a, b]
        for (size_t e = 0; e < clip.events.size(); ++e) {
            float en = clip.events[e].time / clip.length;
            // An event at the very end of a looping clip lies outside every half-open interval, so
            // it is moved to the start of the next loop.
            if (s.loop && en >= 1.0f) en = 0.0f;
            if (en >= a && (en < b || (closeEnd && en <= b)))
                notices_.push_back(
                    {NoticeKind::Event, static_cast<int16_t>(layer), run.state, ci, static_cast<int32_t>(e)});
        }
    };
    if (!s.loop) {
        const float a = std::min(n0, 1.0f);
        const float b = std::min(n1, 1.0f);
        // Once both ends are held at 1 the interval is empty, so an event at the end does not
        // repeat while the state rests there.
        if (b > a) fire(a, b, b >= 1.0f);
        return;
    }
    const float c0 = std::floor(n0);
    const float c1 = std::min(std::floor(n1), c0 + kMaxLoopsPerAdvance);
    // Cuts the step at loop borders and fires each piece in clip time. From 0.9 to 1.1 the pieces
    // are 0.9 to 1 and 0 to 0.1. Loops beyond the cap are passed without events.
    for (float c = c0; c <= c1; c += 1.0f) {
        const float a = std::max(n0, c) - c;
        const float b = std::min(n1, c + 1.0f) - c;
        if (b > a) fire(a, b, false);
    }
}

// An exit time below 0 means there is none. All conditions must hold together, and an empty list
// holds, so a transition with neither is taken as soon as it is tested.
bool AnimationController::Holds(const TransitionDef& t, const LayerRun& run, const StateDef& s) const {
    if (t.exitTime >= 0.0f) {
        // With exit time 0.8, a step from 1.7 to 1.85 passes it: floor(0.9) is 0 and floor(1.05)
        // is 1. The next step does not, so conditions that were false at that moment wait for
        // another loop. In a non-looping state the exit time stays fulfilled once reached.
        if (s.loop) {
            // Once per loop, when the state's time passes the exit time.
            if (!(std::floor(run.normalized - t.exitTime) > std::floor(run.prevNormalized - t.exitTime)))
                return false;
        } else if (run.normalized < t.exitTime) {
            return false;
        }
    }
    for (const ConditionDef& c : t.conditions) {
        const float v = params_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                ok = v > c.value;
                break;
            case ConditionMode::Less:
                ok = v < c.value;
                break;
            case ConditionMode::Equals:
                ok = v == c.value;
                break;
            case ConditionMode::NotEquals:
                ok = v != c.value;
                break;
            case ConditionMode::True:
            case ConditionMode::Trigger:
                ok = v != 0.0f;
                break;
            case ConditionMode::False:
                ok = v == 0.0f;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Starts at most one transition per layer and advance. Transitions from any state come before the
// state's own, and within each list the first that holds wins. Nothing is tested during a fade, so
// a trigger set then stays set until the fade is over.
void AnimationController::EvaluateTransitions(int layer) {
    LayerRun& run = layers_[layer];
    if (run.state < 0 || run.fading) return;
    const LayerDef& def = asset_->Layers()[layer];
    const StateDef& s = def.states[run.state];
    const TransitionDef* chosen = nullptr;
    for (const int ti : def.anyTransitions) {
        const TransitionDef& t = def.transitions[ti];
        if (t.to == run.state && !t.canTransitionToSelf) continue;
        if (Holds(t, run, s)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen)
        for (const int ti : s.transitions)
            if (Holds(def.transitions[ti], run, s)) {
                chosen = &def.transitions[ti];
                break;
            }
    if (!chosen) return;
    // Cleared only once a transition is chosen; a trigger seen by a transition that failed on
    // another condition stays set.
    for (const ConditionDef& c : chosen->conditions)
        if (c.mode == ConditionMode::Trigger) params_[c.parameter] = 0.0f;  // consumed by this transition
    // The duration is a fraction of the length of the state being left, computed before StartState
    // replaces that state.
    StartState(layer, chosen->to, chosen->duration * StateLength(run, s), 0.0f);
}

// ------------------------------------------------------------------------------------------ pose

void AnimationController::EvaluateLayer(int layer) {
    LayerRun& run = layers_[layer];
    if (run.state < 0) return;
    if (layer > 0 && run.weight <= 0.0f) {
        // Not needed this frame; a fade that starts from it before it is posed again cuts instead.
        run.poseCurrent = false;
        run.snapshotValid = false;
        return;
    }
    const StateDef& s = asset_->Layers()[layer].states[run.state];
    ComputeBlend(run, s);  // the state may have changed since the layer advanced
    const size_t n = bind_.size();
    if (run.clipCount == 1 && !run.fading) {
        // One clip at full weight (most frames of most controllers): sample straight into the pose.
        const AnimationClip& c = asset_->Clips()[run.clips[0]];
        const float t = (s.loop ? Frac(run.normalized) : std::min(run.normalized, 1.0f)) * c.length;
        // Upper layers skip this copy: their bones without a track keep old data, which coverage 0
        // hides.
        if (layer == 0) std::copy(bind_.begin(), bind_.end(), run.pose.begin());
        std::fill(run.coverage.begin(), run.coverage.end(), layer == 0 ? 1.0f : 0.0f);
        for (const BoneTrack& track : c.tracks) {
            run.pose[track.bone] = track.Sample(t, bind_[track.bone]);
            run.coverage[track.bone] = 1.0f;
        }
        run.poseCurrent = true;
        return;
    }
    std::fill(accPosition_.begin(), accPosition_.end(), Vec3(0.0f));
    std::fill(accRotation_.begin(), accRotation_.end(), Quat(0.0f, 0.0f, 0.0f, 0.0f));
    std::fill(accWeight_.begin(), accWeight_.end(), 0.0f);
    float total = 0.0f;
    for (int i = 0; i < run.clipCount; ++i) {
        const AnimationClip& c = asset_->Clips()[run.clips[i]];
        const float w = run.clipWeights[i];
        if (w <= 0.0f) continue;
        total += w;
        const float t = (s.loop ? Frac(run.normalized) : std::min(run.normalized, 1.0f)) * c.length;
        for (const BoneTrack& track : c.tracks) {
            const size_t b = static_cast<size_t>(track.bone);
            const BonePose p = track.Sample(t, bind_[b]);
            // Summing offsets from the bind pose lets a clip without the bone count as no offset,
            // with no need to add its share.
            accPosition_[b] += w * (p.position - bind_[b].position);
            Quat q = p.rotation;
            // Two clips may store the same rotation with opposite signs, which would cancel out in
            // the sum; turning each toward the bind rotation prevents that.
            if (glm::dot(q, bind_[b].rotation) < 0.0f) q = -q;
            accRotation_[b] = Quat(accRotation_[b].w + w * q.w, accRotation_[b].x + w * q.x,
                                   accRotation_[b].y + w * q.y, accRotation_[b].z + w * q.z);
            accWeight_[b] += w;
        }
    }
    for (size_t b = 0; b < n; ++b) {
        const float kw = accWeight_[b];
        if (layer == 0) {
            // The first layer poses every bone: what its clips do not key stays at the bind pose.
            const Quat& bq = bind_[b].rotation;
            // The weight of clips that do not key this bone goes to the bind rotation. If clips of
            // 0.75 and 0.25 play and only the first keys it, fill is 0.25. With no clips at all
            // the sum is zero, and the length test below falls back to the bind pose.
            const float fill = total - kw;
            Quat q(accRotation_[b].w + fill * bq.w, accRotation_[b].x + fill * bq.x,
                   accRotation_[b].y + fill * bq.y, accRotation_[b].z + fill * bq.z);
            const float len = glm::length(q);
            run.pose[b] = {bind_[b].position + accPosition_[b], len > 1e-6f ? q / len : bq};
            run.coverage[b] = 1.0f;
        } else if (kw > 0.0f) {
            // Here the sum is divided by the weight that keyed the bone, and the missing share is
            // expressed as coverage instead of a pull toward the bind pose.
            const float len = glm::length(accRotation_[b]);
            run.pose[b] = {bind_[b].position + accPosition_[b] / kw,
                           len > 1e-6f ? accRotation_[b] / len : bind_[b].rotation};
            run.coverage[b] = total > 0.0f ? kw / total : 0.0f;
        } else {
            run.coverage[b] = 0.0f;
        }
    }
    if (run.fading && run.snapshotValid && run.fadeDuration > 0.0f) {
        const float f = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
        for (size_t b = 0; b < n; ++b) {
            // A bone only the old pose drove, at f = 0.25, gets from 0.75 and to 0: it keeps the
            // snapshot pose while its coverage sinks to 0. With full coverage on both sides, the
            // mix factor is simply f.
            const float from = (1.0f - f) * run.snapshotCoverage[b];
            const float to = f * run.coverage[b];
            const float cov = from + to;
            if (cov <= 0.0f) continue;
            run.pose[b] =
                run.coverage[b] > 0.0f ? Mix(run.snapshot[b], run.pose[b], to / cov) : run.snapshot[b];
            run.coverage[b] = layer == 0 ? 1.0f : cov;
        }
    }
    run.poseCurrent = true;
}

void AnimationController::ApplyPose() {
    // Without a current base pose there is nothing to mix onto, and the bones keep what they have.
    if (layers_.empty() || !layers_[0].poseCurrent) return;
    const size_t n = bind_.size();
    for (size_t b = 0; b < n; ++b) final_[b] = layers_[0].pose[b];
    for (size_t l = 1; l < layers_.size(); ++l) {
        const LayerRun& run = layers_[l];
        if (!run.poseCurrent || run.weight <= 0.0f) continue;
        const std::vector<uint8_t>& mask = asset_->Layers()[l].mask;
        for (size_t b = 0; b < n; ++b) {
            // Layers are applied in index order, each over the result of those below; an empty
            // mask admits all bones. Weight 0.5 on a fully covered bone mixes halfway, while a
            // product of 1 replaces the pose outright.
            const float c = run.coverage[b] * run.weight * (mask.empty() || mask[b] ? 1.0f : 0.0f);
            if (c > 0.0f) final_[b] = c >= 1.0f ? run.pose[b] : Mix(final_[b], run.pose[b], c);
        }
    }
    const int root = asset_->RootBone();
    // Bones live apart in memory: resolve them all and ask for their transforms first, then write,
    // so the loads overlap instead of each write waiting on its own.
    boneObjects_.resize(n);
    for (size_t b = 0; b < n; ++b) {
        SceneObject* o = bones_[b].Get();
        boneObjects_[b] = o;
        if (o) {
            const char* t = reinterpret_cast<const char*>(&o->Transform());
            __builtin_prefetch(t, 1);       // what a change walks
            __builtin_prefetch(t + 64, 1);  // the local pose
        }
    }
    for (size_t b = 0; b < n; ++b) {
        SceneObject* o = boneObjects_[b];
        if (!o) continue;
        BonePose p = final_[b];
        if (applyRootMotion && static_cast<int>(b) == root) {
            // Only x and z are held at the bind pose. Vertical movement stays in the bone,
            // matching the translation below, which leaves out y.
            p.position.x = bind_[b].position.x;  // the object moves instead
            p.position.z = bind_[b].position.z;
        }
        engine::Transform& t = o->Transform();
        // Unchanged bones are not written: that keeps their cached world poses (and their children's).
        if (t.LocalPosition() == p.position && t.LocalRotation() == p.rotation) continue;
        t.SetLocalPose(p.position, p.rotation);
    }
    if (rootDelta_.x != 0.0f || rootDelta_.z != 0.0f) {
        // The movement is measured in clip space, so it is turned by the object's transform to
        // follow the way it faces.
        deltaPosition_ = Transform().TransformDirection(Vec3(rootDelta_.x, 0.0f, rootDelta_.z));
        if (applyRootMotion && IsFinite(deltaPosition_)) Transform().Translate(deltaPosition_);
    }
}

// ------------------------------------------------------------------------------------------ callbacks

void AnimationController::Dispatch() {
    const std::shared_ptr<const ControllerAsset> asset = asset_;
    const uint32_t generation = generation_;
    inDispatch_ = true;
    for (int round = 0; !notices_.empty(); ++round) {
        if (round == kMaxDispatchRounds) {
            ReportOnce(0xdeadbeefu,
                       fmt::format("{}: on '{}': state behaviours keep switching states within one "
                                   "frame; the rest waits for the next frame",
                                   asset->Where(), Object().Path()));
            break;
        }
        // Callbacks append to `notices_`, so the batch being walked is moved to another vector;
        // appending to it during the loop could invalidate the iteration.
        dispatching_.swap(notices_);
        for (const Notice& n : dispatching_) {
            if (generation != generation_) break;  // a callback replaced the asset
            if (n.kind == NoticeKind::Event) {
                const AnimationClip& clip = asset->Clips()[n.clip];
                const AnimationEvent& e = clip.events[n.event];
                // An event whose call failed is not tried again by this controller until
                // SetController clears the marks.
                if (brokenEvents_[e.id]) continue;
                const std::string err = CallMethod(Object(), e.component, e.method, e.arg);
                if (!err.empty()) {
                    brokenEvents_[e.id] = 1;
                    ReportOnce(0x40000000u + static_cast<uint32_t>(e.id),
                               fmt::format("{}: clip '{}', event at {} s: {}; the event is skipped",
                                           asset->Where(), clip.name, e.time, err));
                }
                continue;
            }
            const StateDef& s = asset->Layers()[n.layer].states[n.state];
            for (int i = 0; i < s.behaviourCount; ++i) {
                if (generation != generation_) break;
                StateBehaviour& b = *behaviours_[s.behaviourBegin + i];
                if (n.kind == NoticeKind::Enter)
                    b.OnStateEnter(*this, s.name, n.layer);
                else
                    b.OnStateExit(*this, s.name, n.layer);
            }
        }
        dispatching_.clear();
        // SetController has already emptied the queue and refilled it for the new asset, so what
        // it holds now must not be read with the old `asset`.
        if (generation != generation_) break;  // notices of the new asset wait for the next advance
    }
    inDispatch_ = false;
}

// ------------------------------------------------------------------------------------------ bones

SceneObject* AnimationController::GetBone(HumanBone bone) {
    const auto i = static_cast<size_t>(bone);
    if (!asset_ || i >= humanBones_.size()) return nullptr;
    if (SceneObject* o = humanBones_[i].Get()) return o;
    const std::string& path = asset_->HumanBonePath(bone);
    SceneObject* o = path.empty() ? FindDescendant(Object(), HumanBoneName(bone)) : Object().Find(path);
    humanBones_[i] = Ref<SceneObject>(o);
    return o;
}

engine::Transform* AnimationController::GetBoneTransform(HumanBone bone) {
    SceneObject* o = GetBone(bone);
    return o ? &o->Transform() : nullptr;
}

}  // namespace engine
