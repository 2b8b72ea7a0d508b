#pragma once
// The loading screen: loads "GamePlay" in the background and shows its progress on the bar, over
// the background picture of the episode the player has reached.
//
// It follows frames, not scaled time, so it reaches the gameplay scene from a paused game (Restart
// and Home at time scale 0), and it sets the time scale to 1 on arrival. A gameplay scene that fails
// to build sends the player back to the main menu with the reason on screen. An `Imgs` index past
// the list (EpisodeCompleted 9 after the last episode) uses the last picture.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingHandler : public engine::Component {
public:
    std::vector<std::string> Imgs;  // background sprites by GameData.EpisodeCompleted
    engine::Ref<engine::Image> Bg;
    engine::Ref<engine::Image> LoadingBar;
    engine::Ref<engine::Text> Tip;  // names the player's own keys

    std::string SceneToLoad = "GamePlay";
    std::string SceneOnFailure = "MainMenu";

    static void Describe(engine::Describer<LoadingHandler>& d);

    void ActiveCurrentBg();
    // "Tip: E picks things up ..." with the keys bound now.
    void ShowTip();

    void OnFirstFrame() override;

private:
    engine::Routine LoadRoutine();
};

}  // namespace game
