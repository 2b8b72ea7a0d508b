/*
 * Gives the player medic boxes once per flag key. OnFirstFrame hides a box whose flag is already
 * held; GetMedic raises the count, refreshes the banner and the counter, then records and saves
 * the pickup.
 */
#include "game/interactables/MedicBoxHandler.h"

#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

void MedicBoxHandler::Describe(engine::Describer<MedicBoxHandler>& d) {
    d.Field("Amount", &MedicBoxHandler::Amount);
    d.Field("MedicPrefName", &MedicBoxHandler::MedicPrefName);
    d.Field("Name", &MedicBoxHandler::Name);
    d.Field("medScore", &MedicBoxHandler::medScore);
    d.Method("GetMedic", &MedicBoxHandler::GetMedic);
}

void MedicBoxHandler::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "MedicPrefName", MedicPrefName);
}

void MedicBoxHandler::OnFirstFrame() {
    if (ProgressFlags::Holds(MedicPrefName)) Object().SetActive(false);
}

void MedicBoxHandler::GetMedic() {
    GameData* data = ProgressFlags::Data();
    // Tested before anything changes, so without game data the box stays in the scene and its flag
    // stays unset.
    if (!Object().ActiveInHierarchy() || !data) return;
    GameSounds::Effect(&AudioClips::PickUp);
    data->NoOfMedicBox += Amount;
    if (UImanager* ui = UImanager::Instance()) {
        if (engine::Text* t = ui->NameofAmmo.Get()) t->SetText(Name);
        // The banner shows what this box added, while the MedicBox text below shows the new total:
        // 2 held plus an Amount of 3 gives "+3" and 5.
        if (engine::Text* t = ui->NumberofAmmos.Get()) t->SetText("+" + NumberFormat::Whole(Amount));
        if (engine::Image* img = ui->AmmosImg.Get()) img->SetSprite(ui->MediPack);
        ui->ShowAmmosInfo();
        if (engine::Text* t = ui->MedicBox.Get()) t->SetText(NumberFormat::Whole(data->NoOfMedicBox));
    }
    ProgressFlags::Store(MedicPrefName);
    ProgressFlags::AddScore(medScore);
    Object().SetActive(false);
    ProgressFlags::Save();
}

}  // namespace game
