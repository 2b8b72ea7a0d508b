#pragma once
// The weapon upgrade panel, opened from a shop object. It pages through the weapon buttons (locked
// ones behind their lock icons), shows the chosen weapon's ammunition (clip size) level and damage
// level with the next step's price and the diamond balance, and buys one level at a time. Every
// number comes from the record: GameData.WS[WeaponIndex] and GameData.Diamonds. A purchase refills
// the weapon in hand from the record; it is stored by the next save.
//
// Content is checked: a weapon index outside the record or the panel's lists, a level outside its
// table, a missing price, name or label: one content-error line and that step skipped.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/state/WeaponStats.h"

namespace game {

class WeaponUpgrade : public engine::Component {
public:
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;
    static constexpr float kTurnSeconds = 0.4f;  // unscaled

    engine::Ref<engine::SceneObject> Fg;
    engine::Vec3 RotPos{0, 0, 0};
    engine::Vec3 ClosePos{0, 90, 0};
    engine::Ref<engine::Text> WeaponNameTxt;
    engine::Ref<engine::Text> AmmoPriceTxt;    // first child: the diamond icon
    engine::Ref<engine::Text> DamagePriceTxt;  // first child: the diamond icon
    engine::Ref<engine::Text> DiamondsTxt;
    std::vector<std::string> WeaponName;  // by weapon index
    int WeaponIndex = 0;
    int WeaponSlot = 0;          // the visible page
    Objects CurrentActiveWeapon;  // by weapon index
    Objects AllWeapons;           // by weapon index
    Objects AllWeaponLocks;       // by weapon index
    Objects Slots;                // pages
    Objects AmmoLevels;           // pips
    Objects DamageLevels;         // pips
    engine::Ref<engine::Text> currentAmmosInClip;
    engine::Ref<engine::Text> currentDamageTxt;
    float CurrentDiamonds = 0.0f;
    std::vector<std::string> Damagelvl;  // by damage level

    static void Describe(engine::Describer<WeaponUpgrade>& d);

    void OpenPanel();
    void ClosePanel();
    void LeftBtnClick();
    void RightBtnClick();
    void SelectWeaponforUpgrade(int WeaponNo);
    void UpdateAmmos();
    void UpdateDamage();
    void InitcurrentWeapon();
    void checkAvailableWeapons();
    void CheckWeaponSlot();
    void CheckAmmoLevel();
    void CheckDamageLevel();
    void UpdateDiamonds();

    void OnEnable() override;

private:
    void Buy(bool damage);
    // The chosen weapon's tables; null after one content-error line.
    WeaponStats* Stats(const char* step);
    void TurnPage(int by);
    void RefreshWeaponInHand();
    engine::Tween turn_;
};

}  // namespace game
