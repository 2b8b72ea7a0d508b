/*
 * Passes a hit on to the AIHealth found above it, taken from SendDamage's arguments or, for the
 * bound action, from the fields.
 */
#include "game/armed/HitBox.h"

#include "game/armed/AIHealth.h"

namespace game {

void HitBox::Describe(engine::Describer<HitBox>& d) {
    d.Field("AH", &HitBox::AH);
    d.Field("damageamout", &HitBox::damageamout);
    d.Field("force", &HitBox::force);
    d.Field("MultiPlier", &HitBox::MultiPlier);
    d.Action("SendDamage", [](HitBox& h) { h.SendDamage(h.damageamout, h.force, h.MultiPlier); });
}

void HitBox::OnFirstFrame() { AH = Object().GetComponentInParent<AIHealth>(); }

AIHealth* HitBox::Health() {
    if (!AH) AH = Object().GetComponentInParent<AIHealth>();
    return AH.Get();
}

// A hit with no AIHealth above the box is dropped.
void HitBox::SendDamage(float damage, engine::Vec3 push, float multiplier) {
    if (AIHealth* h = Health()) h->GetDamage(damage, push, multiplier);
}

}  // namespace game
