#include "game/state/GameManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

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
    if (GameManager* live = instance_.Get(); live && live != this) {
        duplicate_ = true;
        engine::World::Current().Destroy(&Object());
        return;
    }
    instance_ = this;
    engine::SceneObject* root = &Object();
    while (root->Parent()) root = root->Parent();
    engine::SceneManager::Current().KeepAcrossScenes(root);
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
