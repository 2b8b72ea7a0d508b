/*
 * Drives the weapon upgrade screen: choosing a weapon, paging through the slots, showing levels
 * and prices, and buying the next level with diamonds. Levels, prices and the balance live in the
 * shared game record, while the component holds the chosen weapon and page. Stats hands out a
 * pointer into that record, so a purchase writes there first and the Check methods then redraw
 * from it. An index outside a table is logged and that step is skipped.
 */
#include "game/episode/WeaponUpgrade.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/episode/EpisodeServices.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/episode/UImanager.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

namespace {
void ContentError(const std::string& what) {
    engine::Log::Error("content error: WeaponUpgrade: " + what);
}
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.Get()) t->SetText(text);
}
// The price text's diamond icon is its first child.
void PriceIcon(const engine::Ref<engine::Text>& ref, bool shown) {
    engine::Text* t = ref.Get();
    // The child count is checked first, so a price text without an icon is left alone.
    if (t && t->Object().ChildCount() > 0) t->Object().Child(0).SetActive(shown);
}
// pips[j] active iff j <= level.
void Pips(const WeaponUpgrade::Objects& pips, int level) {
    // Levels count from 0, so level 0 lights one pip and level 2 lights three.
    for (size_t j = 0; j < pips.size(); ++j) EpisodeServices::SetActive(pips[j], static_cast<int>(j) <= level);
}
void Alert(const std::string& text) {
    if (UImanager* ui = UImanager::Instance()) ui->ShowAlert(text);
}
// Guards the table lookups in this file. Indices come from content and saved data, so a negative
// one is possible and is refused before the unsigned cast.
template <class T>
bool InRange(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size();
}
}  // namespace

// UImanager::OpenWeaponUpgradePanel asks for OpenPanel by its string, so a change to that name has
// to be made in both places.
void WeaponUpgrade::Describe(engine::Describer<WeaponUpgrade>& d) {
    d.Field("Fg", &WeaponUpgrade::Fg);
    d.Field("RotPos", &WeaponUpgrade::RotPos);
    d.Field("ClosePos", &WeaponUpgrade::ClosePos);
    d.Field("WeaponNameTxt", &WeaponUpgrade::WeaponNameTxt);
    d.Field("AmmoPriceTxt", &WeaponUpgrade::AmmoPriceTxt);
    d.Field("DamagePriceTxt", &WeaponUpgrade::DamagePriceTxt);
    d.Field("DiamondsTxt", &WeaponUpgrade::DiamondsTxt);
    d.Field("WeaponName", &WeaponUpgrade::WeaponName);
    d.Field("WeaponIndex", &WeaponUpgrade::WeaponIndex);
    d.Field("WeaponSlot", &WeaponUpgrade::WeaponSlot);
    d.Field("CurrentActiveWeapon", &WeaponUpgrade::CurrentActiveWeapon);
    d.Field("AllWeapons", &WeaponUpgrade::AllWeapons);
    d.Field("AllWeaponLocks", &WeaponUpgrade::AllWeaponLocks);
    d.Field("Slots", &WeaponUpgrade::Slots);
    d.Field("AmmoLevels", &WeaponUpgrade::AmmoLevels);
    d.Field("DamageLevels", &WeaponUpgrade::DamageLevels);
    d.Field("currentAmmosInClip", &WeaponUpgrade::currentAmmosInClip);
    d.Field("currentDamageTxt", &WeaponUpgrade::currentDamageTxt);
    d.Field("CurrentDiamonds", &WeaponUpgrade::CurrentDiamonds);
    d.Field("Damagelvl", &WeaponUpgrade::Damagelvl);
    d.Method("OpenPanel", &WeaponUpgrade::OpenPanel);
    d.Method("ClosePanel", &WeaponUpgrade::ClosePanel);
    d.Method("LeftBtnClick", &WeaponUpgrade::LeftBtnClick);
    d.Method("RightBtnClick", &WeaponUpgrade::RightBtnClick);
    d.Method("SelectWeaponforUpgrade", &WeaponUpgrade::SelectWeaponforUpgrade);
    d.Method("UpdateAmmos", &WeaponUpgrade::UpdateAmmos);
    d.Method("UpdateDamage", &WeaponUpgrade::UpdateDamage);
    d.Method("InitcurrentWeapon", &WeaponUpgrade::InitcurrentWeapon);
    d.Method("checkAvailableWeapons", &WeaponUpgrade::checkAvailableWeapons);
    d.Method("CheckWeaponSlot", &WeaponUpgrade::CheckWeaponSlot);
    d.Method("CheckAmmoLevel", &WeaponUpgrade::CheckAmmoLevel);
    d.Method("CheckDamageLevel", &WeaponUpgrade::CheckDamageLevel);
    d.Method("UpdateDiamonds", &WeaponUpgrade::UpdateDiamonds);
}

