/*
 * Steps the camera's field of view through a table of levels and keeps the scope's label and
 * buttons in line with it. ZoomIn, ZoomOut and AdvanceOnScopeEntry each run CheckLevels first,
 * move CurrentZoomLevel with Step, then hand over to ZoomEffect, which locks the buttons, starts
 * the tweens and unlocks when the field of view arrives. ZoomValue decides how many levels exist;
 * the label and button size tables are checked separately, so a gap there is logged and the zoom
 * still happens. ShowScope and ScopeShowing are static and work on the interface objects alone,
 * without an instance.
 */
#include "game/player/ZoomInOut.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/CameraTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/state/AudioClips.h"
#include "game/state/GameSounds.h"

namespace game {

void ZoomInOut::Describe(engine::Describer<ZoomInOut>& d) {
    d.Field("_mainCAm", &ZoomInOut::_mainCAm);
    d.Field("ZoomValue", &ZoomInOut::ZoomValue);
    d.Field("ZoomTxtfactor", &ZoomInOut::ZoomTxtfactor);
    d.Field("CurrentZoomLevel", &ZoomInOut::CurrentZoomLevel);
    d.Field("ZoomInBtnScale", &ZoomInOut::ZoomInBtnScale);
    d.Method("ZoomIn", &ZoomInOut::ZoomIn);
    d.Method("ZoomOut", &ZoomInOut::ZoomOut);
    d.Method("ZoomEffect", &ZoomInOut::ZoomEffect);
    d.Method("AdvanceOnScopeEntry", &ZoomInOut::AdvanceOnScopeEntry);
}

void ZoomInOut::ShowScope(bool on) {
    if (UImanager* ui = UImanager::Instance()) {
        for (engine::SceneObject* o : {ui->SniperScopePanel.Get(), ui->ZoomInBtn.Get(), ui->ZoomOutBtn.Get()})
            if (o) o->SetActive(on);
        if (engine::Text* label = ui->ZoomTxt.Get()) label->Object().SetActive(on);
    }
    // The weapon camera is always set opposite to the scope, so hiding the scope turns it on even
    // if the scope was not showing.
    if (GamePlayHandler* gp = GamePlayHandler::Instance(); gp && gp->WeaponCam) gp->WeaponCam->SetActive(!on);
}

// Reads the panel's own active state instead of a separate flag, so the answer follows whatever
// last changed the panel.
bool ZoomInOut::ScopeShowing() {
    UImanager* ui = UImanager::Instance();
    return ui && ui->SniperScopePanel && ui->SniperScopePanel->ActiveSelf();
}

// The most recently created component takes over the reference, with no test for an earlier one.
void ZoomInOut::OnCreate() { instance_ = this; }

void ZoomInOut::OnFirstFrame() {
    _mainCAm = GetComponent<engine::Camera>();
    // With both tables empty the label is left alone, which avoids an error line for a component
    // that has no levels set up.
    if (!ZoomTxtfactor.empty() || !ZoomValue.empty()) ShowLabel();
}

bool ZoomInOut::CheckLevels(const char* step) {
    if (ZoomValue.empty()) {
        engine::Log::Error(fmt::format("content error: {}: ZoomInOut.{}: ZoomValue has no zoom levels",
                                       Object().Path(), step));
        return false;
    }
    const int n = static_cast<int>(ZoomValue.size());
    // The double remainder also brings negative levels into range: with 4 levels, 6 becomes 2, and
    // -1 gives -1, then 3, then 3.
    if (CurrentZoomLevel < 0 || CurrentZoomLevel >= n) CurrentZoomLevel = ((CurrentZoomLevel % n) + n) % n;
    return true;
}

void ZoomInOut::ShowLabel() {
    UImanager* ui = UImanager::Instance();
    engine::Text* txt = ui ? ui->ZoomTxt.Get() : nullptr;
    if (!txt) return;
    if (CurrentZoomLevel < 0 || CurrentZoomLevel >= static_cast<int>(ZoomTxtfactor.size())) {
        engine::Log::Error(fmt::format("content error: {}: ZoomInOut.ZoomTxtfactor has no label for level {}",
                                       Object().Path(), CurrentZoomLevel));
        return;
    }
    txt->SetText(ZoomTxtfactor[CurrentZoomLevel]);
}

void ZoomInOut::SetButtonsInteractable(bool on) {
    UImanager* ui = UImanager::Instance();
    if (!ui) return;
    for (engine::SceneObject* o : {ui->ZoomInBtn.Get(), ui->ZoomOutBtn.Get()})
        if (engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr) b->SetInteractable(on);
}

// Needs a non-empty ZoomValue and a level already in range, which CheckLevels ensures. With 3
// levels, stepping up from 2 gives 0 and stepping down from 0 gives 2.
void ZoomInOut::Step(int by) {
    const int n = static_cast<int>(ZoomValue.size());
    CurrentZoomLevel += by;
    if (CurrentZoomLevel >= n) CurrentZoomLevel = 0;
    if (CurrentZoomLevel < 0) CurrentZoomLevel = n - 1;
}

void ZoomInOut::ZoomIn() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    if (!CheckLevels("ZoomIn")) return;
    Step(1);
    ZoomEffect();
}

void ZoomInOut::ZoomOut() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    if (!CheckLevels("ZoomOut")) return;
    Step(-1);
    ZoomEffect();
}

void ZoomInOut::AdvanceOnScopeEntry() {
    if (!CheckLevels("AdvanceOnScopeEntry")) return;
    Step(1);
    ShowLabel();
    ZoomEffect();
}

void ZoomInOut::ZoomEffect() {
    if (!CheckLevels("ZoomEffect")) return;
    SetButtonsInteractable(false);
    ShowLabel();
    UImanager* ui = UImanager::Instance();
    if (engine::SceneObject* btn = ui ? ui->ZoomInBtn.Get() : nullptr) {
        // Only the upper bound needs testing, as CheckLevels has already ruled out a negative
        // level.
        if (CurrentZoomLevel < static_cast<int>(ZoomInBtnScale.size()))
            engine::Tweens::Scale(btn->Transform(), ZoomInBtnScale[CurrentZoomLevel], kButtonSeconds);
        else
            engine::Log::Error(fmt::format("content error: {}: ZoomInOut.ZoomInBtnScale has no size for level {}",
                                           Object().Path(), CurrentZoomLevel));
    }
    engine::Camera* cam = _mainCAm.Get();
    // Covers a call that arrives before OnFirstFrame has stored the camera.
    if (!cam) cam = GetComponent<engine::Camera>();
    if (!cam) {
        SetButtonsInteractable(true);  // nothing to wait for
        return;
    }
    // The callback holds a Ref and tests it, because the component may be gone by the time the
    // tween ends.
    const engine::Ref<ZoomInOut> self(this);
    engine::CameraTweens::FieldOfView(*cam, static_cast<float>(ZoomValue[CurrentZoomLevel]), kFovSeconds)
        .OnComplete([self] {
            if (ZoomInOut* z = self.Get()) z->SetButtonsInteractable(true);
        });
}

}  // namespace game
