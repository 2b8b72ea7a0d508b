#pragma once
// On the completion panel: turns the panel in and counts the episode's running totals out one by
// one, a second apart (diamonds, kills, time played, score), each with a sound and a pop of its
// text; after the score it saves and may ask for an interstitial. The totals are the selected
// episode's Episodesstats, never reset, so a replay shows them grown.
//
// One count-up at a time: opening the panel again stops the running one first.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class EpisodePanelHandler : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.4f;  // unscaled
    static constexpr float kStepSeconds = 1.0f;  // scaled, before each value
    static constexpr float kPopScale = 1.2f;
    static constexpr float kPopSeconds = 0.2f;  // each way, unscaled

    engine::Ref<engine::SceneObject> Fg;
    engine::Ref<engine::Text> Diamonds;
    engine::Ref<engine::Text> Score;
    engine::Ref<engine::Text> Kills;
    engine::Ref<engine::Text> Time;

    static void Describe(engine::Describer<EpisodePanelHandler>& d);

    void OpenPanel();
    void StatsCalculation();

private:
    engine::Routine Count();
    void Show(const engine::Ref<engine::Text>& text, const std::string& value);

    engine::RoutineHandle counting_;
};

}  // namespace game
