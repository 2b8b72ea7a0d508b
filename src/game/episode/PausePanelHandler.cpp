/*
 * Turns the pause panel's front in and out, keeping the running turn in one handle. Opening and
 * closing each kill the previous turn before starting their own, so a stale close cannot end in
 * Closed. Closed is where the panel is hidden, the controls and blur are put back and time
 * restarts.
 */
#include "game/episode/PausePanelHandler.h"

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/episode/EpisodeServices.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/state/GameSounds.h"

namespace game {

void PausePanelHandler::Describe(engine::Describer<PausePanelHandler>& d) {
    d.Field("Fg", &PausePanelHandler::Fg);
    d.Field("RotPos", &PausePanelHandler::RotPos);
    d.Field("ClosePos", &PausePanelHandler::ClosePos);
    d.Method("OpenPanel", &PausePanelHandler::OpenPanel);
    d.Method("ClosePanel", &PausePanelHandler::ClosePanel);
}

void PausePanelHandler::OpenPanel() {
    turn_.Kill();  // a close turn still running must not close the panel just reopened
    if (engine::SceneObject* fg = Fg.Get()) turn_ = engine::Tweens::LocalRotate(fg->Transform(), RotPos, kTurnSeconds);
    GameSounds::Effect(&AudioClips::PanelPopUp);
    const GameData* data = EpisodeServices::Record("PausePanelHandler");
    EpisodeServices::Interstitial(data && data->PauseAd);
}

void PausePanelHandler::ClosePanel() {
    GameSounds::Effect(&AudioClips::PanelPopUp);
    turn_.Kill();
    engine::SceneObject* fg = Fg.Get();
    // With no front there is no turn whose end could call Closed, so closing finishes at once.
    if (!fg) {
        Closed();
        return;
    }
    turn_ = engine::Tweens::LocalRotate(fg->Transform(), ClosePos, kTurnSeconds).OnComplete([this] { Closed(); });
}

void PausePanelHandler::Closed() {
    turn_ = {};
    UImanager* ui = UImanager::Instance();
    // This component's own object stands in only when there is no UImanager, not when the
    // manager's PausePanel is unset.
    engine::SceneObject* panel = ui ? ui->PausePanel.Get() : &Object();
    if (!panel || !panel->ActiveInHierarchy()) return;  // hidden meanwhile (the settings took over)
    panel->SetActive(false);
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) {
        gp->SetControls(true);
        gp->BlurOff();
    }
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace game
