/*
 * Gives an ammunition pack's rounds to a weapon slot in the game record and retires the pack.
 * OnCreate checks the slot once and leaves the result in slotValid_, which GetAmmos relies on for
 * its indexing. A pack whose key is already stored is switched off on the first frame.
 */
#include "game/interactables/AmmoHandler.h"

#include <fmt/format.h>

#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/player/ShooterManager.h"
#include "game/player/WeaponManager.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

void AmmoHandler::Describe(engine::Describer<AmmoHandler>& d) {
    d.Field("WeaponId", &AmmoHandler::WeaponId);
    d.Field("AmmosPrefsName", &AmmoHandler::AmmosPrefsName);
    d.Field("Ammos", &AmmoHandler::Ammos);
    d.Field("Name", &AmmoHandler::Name);
    d.Field("ammoscore", &AmmoHandler::ammoscore);
    d.Method("GetAmmos", &AmmoHandler::GetAmmos);
}

void AmmoHandler::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "AmmosPrefsName", AmmosPrefsName);
    GameData* data = ProgressFlags::Data();
    // Also false when there is no game record, but that case is not reported as a content error.
    slotValid_ = data && WeaponId >= 0 && WeaponId < static_cast<int>(data->Ammos.size());
    if (data && !slotValid_)
        ProgressFlags::ContentError(
            *this, fmt::format("WeaponId {} is not a weapon slot (GameData.Ammos has {})", WeaponId,
                               data->Ammos.size()));
}

void AmmoHandler::OnFirstFrame() {
    if (ProgressFlags::Holds(AmmosPrefsName)) Object().SetActive(false);
}

void AmmoHandler::GetAmmos() {
    // The ray may hand over a pack twice in one frame; only a pack still lying there is taken.
    GameData* data = ProgressFlags::Data();
    if (!Object().ActiveInHierarchy() || !data || !slotValid_) return;
    GameSounds::Effect(&AudioClips::PickUp);
    // The rounds add to the reserve without an upper limit here: 12 held and a pack of 30 give 42.
    data->Ammos[static_cast<size_t>(WeaponId)] += Ammos;
    if (UImanager* ui = UImanager::Instance()) {
        if (engine::Text* t = ui->NameofAmmo.Get()) t->SetText(Name + " ammo");
        if (engine::Text* t = ui->NumberofAmmos.Get()) t->SetText("+" + NumberFormat::Whole(Ammos));
        if (!ui->currentAmmosType.empty()) {
            engine::Image* img = ui->AmmosImg.Get();
            // Only the upper bound needs a test, since slotValid_ already rules out a negative
            // WeaponId. A sprite list shorter than the weapon list leaves the old picture.
            if (img && WeaponId < static_cast<int>(ui->currentAmmosType.size()))
                img->SetSprite(ui->currentAmmosType[static_cast<size_t>(WeaponId)]);
        }
        ui->ShowAmmosInfo();
    }
    GamePlayHandler* gp = GamePlayHandler::Instance();
    engine::SceneObject* player = gp ? gp->Player.Get() : nullptr;
    // The record has changed behind the weapon's back, so its ShooterManager is told to update,
    // but only if this slot is the selected one.
    if (WeaponManager* wm = player ? player->GetComponent<WeaponManager>() : nullptr;
        wm && wm->WeaponSelected == WeaponId) {
        const size_t slot = static_cast<size_t>(WeaponId);
        engine::SceneObject* weapon = slot < wm->Weapons.size() ? wm->Weapons[slot].Get() : nullptr;
        if (ShooterManager* sm = weapon ? weapon->GetComponent<ShooterManager>() : nullptr) sm->UpdateAmmos();
    }
    // The key and the score are stored ahead of Save, so that they go into the same save as the
    // added rounds.
    ProgressFlags::Store(AmmosPrefsName);
    ProgressFlags::AddScore(ammoscore);
    Object().SetActive(false);
    ProgressFlags::Save();
}

}  // namespace game
