/*
 * Keeps a weapon's purchase state in the key-value store and copies it into fields on request. The
 * pistol's flag is written on the first frame, so CheckWeapon finds it set from then on.
 */
#include "game/player/WeaponChecker.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace game {

void WeaponChecker::Describe(engine::Describer<WeaponChecker>& d) {
    d.Field("PlayerPrefValue", &WeaponChecker::PlayerPrefValue);
    d.Field("WeaponPurchased", &WeaponChecker::WeaponPurchased);
    d.Field("WeaponStats", &WeaponChecker::WeaponStats);
    d.Method("CheckWeapon", &WeaponChecker::CheckWeapon);
}

void WeaponChecker::OnFirstFrame() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (PlayerPrefValue == "Pistol") store.SetInt(PlayerPrefValue, 1);
    engine::Log::Info(std::to_string(store.GetInt(PlayerPrefValue, 0)));
}

void WeaponChecker::CheckWeapon() {
    // A missing key reads as 0. The fields are only ever raised here, not cleared.
    if (engine::KeyValueStore::Current().GetInt(PlayerPrefValue, 0) == 1) {
        WeaponStats = 1;
        WeaponPurchased = true;
    }
}

}  // namespace game