// ---------------------------------------------------------------------------------------------
// Opening, closing, paging

void WeaponUpgrade::OnEnable() {
    // Each opening starts on the first page, while WeaponIndex keeps the weapon chosen last.
    WeaponSlot = 0;
    InitcurrentWeapon();
}

void WeaponUpgrade::OpenPanel() {
    GameSounds::Effect(&AudioClips::PanelPopUp);
    // A closing turn may still be under way, and its completion would hide the panel; it is killed
    // so that the opening turn replaces it.
    turn_.Kill();
    if (engine::SceneObject* fg = Fg.Get()) turn_ = engine::Tweens::LocalRotate(fg->Transform(), RotPos, kTurnSeconds);
}

void WeaponUpgrade::ClosePanel() {
    GameSounds::Effect(&AudioClips::PanelPopUp);
    turn_.Kill();
    // Runs when the turn ends, or at once when there is no Fg to turn. It captures nothing and
    // looks both singletons up at that moment, so it does not depend on this component or on
    // pointers taken earlier.
    auto closed = [] {
        if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->SetControls(true);
        if (UImanager* ui = UImanager::Instance()) EpisodeServices::SetActive(ui->WeaponUpgradePanel, false);
    };
    if (engine::SceneObject* fg = Fg.Get())
        turn_ = engine::Tweens::LocalRotate(fg->Transform(), ClosePos, kTurnSeconds).OnComplete(closed);
    else
        closed();
}

void WeaponUpgrade::TurnPage(int by) {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    if (Slots.empty()) {
        ContentError("no Slots to page through");
        return;
    }
    const int n = static_cast<int>(Slots.size());
    // Wraps in both directions. In C++ the remainder of a negative number is not positive, hence
    // the added n: with 3 slots, stepping left from 0 gives -1, then 2, and stays 2; stepping
    // right from 2 gives 0, then 3, then 0.
    WeaponSlot = ((WeaponSlot + by) % n + n) % n;
    CheckWeaponSlot();
}

void WeaponUpgrade::LeftBtnClick() {
    TurnPage(-1);
}
void WeaponUpgrade::RightBtnClick() {
    TurnPage(1);
}

void WeaponUpgrade::SelectWeaponforUpgrade(int WeaponNo) {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    const GameData* data = EpisodeServices::Record("WeaponUpgrade");
    // Checked before WeaponIndex changes, so a refused choice leaves the previous weapon and its
    // display in place.
    if (!data || !InRange(data->WS, WeaponNo)) {
        ContentError(fmt::format("weapon {} is outside GameData.WS; the choice is kept", WeaponNo));
        return;
    }
    WeaponIndex = WeaponNo;
    EpisodeServices::ShowOnly(CurrentActiveWeapon, WeaponIndex);
    if (InRange(WeaponName, WeaponIndex))
        SetText(WeaponNameTxt, WeaponName[static_cast<size_t>(WeaponIndex)]);
    else
        ContentError(fmt::format("no WeaponName for weapon {}", WeaponIndex));
    // Both displays read WeaponIndex through Stats, so they are refreshed only after it has been
    // set.
    CheckDamageLevel();
    CheckAmmoLevel();
}

// ---------------------------------------------------------------------------------------------
// Displays

void WeaponUpgrade::InitcurrentWeapon() {
    // Redraws the whole screen from the current WeaponIndex, WeaponSlot and game record. It
    // changes neither index, so it can be called again at any time to refresh.
    EpisodeServices::ShowOnly(CurrentActiveWeapon, WeaponIndex);
    if (InRange(WeaponName, WeaponIndex))
        SetText(WeaponNameTxt, WeaponName[static_cast<size_t>(WeaponIndex)]);
    else
        ContentError(fmt::format("no WeaponName for weapon {}", WeaponIndex));
    checkAvailableWeapons();
    CheckWeaponSlot();
    CheckAmmoLevel();
    UpdateDiamonds();
    CheckDamageLevel();
}

void WeaponUpgrade::checkAvailableWeapons() {
    const GameData* data = EpisodeServices::Record("WeaponUpgrade");
    if (!data) return;
    for (size_t i = 0; i < AllWeapons.size(); ++i) {
        // AllWeapons is matched to WeaponUnlock by position. A button past the end of the table
        // keeps the state it has in the scene.
        if (!InRange(data->WeaponUnlock, static_cast<int>(i))) {
            ContentError(fmt::format("weapon button {} has no entry in GameData.WeaponUnlock; left as it is", i));
            continue;
        }
        const bool owned = data->WeaponUnlock[i] == 1;
        EpisodeServices::SetActive(AllWeapons[i], owned);
        if (i < AllWeaponLocks.size()) EpisodeServices::SetActive(AllWeaponLocks[i], !owned);
    }
}

