#pragma once
// Upgrade levels and tables of one weapon, one per weapon slot index in GameData.WS.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace game {

struct WeaponStats {
    std::string WeaponName;
    int currentAmmoLevel = 0;        // 0..AmmoClip.size()-1
    int currentDamageLevel = 0;      // 0..Damage.size()-1
    int minAmmoClip = 0;             // content only
    int MaxAmmoClip = 0;             // content only
    float minDamage = 0.0f;          // content only
    float MaxDamage = 0.0f;          // content only
    std::vector<int> AmmoClip;       // clip size per ammunition level
    std::vector<float> Damage;       // damage per damage level
    std::vector<int> PriceOfAmmos;   // diamonds for the step from level L to L+1, by L
    std::vector<int> PriceOfDamage;  // likewise for damage

    static void Describe(engine::Describer<WeaponStats>& d);
};

}  // namespace game
