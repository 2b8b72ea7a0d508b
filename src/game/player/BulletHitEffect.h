#pragma once
// A projectile fired by a weapon in projectile mode. It flies under physics until it touches
// something, or, when the firing ray marked a target, steers straight to the marked point (without
// falling: its body is made kinematic while steered). Either way it ends in one impact effect, even
// when it touches two colliders in one step; it removes itself after LifeTime seconds in any case.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"

namespace game {

class BulletHitEffect : public engine::Component {
public:
    static constexpr float kArriveDistance = 2.0f;  // world units from HitPos that count as arrived
    static constexpr float kEffectSeconds = 1.0f;   // scaled time

    engine::TemplateRef HitEffect;
    float LifeTime = 3.0f;  // seconds, scaled time
    engine::Vec3 HitPos{0.0f};
    bool TargetFound = false;
    engine::Ref<engine::SceneObject> Target;
    float Speed = 1.0f;  // world units per frame towards HitPos (not scaled by frame time)

    static void Describe(engine::Describer<BulletHitEffect>& d);
    void OnCreate() override;
    void OnFrame() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The weapon marks a target right after spawning the projectile.
    void Steer(const engine::Vec3& point, engine::SceneObject* target);
    bool Hit() const { return hit_; }

private:
    void Impact();
    void HoldBody();
    bool hit_ = false;
};

}  // namespace game
