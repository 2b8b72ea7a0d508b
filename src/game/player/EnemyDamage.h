#pragma once
// Damage to an enemy through the HitBox on the object hit. Enemy layers sit above the player's, so
// the hit box is reached by its registered type name and reflection: its damage, push and
// multiplier fields are written and its bound "SendDamage" is called (a vector cannot pass through
// a bound call).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class EnemyDamage {
public:
    static bool HasHitBox(const engine::SceneObject& object);
    // False when the object carries no hit box (nothing is damaged).
    static bool ThroughHitBox(const engine::SceneObject& object, float damage, const engine::Vec3& push,
                              float multiplier);

    // A reflected field of type T on a component of a layer this one cannot include; null when the
    // component has no such field or it has another type.
    template <class T>
    static T* FieldOf(engine::Component& c, std::string_view name) {
        const engine::RecordInfo* r = engine::FieldsOf(c);
        const engine::FieldInfo* f = r ? r->FindField(name) : nullptr;
        if (!f || f->type != engine::TypeOf<T>()) return nullptr;
        return static_cast<T*>(f->address(engine::FieldBase(c)));
    }
    // Points a reflected reference field at the target; false when there is no such field.
    static bool SetRefField(engine::Component& c, std::string_view name, engine::RefTarget* target);
};

}  // namespace game
