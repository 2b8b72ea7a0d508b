#pragma once
// Reads one weapon's purchase flag from the key-value store (the pistol is always owned).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class WeaponChecker : public engine::Component {
public:
    std::string PlayerPrefValue;  // the weapon's store key
    bool WeaponPurchased = false;
    int WeaponStats = 0;

    static void Describe(engine::Describer<WeaponChecker>& d);
    void OnFirstFrame() override;
    void CheckWeapon();
};

}  // namespace game
