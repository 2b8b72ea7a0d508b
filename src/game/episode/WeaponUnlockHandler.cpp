/*
 * Gives the player a weapon found in the level. PickWeapon changes the game record and the episode
 * statistics first and asks for the save last, so that one save covers both; the stored flag is
 * what OnFirstFrame reads on a later visit.
 */
#include "game/episode/WeaponUnlockHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/episode/EpisodeServices.h"
#include "game/episode/UImanager.h"
#include "game/state/GameSounds.h"

namespace game {

void WeaponUnlockHandler::Describe(engine::Describer<WeaponUnlockHandler>& d) {
    d.Field("WeaponPrefsValue", &WeaponUnlockHandler::WeaponPrefsValue);
    d.Field("WeaponId", &WeaponUnlockHandler::WeaponId);
    d.Field("WeaponScore", &WeaponUnlockHandler::WeaponScore);
    d.Method("PickWeapon", &WeaponUnlockHandler::PickWeapon);
}

void WeaponUnlockHandler::OnFirstFrame() {
    if (!WeaponPrefsValue.empty() && engine::KeyValueStore::Current().GetInt(WeaponPrefsValue, 0) == 1)
        Object().SetActive(false);
}

void WeaponUnlockHandler::PickWeapon() {
    GameSounds::Effect(&AudioClips::Weaponspickup);
    // The panel stops time, but the rest of this method still runs within the same call.
    if (UImanager* ui = UImanager::Instance()) ui->ShowPickedGun(WeaponId);
    if (GameData* data = EpisodeServices::Record("WeaponUnlockHandler")) {
        // The sign is tested before the cast to an unsigned index. A WeaponId outside the table
        // unlocks nothing, while the score and the flag below are still applied.
        if (WeaponId >= 0 && static_cast<size_t>(WeaponId) < data->WeaponUnlock.size())
            data->WeaponUnlock[static_cast<size_t>(WeaponId)] = 1;
        else
            engine::Log::Error(fmt::format(
                "content error: WeaponUnlockHandler on '{}': WeaponId {} is outside GameData.WeaponUnlock ({} "
                "entries); no weapon unlocked",
                Object().Path(), WeaponId, data->WeaponUnlock.size()));
    }
    if (Episodesstats* e = EpisodeServices::CurrentStats("WeaponUnlockHandler")) e->Score += WeaponScore;
    if (!WeaponPrefsValue.empty()) engine::KeyValueStore::Current().SetInt(WeaponPrefsValue, 1);
    Object().SetActive(false);
    EpisodeServices::Save("WeaponUnlockHandler");
}

}  // namespace game
