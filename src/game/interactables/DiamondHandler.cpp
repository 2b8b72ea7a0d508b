/*
 * Handles a pickup that pays out once and remembers it under one progress key. GetDiamonds pays
 * currency, episode totals and score, stores the key, hides the object and saves. On a later load
 * OnFirstFrame finds the key and hides the object again, adding only to the running episode count
 * because currency and score were paid when it was taken.
 */
#include "game/interactables/DiamondHandler.h"

#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

void DiamondHandler::Describe(engine::Describer<DiamondHandler>& d) {
    d.Field("DiamondPrefsName", &DiamondHandler::DiamondPrefsName);
    d.Field("Amount", &DiamondHandler::Amount);
    d.Field("DiamondScore", &DiamondHandler::DiamondScore);
    d.Method("GetDiamonds", &DiamondHandler::GetDiamonds);
}

void DiamondHandler::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "DiamondPrefsName", DiamondPrefsName);
}

void DiamondHandler::OnFirstFrame() {
    if (!ProgressFlags::Holds(DiamondPrefsName)) return;
    Object().SetActive(false);
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->CurrentDiamondsPickedInEpisode += Amount;
}

void DiamondHandler::GetDiamonds() {
    GameData* data = ProgressFlags::Data();
    // The object is deactivated at the end, so a repeated call stops here and Amount is not paid
    // twice.
    if (!Object().ActiveInHierarchy() || !data) return;
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->GetDiamond = true;
    GameSounds::Effect(&AudioClips::PickUp);
    data->Diamonds += static_cast<float>(Amount);
    if (UImanager* ui = UImanager::Instance()) {
        if (engine::Text* t = ui->NameofAmmo.Get()) t->SetText(" Diamonds");
        if (engine::Text* t = ui->NumberofAmmos.Get()) t->SetText("+" + NumberFormat::Whole(Amount));
        ui->ShowAmmosInfo();
    }
    ProgressFlags::Store(DiamondPrefsName);
    if (Episodesstats* s = ProgressFlags::Selected()) {
        s->DiamondsInEachEpisode += Amount;
        s->Score += DiamondScore;
    }
    Object().SetActive(false);
    // Saving comes last so that the currency, the key and the episode totals changed above are all
    // in place.
    ProgressFlags::Save();
}

}  // namespace game
