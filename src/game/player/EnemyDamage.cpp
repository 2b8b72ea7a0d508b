/*
 * Hands damage to a component known here just by name. ThroughHitBox finds the hit box, fills its
 * fields through FieldOf and then calls its method; SetRefField does a similar lookup for
 * references.
 */
#include "game/player/EnemyDamage.h"

#include "game/episode/PeerComponents.h"

namespace game {

bool EnemyDamage::SetRefField(engine::Component& c, std::string_view name, engine::RefTarget* target) {
    const engine::RecordInfo* r = engine::FieldsOf(c);
    const engine::FieldInfo* f = r ? r->FindField(name) : nullptr;
    // Both reference kinds are accepted; another field type is refused before setRef is used.
    if (!f || (f->type->kind != engine::FieldKind::ComponentRef && f->type->kind != engine::FieldKind::ObjectRef))
        return false;
    return f->type->setRef(f->address(engine::FieldBase(c)), target);
}

bool EnemyDamage::HasHitBox(const engine::SceneObject& object) {
    return PeerComponents::On(&object, "HitBox") != nullptr;
}

bool EnemyDamage::ThroughHitBox(const engine::SceneObject& object, float damage, const engine::Vec3& push,
                                float multiplier) {
    engine::Component* hitBox = PeerComponents::On(&object, "HitBox");
    if (!hitBox) return false;
    // The fields must be written before the call below. A name or type that does not match is
    // skipped and the call still goes out, so these strings must match the hit box's registration
    // exactly.
    if (auto* a = FieldOf<float>(*hitBox, "damageamout")) *a = damage;
    if (auto* f = FieldOf<engine::Vec3>(*hitBox, "force")) *f = push;
    if (auto* m = FieldOf<float>(*hitBox, "MultiPlier")) *m = multiplier;
    PeerComponents::Call(hitBox, "SendDamage");
    return true;
}

}  // namespace game
