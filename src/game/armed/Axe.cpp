#include "game/armed/Axe.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/armed/AIHealth.h"
#include "game/armed/HitBox.h"

namespace game {

engine::Ref<Axe> Axe::instance_;

Axe* Axe::instance() { return instance_.Get(); }

void Axe::Describe(engine::Describer<Axe>& d) {
    d.Field("BloodEffect", &Axe::BloodEffect);
    d.Field("col", &Axe::col);
    d.Field("_col5", &Axe::_col5);
    d.Field("Damage", &Axe::Damage);
    d.Field("HandAnim", &Axe::HandAnim);
    d.Method("Swing", &Axe::Swing);
}

void Axe::OnCreate() { instance_ = this; }

void Axe::OnFirstFrame() {
    col = Object().GetComponent<engine::CapsuleCollider>();
    if (!HandAnim) HandAnim = Object().GetComponentInParent<engine::AnimationController>();
}

engine::CapsuleCollider* Axe::Blade() const {
    engine::SceneObject* o = _col5.Get();
    return o ? o->GetComponent<engine::CapsuleCollider>() : nullptr;
}

void Axe::SetBlade(bool on) {
    if (on) stabbed_ = true;
    if (engine::CapsuleCollider* b = Blade(); b && b->Enabled() != on) b->SetEnabled(on);
}

void Axe::OnFrame() {
    // The stab's exit switches the blade off; arms whose controller was switched off mid-swing
    // never leave the state, so the blade goes off here.
    engine::AnimationController* a = HandAnim.Get();
    if (!a || !a->IsActiveAndEnabled()) {
        SetBlade(false);
        return;
    }
    // Stab done: the arms go out of sight until the next one.
    if (stabbed_ && !a->IsInTransition() && a->GetCurrentStateInfo().IsName("Idle")) {
        stabbed_ = false;
        a->Object().SetActive(false);
    }
}

void Axe::OnDisable() { SetBlade(false); }

void Axe::Swing() {
    if (!HandAnim) HandAnim = Object().GetComponentInParent<engine::AnimationController>();
    engine::AnimationController* a = HandAnim.Get();
    if (!a) return;
    // The arms are shown only for the stab (and a controller is only made once they are).
    if (!a->Object().ActiveSelf()) a->Object().SetActive(true);
    if (a->IsActiveAndEnabled()) a->SetTrigger("Stab");
}

void Axe::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Object();
    if (!o.CompareTag("Enemy") && !o.CompareTag("Head") && !o.CompareTag("Shooter")) return;
    engine::CapsuleCollider* blade = Blade();
    if (blade && !blade->IsActiveAndEnabled()) return;
    engine::Log::Info("Enemy or Head Full Damage");
    if (BloodEffect) {
        const engine::Vec3 at = col ? col->Transform().Position() : Transform().Position();
        if (engine::SceneObject* b = engine::Instantiate(BloodEffect, at, engine::Quat(1, 0, 0, 0)))
            engine::World::Current().Destroy(b, 2.0f);
    }
    // Creatures carry no AIHealth: the blood and the line above, and no damage.
    AIHealth* health = o.GetComponentInParent<AIHealth>();
    if (!health) return;
    Damage = health->MaxHealth;
    HitBox* box = o.GetComponent<HitBox>();
    const engine::Vec3 push = glm::normalize(o.Transform().Position() - Transform().Position() + engine::Vec3(0, 1e-4f, 0));
    if (box)
        box->SendDamage(Damage, push, 1.0f);
    else
        health->GetDamage(Damage, push, 1.0f);
}

}  // namespace game
