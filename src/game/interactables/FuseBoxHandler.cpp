/*
 * Restores power to an area when a fuse is inserted and brings it back on later loads. Two
 * progress keys carry the state: FuseNamePrefs says the fuse was taken, ElecticPrefs that power is
 * on. InsertFuse needs HasFuse, which is set from the first key at load or directly by the pickup.
 * Both InsertFuse and a load with stored power go through TurnOnLights, so the area looks and
 * sounds the same either way.
 */
#include "game/interactables/FuseBoxHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/episode/UImanager.h"
#include "game/interactables/LeverHandler.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"

namespace game {

void FuseBoxHandler::Describe(engine::Describer<FuseBoxHandler>& d) {
    d.Field("HasFuse", &FuseBoxHandler::HasFuse);
    d.Field("HasElectriccity", &FuseBoxHandler::HasElectriccity);
    d.Field("FuseNamePrefs", &FuseBoxHandler::FuseNamePrefs);
    d.Field("ElecticPrefs", &FuseBoxHandler::ElecticPrefs);
    d.Field("Lights", &FuseBoxHandler::Lights);
    d.Field("Levers", &FuseBoxHandler::Levers);
    d.Field("audioPlayer", &FuseBoxHandler::audioPlayer);
    d.Field("ElectricCity", &FuseBoxHandler::ElectricCity);
    d.Field("FuseObject", &FuseBoxHandler::FuseObject);
    d.Method("InsertFuse", &FuseBoxHandler::InsertFuse);
}

void FuseBoxHandler::OnCreate() {
    if (FuseNamePrefs.empty() || ElecticPrefs.empty())
        ProgressFlags::ContentError(*this, "FuseNamePrefs and ElecticPrefs must both be set");
    for (size_t i = 0; i < Levers.size(); ++i) {
        engine::SceneObject* o = Levers[i].Get();
        // An empty reference and an object without a LeverHandler give the same null and the same
        // error.
        LeverHandler* lever = o ? o->GetComponent<LeverHandler>() : nullptr;
        if (!lever)
            ProgressFlags::ContentError(*this, fmt::format("Levers[{}] is no lever", i));
        else if (lever->ElecticPrefs != ElecticPrefs)
            ProgressFlags::ContentError(
                *this, fmt::format("lever '{}' reads power from \"{}\", this box stores \"{}\"", o->Path(),
                                   lever->ElecticPrefs, ElecticPrefs));
    }
}

void FuseBoxHandler::OnFirstFrame() {
    // Has to come before TurnOnLights, which plays the hum through this source.
    audioPlayer = GetComponent<engine::AudioSource>();
    if (ProgressFlags::Holds(ElecticPrefs)) {
        HasElectriccity = true;
        TurnOnLights();
        Object().SetTag("Untagged");
    }
    // A fuse taken but not yet used is in hand again after a load. Once power is stored, the fuse
    // no longer counts as held.
    if (ProgressFlags::Holds(FuseNamePrefs) && ProgressFlags::Value(ElecticPrefs) == 0) HasFuse = true;
}

void FuseBoxHandler::TurnOnLights() {
    if (engine::SceneObject* f = FuseObject.Get()) f->SetActive(true);
    for (const auto& l : Lights)
        if (engine::SceneObject* o = l.Get()) o->SetActive(true);
    if (engine::AudioSource* a = audioPlayer.Get()) {
        // The clip and looping are set before Play so that the hum starts with both in effect.
        a->SetClipName(ElectricCity);
        a->SetLoop(true);
        a->Play();
    }
}

void FuseBoxHandler::InsertFuse() {
    // Without the fuse nothing is changed or stored, so the player can come back and try again.
    if (!HasFuse) {
        engine::Log::Info("Find Fuse");
        if (UImanager* ui = UImanager::Instance()) ui->ShowAlert("Need Fuse to restore Power");
        return;
    }
    GameSounds::Effect(&AudioClips::Fuse);
    TurnOnLights();
    ProgressFlags::Store(ElecticPrefs);
    // Levers already in the level are told directly, so they have power at once and not only after
    // the stored key is next read.
    for (const auto& ref : Levers)
        if (LeverHandler* lever = ref ? ref->GetComponent<LeverHandler>() : nullptr)
            lever->HasElectriccity = true;
}

}  // namespace game
