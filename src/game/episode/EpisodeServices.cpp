/*
 * Gives the episode panels shared static helpers that hold no state of their own. Statistics are
 * reached in two steps, the game record first and then the selected episode's entry, and a failure
 * in either is logged and returned as null, which callers must check.
 */
#include "game/episode/EpisodeServices.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/episode/PeerComponents.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

void EpisodeServices::SetActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
}

void EpisodeServices::ShowOnly(const Objects& objects, int index) {
    // With three objects, index 1 leaves only the second active; -1 or 3 switches them all off.
    for (size_t i = 0; i < objects.size(); ++i) SetActive(objects[i], static_cast<int>(i) == index);
}

GameData* EpisodeServices::Record(std::string_view who) {
    GameManager* gm = GameManager::instance();
    if (gm && gm->GData) return gm->GData.get();
    engine::Log::Error(fmt::format("{}: no GameManager with a game record", who));
    return nullptr;
}

Episodesstats* EpisodeServices::CurrentStats(std::string_view who) {
    GameData* data = Record(who);
    if (!data) return nullptr;
    // Needs no null check: Record has just returned a record, which it takes from this same
    // GameManager.
    const int e = GameManager::instance()->EpisodeSelected;
    // The negative test comes first, since the cast would turn -1 into a huge unsigned number.
    if (e < 0 || static_cast<size_t>(e) >= data->ES.size()) {
        engine::Log::Error(fmt::format("content error: {}: GameData.ES has no episode {} ({} entries)", who, e,
                                       data->ES.size()));
        return nullptr;
    }
    return &data->ES[static_cast<size_t>(e)];
}

void EpisodeServices::Save(std::string_view who) {
    if (SaveData* s = SaveData::Instance())
        s->SaveDataLocally();
    else
        engine::Log::Error(fmt::format("{}: no SaveData; the game was not saved", who));
}

void EpisodeServices::Interstitial(bool allowed) {
    if (!allowed) return;
    engine::Log::Info("Attemting to show ad");
    PeerComponents::Call(PeerComponents::Find("MonetizationManager"), "ShowTrevixInterstitialMediation");
}

}  // namespace game
