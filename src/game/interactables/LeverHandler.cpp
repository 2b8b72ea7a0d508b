/*
 * Runs a lever that drains water once it has power. OnFirstFrame reads both flags: the power flag
 * sets HasElectriccity, and the drained flag restores the end state through WaterSystem.
 * InteractLever either refuses with an alert and a swing of the handle, or starts the Drain
 * routine, which hands the view from camera to camera while the scene changes. busy_ and drained_
 * keep a second pull out, and WaterPrefs is stored only when Drain reaches its end, so a drain cut
 * short is not remembered.
 */
#include "game/interactables/LeverHandler.h"

#include <fmt/format.h>

#include "engine/tween/Tweens.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/interactables/SimpleObjectMover.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& ref, bool on) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(on);
}
// Null for an unset reference as well as for an object without the component, so callers need one
// test.
SimpleObjectMover* MoverOf(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.Get();
    return o ? o->GetComponent<SimpleObjectMover>() : nullptr;
}
void Controls(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->SetControls(on);
}
void PlayerCamera(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) SetActive(gp->PlayerCam, on);
}
}  // namespace

void LeverHandler::Describe(engine::Describer<LeverHandler>& d) {
    d.Field("HasElectriccity", &LeverHandler::HasElectriccity);
    d.Field("ElecticPrefs", &LeverHandler::ElecticPrefs);
    d.Field("WaterPrefs", &LeverHandler::WaterPrefs);
    d.Field("Lever", &LeverHandler::Lever);
    d.Field("RotPos", &LeverHandler::RotPos);
    d.Field("Originalrot", &LeverHandler::Originalrot);
    d.Field("WaterObject", &LeverHandler::WaterObject);
    d.Field("WaterFall", &LeverHandler::WaterFall);
    d.Field("WaterFallDoors", &LeverHandler::WaterFallDoors);
    d.Field("audioPlayer", &LeverHandler::audioPlayer);
    d.Field("LeverError", &LeverHandler::LeverError);
    d.Field("Cams", &LeverHandler::Cams);
    d.Field("Lights", &LeverHandler::Lights);
    d.Field("currentCam", &LeverHandler::currentCam);
    d.Method("InteractLever", &LeverHandler::InteractLever);
    d.Method("WaterSystem", &LeverHandler::WaterSystem);
}

// Nothing is disabled by these checks; the later steps skip whatever is missing.
void LeverHandler::OnCreate() {
    if (WaterPrefs.empty() || ElecticPrefs.empty())
        ProgressFlags::ContentError(*this, "ElecticPrefs and WaterPrefs must both be set");
    if (!Lever) ProgressFlags::ContentError(*this, "no Lever handle; the handle does not move");
    if (!MoverOf(WaterObject))
        ProgressFlags::ContentError(*this, "WaterObject has no SimpleObjectMover; the water does not sink");
    for (size_t i = 0; i < WaterFallDoors.size(); ++i)
        if (!MoverOf(WaterFallDoors[i]))
            ProgressFlags::ContentError(
                *this, fmt::format("WaterFallDoors[{}] has no SimpleObjectMover; it does not move", i));
    if (Cams.size() < 2)
        ProgressFlags::ContentError(
            *this, fmt::format("the drain shows two cameras, Cams has {}; the missing ones are skipped",
                               Cams.size()));
}

void LeverHandler::OnFirstFrame() {
    audioPlayer = GetComponent<engine::AudioSource>();
    if (ProgressFlags::Holds(ElecticPrefs)) HasElectriccity = true;
    if (ProgressFlags::Holds(WaterPrefs)) {
        WaterSystem();
        Object().SetTag("Untagged");
    }
}

// Puts the end state back without cameras or pauses: the water is hidden instead of sunk, the
// gates take their fast move and the lights come on together.
void LeverHandler::WaterSystem() {
    drained_ = true;
    if (engine::SceneObject* h = Lever.Get())
        engine::Tweens::LocalRotate(h->Transform(), RotPos, kHandleSeconds);
    SetActive(WaterObject, false);
    SetActive(WaterFall, false);
    for (const auto& g : WaterFallDoors)
        if (SimpleObjectMover* m = MoverOf(g)) m->MoveObjectFast();
    for (const auto& l : Lights) SetActive(l, true);
}

// An index that matches no entry turns all the cameras off, which is how Drain uses -1.
void LeverHandler::ShowOnlyCam(int index) {
    for (size_t i = 0; i < Cams.size(); ++i) SetActive(Cams[i], static_cast<int>(i) == index);
}

void LeverHandler::InteractLever() {
    if (busy_ || drained_) return;
    if (!HasElectriccity) {
        if (UImanager* ui = UImanager::Instance()) ui->ShowAlert("Need Electricity");
        if (engine::AudioSource* a = audioPlayer.Get(); a && !LeverError.empty())
            a->PlayOneShot(std::string_view(LeverError));
        if (engine::SceneObject* h = Lever.Get()) {
            // The swing back starts a second later, when the lever may be gone, so the callback
            // holds a weak reference and looks the handle up again.
            engine::Ref<LeverHandler> self(this);
            engine::Tweens::LocalRotate(h->Transform(), RotPos, kHandleSeconds).OnComplete([self] {
                LeverHandler* l = self.Get();
                if (engine::SceneObject* handle = l ? l->Lever.Get() : nullptr)
                    engine::Tweens::LocalRotate(handle->Transform(), l->Originalrot, kHandleSeconds);
            });
        }
        return;
    }
    GameSounds::Effect(&AudioClips::PickUp);
    // Set before the routine starts, so a pull during the drain is turned away at the top.
    busy_ = true;
    StartRoutine(Drain());
}

// Timeline: the handle turns for 1 s, the water starts sinking at 4 s and is hidden at 10 s. With
// three lights, they come on at about 10.0, 10.3 and 10.6 s, and control returns at about 10.9 s.
engine::Routine LeverHandler::Drain() {
    Controls(false);
    engine::Ref<LeverHandler> self(this);
    auto gates = [self] {
        LeverHandler* l = self.Get();
        if (!l) return;
        for (const auto& g : l->WaterFallDoors)
            if (SimpleObjectMover* m = MoverOf(g)) m->MoveObject();
        l->ShowOnlyCam(l->currentCam);
        // Moves on to the camera the routine shows after its first wait: starting from 0, the
        // gates are seen through Cams[0] and the water through Cams[1].
        l->currentCam += 1;
        PlayerCamera(false);
    };
    if (engine::SceneObject* h = Lever.Get())
        engine::Tweens::LocalRotate(h->Transform(), RotPos, kHandleSeconds)
            .SetUnscaled(false)
            .OnComplete(gates);
    else
        gates();
    // Counted from the start of the drain, so about 3 s remain for the gates once the handle has
    // turned.
    co_await engine::Wait(kGatesSeconds);
    ShowOnlyCam(currentCam);
    SetActive(WaterFall, false);
    if (SimpleObjectMover* m = MoverOf(WaterObject)) m->MoveObject();
    co_await engine::Wait(kWaterSeconds);
    SetActive(WaterObject, false);
    for (const auto& l : Lights) {
        SetActive(l, true);
        co_await engine::Wait(kLightStep);
    }
    ShowOnlyCam(-1);
    PlayerCamera(true);
    Controls(true);
    ProgressFlags::Store(WaterPrefs);
    Object().SetTag("Untagged");
    busy_ = false;
    drained_ = true;
}

}  // namespace game
