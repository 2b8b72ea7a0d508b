#pragma once
// Leans an armed agent's upper body so that its gun points at the target. After the animation has
// posed the skeleton each frame, a short chain of bones (spine, chest ...) is turned a little per
// pass, over several passes, so that the aim point's forward axis swings onto the target. The aim
// fades out when the target is far outside the barrel's direction (beyond AngleLimit) or too close
// to the muzzle (inside DistanceLimit). Works only while the agent is engaged.
//
// Cost: Iteration x bones world-rotation writes per engaged agent per frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/armed/HumanBones.h"

namespace game {

class AIAgent;

class WeaponIK : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Target;    // the aimed-at object (the agent's Player)
    engine::Ref<engine::SceneObject> AImPoint;  // muzzle; forward = barrel; below the turned bones
    int Iteration = 10;                         // correction passes per frame
    float Weight = 1.0f;                        // overall weight over every bone's own
    std::vector<HumanBones> humanBones;
    std::vector<engine::Ref<engine::SceneObject>> BoneTransforms;  // filled on the first frame
    float AngleLimit = 90.0f;                                      // degrees
    float DistanceLimit = 1.5f;                                    // world units
    engine::Ref<AIAgent> AI;
    engine::Vec3 Offset{0.0f};  // added to the target's position

    static void Describe(engine::Describer<WeaponIK>& d);
    void OnFirstFrame() override;
    void OnAfterAnimation() override;

    engine::Vec3 GetTargetPosition();
    void AimAtTarget(engine::SceneObject& bone, const engine::Vec3& targetPosition, float weight);

    // The shortest rotation turning `from` onto `to`; identity for a zero vector, half a turn about
    // a perpendicular axis for opposite ones. Never NaN.
    static engine::Quat FromToRotation(const engine::Vec3& from, const engine::Vec3& to);
    // Spherical interpolation of vectors (direction by angle, length linearly), t clamped to 0..1.
    // Zero or opposite vectors give a finite result.
    static engine::Vec3 SlerpVectors(const engine::Vec3& a, const engine::Vec3& b, float t);
};

}  // namespace game
