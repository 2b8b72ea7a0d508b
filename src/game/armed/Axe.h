#pragma once
// The player's knife. Its blade volume (the capsule collider of _col5) is switched on only while
// the arms play the stab (the Attacking state behaviour); a blade that touches a body part tagged
// "Enemy", "Head" or "Shooter" spills blood and deals the target's whole health through its hit box.
// Creatures are not hurt here: their own trigger volume notices the "Knife" tag and kills them.
#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"

namespace game {

class Axe : public engine::Component {
public:
    static Axe* instance();  // the axe created last, or null once it is gone
    engine::TemplateRef BloodEffect;
    engine::Ref<engine::CapsuleCollider> col;
    engine::Ref<engine::SceneObject> _col5;  // its capsule collider is the blade volume
    float Damage = 0.0f;
    engine::Ref<engine::AnimationController> HandAnim;  // the arms that swing it

    static void Describe(engine::Describer<Axe>& d);
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The knife button: shows the arms and stabs once (fires "Stab"); they hide again after it.
    void Swing();
    engine::CapsuleCollider* Blade() const;
    void SetBlade(bool on);

private:
    static engine::Ref<Axe> instance_;
    bool stabbed_ = false;  // the blade has been out since the last swing began
};

}  // namespace game
