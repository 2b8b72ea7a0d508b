#pragma once
// Drives the bones of its object from a controller asset: layers of states with clips or 1D blends,
// parameters (float, bool, trigger), condition-based transitions, cross-fades, state behaviours and
// animation events. The AnimationSystem advances every enabled controller in the animation phase of
// the frame (scaled time); behaviours and events are told after the pose has been applied.
//
// Content fields: "controller" (asset name, content/controllers/NAME.json), "applyRootMotion",
// "speed". Disabling the component freezes the pose; enabling it again restarts every layer at its
// default state (parameters are kept).
//
// Per-frame cost: no string work and no allocation; names passed to the parameter and state calls
// are hashed (give hot names as constants: `static constexpr AnimationKey kVertical{"Vertical"};`).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ControllerAsset.h"
#include "engine/animation/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

// A parameter or state name with its hash.
struct AnimationKey {
    uint32_t hash;
    std::string_view name;
    constexpr AnimationKey(std::string_view n) : hash(AnimationHash(n)), name(n) {}
    constexpr AnimationKey(const char* n) : AnimationKey(std::string_view(n)) {}
    AnimationKey(const std::string& n) : AnimationKey(std::string_view(n)) {}
};

struct AnimationStateInfo {
    std::string_view name;  // valid while the controller keeps its asset; empty without a state
    uint32_t hash = 0;
    float normalizedTime =
        0;             // whole part: loops done (modulo 1024); 1 or more once a clip that does not loop ends
    float length = 0;  // seconds at speed 1
    bool loop = false;
    bool IsName(AnimationKey key) const { return hash == key.hash; }
};

class AnimationController : public Component {
public:
    std::string controller;        // asset name; loaded when the component is created
    bool applyRootMotion = false;  // the root bone's horizontal movement moves this object instead
    float speed = 1.0f;            // playback speed multiplier, 0 or more

    static void Describe(Describer<AnimationController>& d);

    AnimationController();
    ~AnimationController() override;

    // ---- asset
    // Replaces the asset: layers restart at their default states, parameters take their defaults,
    // behaviours are created afresh. Null leaves the controller inert.
    void SetController(std::shared_ptr<const ControllerAsset> asset);
    // Through the AnimationSystem's cache; false (with an error line) when it cannot be loaded.
    bool LoadController(const std::string& name);
    const ControllerAsset* Asset() const { return asset_.get(); }
    // Finds the bone objects again and takes their current local poses as the bind pose. Runs by
    // itself before the first advance; call it after rebuilding the skeleton.
    void Rebind();

    // ---- parameters (an unknown name or a wrong type gives one error line per asset and name)
    void SetFloat(AnimationKey name, float value);
    // Moves toward target with a critically damped spring; dampTime in seconds to get most of the
    // way there, deltaTime the seconds since the last call (usually the frame or step time).
    void SetFloat(AnimationKey name, float target, float dampTime, float deltaTime);
    float GetFloat(AnimationKey name) const;
    void SetBool(AnimationKey name, bool value);
    bool GetBool(AnimationKey name) const;
    // Stays set until a transition that tests it fires (it is then consumed) or ResetTrigger. On a
    // bool parameter SetTrigger sets it true and ResetTrigger false (a name used both ways is one bool).
    void SetTrigger(AnimationKey name);
    void ResetTrigger(AnimationKey name);
    bool HasParameter(AnimationKey name) const;
    // A parameter's value by its index in the asset (scripts and tools): bools and triggers 0 or 1.
    float ParameterValue(size_t index) const { return index < params_.size() ? params_[index] : 0.0f; }

    // ---- states. layer -1: the first layer that has the state. An unknown state gives one error line.
    // Cross-fades over normalizedDuration x the length of the state being left; a cross-fade to the
    // current state restarts it. normalizedTime is where the new state starts.
    void CrossFade(AnimationKey state, float normalizedDuration, int layer = -1, float normalizedTime = 0);
    void Play(AnimationKey state, int layer = -1, float normalizedTime = 0);
    bool HasState(AnimationKey state, int layer = 0) const;
    AnimationStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // ---- layers (the first layer always counts fully)
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1

