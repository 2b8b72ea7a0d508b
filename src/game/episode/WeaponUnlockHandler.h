#pragma once
// A weapon lying in the level (tag "Weapon"). Picking it up marks the weapon as owned, adds to the
// episode's score, shows the picked-gun panel (time stops until it is closed), remembers the pickup
// under WeaponPrefsValue and saves. A remembered pickup switches itself off on its first frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class WeaponUnlockHandler : public engine::Component {
public:
    std::string WeaponPrefsValue;  // progress flag key
    int WeaponId = 0;              // weapon slot index
    float WeaponScore = 50.0f;

    static void Describe(engine::Describer<WeaponUnlockHandler>& d);

    void PickWeapon();

    void OnFirstFrame() override;
};

}  // namespace game
