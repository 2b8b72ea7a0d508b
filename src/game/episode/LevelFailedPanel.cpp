/*
 * Swings the failure panel's front to zero rotation, then hands the record's FailAd flag to the ad
 * service, where a missing record counts as false.
 */
#include "game/episode/LevelFailedPanel.h"

#include "engine/tween/Tweens.h"
#include "game/episode/EpisodeServices.h"

namespace game {

void LevelFailedPanel::Describe(engine::Describer<LevelFailedPanel>& d) {
    d.Field("Fg", &LevelFailedPanel::Fg);
    d.Method("OpenPanel", &LevelFailedPanel::OpenPanel);
}

void LevelFailedPanel::OpenPanel() {
    if (engine::SceneObject* fg = Fg.Get()) engine::Tweens::LocalRotate(fg->Transform(), {0, 0, 0}, kTurnSeconds);
    const GameData* data = EpisodeServices::Record("LevelFailedPanel");
    EpisodeServices::Interstitial(data && data->FailAd);
}

}  // namespace game
