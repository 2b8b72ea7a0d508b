#pragma once
// The game manager: holds the game record (GData) and the episode and level the gameplay scene is to
// play, across scenes. The first instance registers itself as instance() and survives scene
// changes; a later one removes its own object. On its first frame it selects the highest unlocked
// episode at the checkpoint last reached.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/state/GameData.h"

namespace game {

class GameManager : public engine::Component {
public:
    static constexpr int kLastEpisode = 8;  // episode indices are 0..8

    static GameManager* instance() { return instance_.Get(); }

    int LevelSelected = 0;    // checkpoint index into Episodes.GameLevels / LvlTriggers
    int EpisodeSelected = 0;  // 0..8, index into GData.ES, GData.JS and GamePlayHandler.GameEpisodes
    bool VibratiopnState = false;
    bool forDiamonds = false;
    bool WatchAdforskipcinematic = false;  // a rewarded video was asked for to skip a cinematic
    bool AdforCoins = false;               // a rewarded video was asked for free diamonds
    std::shared_ptr<GameData> GData;       // the same record as SaveData.G_Data

    static void Describe(engine::Describer<GameManager>& d);

    // Loads the named scene, replacing the current one (at the end of the frame).
    void ChangeScene(std::string changScene);

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    inline static engine::Ref<GameManager> instance_;
    bool duplicate_ = false;
};

}  // namespace game