void WeaponUpgrade::CheckWeaponSlot() {
    EpisodeServices::ShowOnly(Slots, WeaponSlot);
}

// Finds the chosen weapon's entry, or returns null after logging; step names the calling operation
// in the message. The pointer leads into the record's own WS vector, so writes through it change
// the record, and it must not be kept across a resize of that vector.
WeaponStats* WeaponUpgrade::Stats(const char* step) {
    GameData* data = EpisodeServices::Record("WeaponUpgrade");
    if (!data) return nullptr;
    if (!InRange(data->WS, WeaponIndex)) {
        ContentError(fmt::format("{}: weapon {} is outside GameData.WS ({} entries)", step, WeaponIndex, data->WS.size()));
        return nullptr;
    }
    return &data->WS[static_cast<size_t>(WeaponIndex)];
}

void WeaponUpgrade::CheckAmmoLevel() {
    WeaponStats* s = Stats("CheckAmmoLevel");
    if (!s) return;
    const int level = s->currentAmmoLevel;
    // The level is checked against the clip table before anything is drawn, so a bad level leaves
    // the whole display as it was.
    if (!InRange(s->AmmoClip, level)) {
        ContentError(fmt::format("ammunition level {} of weapon {} is outside its AmmoClip table ({} entries)", level,
                                 WeaponIndex, s->AmmoClip.size()));
        return;
    }
    Pips(AmmoLevels, level);
    SetText(currentAmmosInClip, NumberFormat::Whole(s->AmmoClip[static_cast<size_t>(level)]));
    // The last entry has no next level to sell. With four clip sizes, level 3 shows "Max", while
    // level 2 shows PriceOfAmmos[2], the price of going from 2 to 3; the price table therefore
    // needs one entry fewer than AmmoClip.
    if (level >= static_cast<int>(s->AmmoClip.size()) - 1) {
        SetText(AmmoPriceTxt, "Max");
        PriceIcon(AmmoPriceTxt, false);
    } else if (InRange(s->PriceOfAmmos, level)) {
        SetText(AmmoPriceTxt, NumberFormat::Whole(s->PriceOfAmmos[static_cast<size_t>(level)]));
        PriceIcon(AmmoPriceTxt, true);
    } else {
        ContentError(fmt::format("weapon {} has no PriceOfAmmos for level {}", WeaponIndex, level));
    }
}

void WeaponUpgrade::CheckDamageLevel() {
    WeaponStats* s = Stats("CheckDamageLevel");
    if (!s) return;
    const int level = s->currentDamageLevel;
    if (!InRange(s->Damage, level)) {
        ContentError(fmt::format("damage level {} of weapon {} is outside its Damage table ({} entries)", level,
                                 WeaponIndex, s->Damage.size()));
        return;
    }
    Pips(DamageLevels, level);
    // The text comes from the Damagelvl labels set in content, not from the number in the Damage
    // table, so there has to be one label for each damage level.
    if (InRange(Damagelvl, level))
        SetText(currentDamageTxt, Damagelvl[static_cast<size_t>(level)]);
    else
        ContentError(fmt::format("no Damagelvl label for damage level {}", level));
    // Follows the same rule as the clip size: PriceOfDamage[level] is the cost of leaving that
    // level, and the last level has none.
    if (level < static_cast<int>(s->Damage.size()) - 1) {
        if (InRange(s->PriceOfDamage, level)) {
            SetText(DamagePriceTxt, NumberFormat::Whole(s->PriceOfDamage[static_cast<size_t>(level)]));
            PriceIcon(DamagePriceTxt, true);
        } else {
            ContentError(fmt::format("weapon {} has no PriceOfDamage for level {}", WeaponIndex, level));
        }
    } else {
        SetText(DamagePriceTxt, "Max");
        PriceIcon(DamagePriceTxt, false);
    }
}

