/*
 * Registers a weapon's name, levels and upgrade tables with the reflection describer, under the
 * members' own names.
 */
#include "game/state/WeaponStats.h"

namespace game {

void WeaponStats::Describe(engine::Describer<WeaponStats>& d) {
    d.Field("WeaponName", &WeaponStats::WeaponName);
    d.Field("currentAmmoLevel", &WeaponStats::currentAmmoLevel);
    d.Field("currentDamageLevel", &WeaponStats::currentDamageLevel);
    d.Field("minAmmoClip", &WeaponStats::minAmmoClip);
    d.Field("MaxAmmoClip", &WeaponStats::MaxAmmoClip);
    d.Field("minDamage", &WeaponStats::minDamage);
    d.Field("MaxDamage", &WeaponStats::MaxDamage);
    // Tables are indexed by level: with AmmoClip {10, 15, 20}, level 1 gives 15 and
    // PriceOfAmmos[1] buys the step to 20.
    d.Field("AmmoClip", &WeaponStats::AmmoClip);
    d.Field("Damage", &WeaponStats::Damage);
    d.Field("PriceOfAmmos", &WeaponStats::PriceOfAmmos);
    d.Field("PriceOfDamage", &WeaponStats::PriceOfDamage);
}

}  // namespace game