    // ---- bones: the object of a humanoid bone, by the asset's bone map or by name; null when absent.
    // Valid during the call only (resolve it again next time).
    engine::Transform* GetBoneTransform(HumanBone bone);
    SceneObject* GetBone(HumanBone bone);
    // World-space movement the root bone gave this object during the last advance (zero unless
    // applyRootMotion).
    Vec3 DeltaPosition() const { return deltaPosition_; }

    // One step of deltaTime seconds (scaled); the AnimationSystem calls it for every enabled controller.
    void Advance(float deltaTime);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;
    struct LayerRun {
        int state = -1;
        float normalized = 0;      // of the current state
        float prevNormalized = 0;  // before the last advance
        float weight = 1;
        bool fading = false;       // cross-fading from `snapshot`
        float fadeElapsed = 0;     // seconds
        float fadeDuration = 0;    // seconds
        bool poseCurrent = false;  // `pose` holds the latest output
        bool snapshotValid = false;
        int clipCount = 0;  // clips of the current state this advance, and their weights
        int clips[2] = {-1, -1};
        float clipWeights[2] = {0, 0};
        std::vector<BonePose> pose, snapshot;           // by asset bone
        std::vector<float> coverage, snapshotCoverage;  // 0..1: how much of each bone the layer poses
    };
    enum class NoticeKind : uint8_t { Enter, Exit, Event };
    struct Notice {
        NoticeKind kind;
        int16_t layer;
        int32_t state;
        int32_t clip;
        int32_t event;
    };

    void ResetLayers();
    void Bind();
    int Parameter(AnimationKey name, ParameterType want, const char* call) const;
    bool FindStateFor(AnimationKey state, int layer, int& outLayer, int& outState, const char* call);
    void ReportOnce(uint32_t key, const std::string& text) const;
    void StartState(int layer, int state, float fadeSeconds, float normalizedTime);
    void ComputeBlend(LayerRun& run, const StateDef& s) const;
    float StateLength(const LayerRun& run, const StateDef& s) const;
    void AdvanceLayer(int layer, float step);
    void CollectEvents(int layer, const LayerRun& run, const StateDef& s);
    void EvaluateTransitions(int layer);
    bool Holds(const TransitionDef& t, const LayerRun& run, const StateDef& s) const;
    void EvaluateLayer(int layer);
    void ApplyPose();
    void Dispatch();
    // Wrappers with the argument types bindings can pass.
    void BindSetTrigger(const std::string& name) { SetTrigger(name); }
    void BindResetTrigger(const std::string& name) { ResetTrigger(name); }
    void BindPlay(const std::string& state) { Play(state); }

    std::shared_ptr<const ControllerAsset> asset_;
    std::vector<float> params_;      // bools and triggers as 0 or 1
    std::vector<float> velocities_;  // damped floats
    std::vector<LayerRun> layers_;
    std::vector<Ref<SceneObject>> bones_;  // by asset bone index
    std::vector<SceneObject*> boneObjects_;  // ApplyPose's scratch: bones_ resolved
    std::vector<BonePose> bind_;
    std::vector<BonePose> final_;
    std::vector<Vec3> accPosition_;
    std::vector<Quat> accRotation_;
    std::vector<float> accWeight_;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours_;  // by asset behaviour index
    std::vector<Notice> notices_;
    std::vector<Notice> dispatching_;
    std::vector<uint8_t> brokenEvents_;  // by event id: reported, skipped from now on
    std::array<Ref<SceneObject>, kHumanBoneCount> humanBones_;
    Vec3 rootDelta_{0.0f};      // clip space, this advance
    Vec3 deltaPosition_{0.0f};  // world space, last advance
    uint32_t generation_ = 0;   // bumped when the asset changes
    bool bound_ = false;
    bool wasDisabled_ = false;
    bool inDispatch_ = false;
    int systemIndex_ = -1;  // slot in the AnimationSystem's list
};

}  // namespace engine
