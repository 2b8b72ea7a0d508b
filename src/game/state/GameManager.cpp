#include "game/state/GameManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/state/PersistentInstance.h"

namespace game {

void GameManager::Describe(engine::Describer<GameManager>& d) {
    d.Field("LevelSelected", &GameManager::LevelSelected);
    d.Field("EpisodeSelected", &GameManager::EpisodeSelected);
    d.Field("VibratiopnState", &GameManager::VibratiopnState);
    d.Field("forDiamonds", &GameManager::forDiamonds);
    d.Field("WatchAdforskipcinematic", &GameManager::WatchAdforskipcinematic);
    d.Field("AdforCoins", &GameManager::AdforCoins);
    d.Field("GData", &GameManager::GData);
    d.Method("ChangeScene", &GameManager::ChangeScene);
}

void GameManager::OnCreate() {
    duplicate_ = !PersistentInstance::Claim(*this, instance_);
}

void GameManager::OnFirstFrame() {
    if (duplicate_) return;
    if (!GData) {
        engine::Log::Error("GameManager: GData names no game record; no episode selected");
        return;
    }
    VibratiopnState = GData->Vibration;
    if (GData->EpisodeCompleted >= kLastEpisode) GData->EpisodeCompleted = kLastEpisode;
    EpisodeSelected = GData->EpisodeCompleted;
    if (EpisodeSelected < 0 || static_cast<size_t>(EpisodeSelected) >= GData->ES.size()) {
        engine::Log::Error(
            fmt::format("GameManager: episode {} has no entry in GData.ES ({} entries); level left at {}",
                        EpisodeSelected, GData->ES.size(), LevelSelected));
        return;
    }
    LevelSelected = GData->ES[static_cast<size_t>(EpisodeSelected)].levelsCompleted;
}

void GameManager::ChangeScene(std::string changScene) {
    engine::SceneManager::Current().Load(changScene);
}

}  // namespace game
