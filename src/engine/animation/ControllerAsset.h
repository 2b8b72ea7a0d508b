#pragma once
// A controller asset (content/controllers/NAME.json): parameters, clips, layers of states and
// transitions, state behaviours and the humanoid bone map. Loaded once, immutable, shared by every
// AnimationController that names it. Names are hashed to indices at load so the per-frame path does
// no string work. Bad content gives one error line (file, layer, state, field) and the piece is
// skipped; a file that cannot be read or parsed gives no asset.
//
//   {"parameters": [{"name": "Vertical", "type": "float", "default": 0},      // float | bool | trigger
//                   {"name": "Attack", "type": "trigger"}],
//    "bones": {"Hips": "Hips", "Head": "Hips/Spine/Chest/Neck/Head"},        // humanoid name -> path
//    "rootBone": "Hips",                                                      // for root motion
//    "clips": {"Walk": {"length": 1.2, "loop": true,                          // seconds
//                       "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}],  // bone: humanoid or object
//                       name
//                                "Spine": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1.2, "rotation": [0,
//                                5, 0]}]},
//                       "events": [{"time": 0.6, "method": "Footstep", "arg": 1, "component": "Optional"}]}},
//    "layers": [{"name": "Base", "default": "Locomotion",
//                "states": [{"name": "Locomotion", "behaviours": ["ResetAnimationBoolZombie"],
//                            "blend": {"parameter": "Vertical",
//                                      "motions": [{"threshold": 0, "clip": "Idle"}, {"threshold": 1, "clip":
//                                      "Walk"}]}},
//                           {"name": "Attack", "clip": "Swing", "speed": 1, "exit": "Locomotion",
//                           "exitDuration": 0.1,
//                            "behaviours": [{"type": "Attacking", "fields": {"Damage": 10}}]}],
//                "transitions": [{"from": "any", "to": "Attack", "duration": 0.1,
//                                 "conditions": [{"parameter": "Attack", "mode": "trigger"}]},
//                                {"from": "Attack", "to": "Locomotion", "exitTime": 0.9}]},
//               {"name": "Upper", "weight": 0, "mask": ["Spine", "Head"], "states": [...]}]}
//
// Condition modes: greater, less, equals, notEquals (floats, with "value"), true, false (bools),
// trigger. A transition needs conditions or an exit time (normalised; for a looping state it holds
// once per loop as the time passes it). Durations are fractions of the source state's length. "exit"
// returns a finished clip that does not loop to the named state. A single-layer controller may give
// "states" and "transitions" at the top level instead of "layers".
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanBone.h"
#include "engine/animation/StateBehaviour.h"

namespace engine {

struct StateBehaviourType;

// FNV-1a, 32 bits: parameter and state names at load, and for game code's constant ids.
constexpr uint32_t AnimationHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (const char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

enum class ParameterType { Float, Bool, Trigger };

struct ParameterDef {
    std::string name;
    uint32_t hash = 0;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, True, False, Trigger };

struct ConditionDef {
    int parameter = -1;
    ConditionMode mode = ConditionMode::True;
    float value = 0;
};

struct TransitionDef {
    int from = -1;  // state index in the layer; -1: any state
    int to = -1;
    float duration = 0.1f;             // cross-fade, as a fraction of the source state's length
    float exitTime = -1;               // normalised time of the source state that must be reached; < 0: none
    bool canTransitionToSelf = false;  // any-state transitions only
    std::vector<ConditionDef> conditions;  // all must hold
};

struct BlendMotion {
    float threshold = 0;
    int clip = -1;
};

struct BehaviourDef {
    const StateBehaviourType* type = nullptr;
    std::shared_ptr<const StateBehaviour> prototype;  // configured from the asset's fields
};

struct StateDef {
    std::string name;
    uint32_t hash = 0;
    int clip = -1;                     // single clip, or
    int blendParameter = -1;           // a 1D blend over a float parameter
    std::vector<BlendMotion> motions;  // sorted by threshold
    float speed = 1;                   // multiplies the controller's speed, >= 0
    bool loop = false;
    float emptyLength = 1;         // seconds, for a state without motion
    std::vector<int> transitions;  // indices into LayerDef::transitions, in file order
    int behaviourBegin = 0;        // range in ControllerAsset::Behaviours()
    int behaviourCount = 0;
};

struct LayerDef {
    std::string name;
    float weight = 1;  // initial weight; the first layer always counts fully
    int defaultState = 0;
    std::vector<uint8_t> mask;  // per bone: 1 when the layer may pose it; empty: every bone
    std::vector<StateDef> states;
    std::vector<TransitionDef> transitions;
    std::vector<int> anyTransitions;  // from any state, checked first
};

struct BoneDef {
    std::string name;  // as written in the clips (humanoid name or object name)
    std::string path;  // below the animated object; empty: the first descendant with that name
};

class ControllerAsset {
public:
    // Reads and parses a file; null after one error line when it cannot be read or parsed.
    static std::shared_ptr<const ControllerAsset> Load(const std::string& path, std::string name);
    // `where` names the source in error lines (the file path).
    static std::shared_ptr<const ControllerAsset> Parse(std::string_view text, std::string name,
                                                        std::string where);

    const std::string& Name() const { return name_; }
    const std::string& Where() const { return where_; }
    const std::vector<ParameterDef>& Parameters() const { return parameters_; }
    const std::vector<AnimationClip>& Clips() const { return clips_; }
    const std::vector<LayerDef>& Layers() const { return layers_; }
    const std::vector<BoneDef>& Bones() const { return bones_; }
    const std::vector<BehaviourDef>& Behaviours() const { return behaviours_; }
    int EventCount() const { return eventCount_; }
    int RootBone() const { return rootBone_; }  // index into Bones(), -1 when no clip keys it
    // Path of a humanoid bone below the animated object from the bone map; empty when the map does not
    // name it (the controller then looks for a descendant with the bone's own name).
    const std::string& HumanBonePath(HumanBone bone) const { return humanPaths_[static_cast<size_t>(bone)]; }

    int FindParameter(uint32_t hash) const;
    // True the first time a problem key is reported for this asset: 500 controllers sharing one
    // broken asset give one error line, not 500.
    bool FirstReport(uint32_t key) const;
    int FindState(int layer, uint32_t hash) const;
    int FindLayer(std::string_view name) const;

private:
    friend class ControllerAssetParser;
    std::string name_;
    std::string where_;
    std::vector<ParameterDef> parameters_;
    std::vector<AnimationClip> clips_;
    std::vector<LayerDef> layers_;
    std::vector<BoneDef> bones_;
    std::vector<BehaviourDef> behaviours_;
    std::array<std::string, kHumanBoneCount> humanPaths_;
    int eventCount_ = 0;
    int rootBone_ = -1;
    mutable std::vector<uint32_t> reported_;
};

}  // namespace engine