void WeaponUpgrade::UpdateDiamonds() {
    const GameData* data = EpisodeServices::Record("WeaponUpgrade");
    // NaN has to stop here: it would fail the comparison with 1000 below and reach the conversion
    // to an integer, which is undefined for it.
    if (!data || std::isnan(data->Diamonds)) return;
    const float d = data->Diamonds;
    if (d < 1000.0f) {
        // CurrentDiamonds holds the number as displayed, not the balance. Below 1000 the two are
        // equal; with a unit of 1000, a balance of 12500 gives 12.5 and the text "12.50K".
        // Purchases therefore compare prices with data->Diamonds.
        CurrentDiamonds = d;
        SetText(DiamondsTxt, NumberFormat::Shortest(d));
        return;
    }
    // The shared short form's unit, so 999 999 reads "1.00M" rather than "1000.00K".
    const std::int64_t unit = NumberFormat::ShortUnit(static_cast<std::int64_t>(d));
    if (unit == 1'000'000) engine::Log::Info("Amount is in millions");
    CurrentDiamonds = d / static_cast<float>(unit);
    SetText(DiamondsTxt, NumberFormat::Fixed(CurrentDiamonds, 2) + (unit == 1000 ? "K" : "M"));
}

// ---------------------------------------------------------------------------------------------
// Purchases

void WeaponUpgrade::UpdateAmmos() { Buy(false); }

void WeaponUpgrade::UpdateDamage() { Buy(true); }

// One purchase of the next clip-size (or damage) level against its price table.
void WeaponUpgrade::Buy(bool damage) {
    // Each step in order can refuse the purchase: no entry, top level reached, no price, too few
    // diamonds. Level and balance are changed only after all of them have passed.
    WeaponStats* s = Stats(damage ? "UpdateDamage" : "UpdateAmmos");
    GameData* data = EpisodeServices::Record("WeaponUpgrade");
    if (!s || !data) return;
    // A reference into the record, so raising it below is the upgrade itself and the Check methods
    // see the new value.
    int& level = damage ? s->currentDamageLevel : s->currentAmmoLevel;
    const size_t levels = damage ? s->Damage.size() : s->AmmoClip.size();
    const std::vector<int>& prices = damage ? s->PriceOfDamage : s->PriceOfAmmos;
    // The size is made signed before 1 is subtracted, so an empty table gives -1 and counts as
    // fully upgraded instead of wrapping to a huge number.
    if (level >= static_cast<int>(levels) - 1) {
        engine::Log::Info("Fully Upgrade");
        Alert(damage ? "Weapon fully Upgraded for damage" : "Weapon fully Upgraded for ammos");
        GameSounds::Effect(&AudioClips::Error);
        return;
    }
    // A level without a price is refused, not given away free.
    if (!InRange(prices, level) || level < 0) {
        ContentError(fmt::format("weapon {} has no {} for level {}; nothing bought", WeaponIndex,
                                 damage ? "PriceOfDamage" : "PriceOfAmmos", level));
        return;
    }
    // Read before the level goes up, because the price belongs to the level being left: moving
    // from 1 to 2 costs prices[1].
    const float price = static_cast<float>(prices[static_cast<size_t>(level)]);
    // An exact balance is enough: 300 diamonds buy an upgrade priced at 300 and leave 0.
    if (data->Diamonds >= price) {
        level += 1;
        data->Diamonds -= price;
        if (damage) {
            CheckDamageLevel();
        } else {
            CheckAmmoLevel();
        }
        UpdateDiamonds();
        // Comes after the record has changed, since the weapon in hand is told to read its values
        // again.
        RefreshWeaponInHand();
        GameSounds::Effect(&AudioClips::Upgraded);
    } else {
        engine::Log::Info("Not Enough Diamonds");
        Alert("Not Enough Diamonds");
        GameSounds::Effect(&AudioClips::Error);
    }
}

// Reaches the player's weapon manager by component and member names. With no GamePlayHandler or no
// such component it returns quietly, and the purchase stands.
void WeaponUpgrade::RefreshWeaponInHand() {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    engine::Component* manager = gp ? PeerComponents::On(gp->Player.Get(), "WeaponManager") : nullptr;
    if (!manager) return;
    // An unreadable selection becomes -1, which the range check below reports together with real
    // index errors.
    const int selected = PeerComponents::GetInt(*manager, "WeaponSelected").value_or(-1);
    const auto weapons = PeerComponents::GetObjects(*manager, "Weapons");
    if (selected < 0 || static_cast<size_t>(selected) >= weapons.size()) {
        engine::Log::Error(fmt::format("content error: WeaponUpgrade: the weapon in hand ({}) is outside "
                                       "WeaponManager.Weapons ({} entries); it is not refreshed",
                                       selected, weapons.size()));
        return;
    }
    // Only a weapon in hand (active) re-reads its tables; the others do when they are drawn.
    engine::SceneObject* weapon = weapons[static_cast<size_t>(selected)];
    if (weapon && weapon->ActiveInHierarchy()) PeerComponents::Call(weapon, "ShooterManager", "CheckAmmoInitValue");
}

}  // namespace game
