/*
 * Handles a fuse that is taken once and makes its box ready to use. Grab sets HasFuse on the box,
 * stores the key, adds score, shows the panel, hides the object and saves. On a later load
 * OnFirstFrame repeats only the hiding and the readying, so the score is not added again.
 */
#include "game/interactables/GrabFuse.h"

#include <fmt/format.h>

#include "game/episode/UImanager.h"
#include "game/interactables/FuseBoxHandler.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
// Null covers both an empty reference and an object that is not a fuse box.
FuseBoxHandler* BoxOf(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.Get();
    return o ? o->GetComponent<FuseBoxHandler>() : nullptr;
}
}  // namespace

void GrabFuse::Describe(engine::Describer<GrabFuse>& d) {
    d.Field("FuseNamePrefs", &GrabFuse::FuseNamePrefs);
    d.Field("RespectiveFuseBox", &GrabFuse::RespectiveFuseBox);
    d.Field("FuseScore", &GrabFuse::FuseScore);
    d.Method("Grab", &GrabFuse::Grab);
}

void GrabFuse::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "FuseNamePrefs", FuseNamePrefs);
    FuseBoxHandler* box = BoxOf(RespectiveFuseBox);
    if (!box)
        ProgressFlags::ContentError(*this, "RespectiveFuseBox is no fuse box");
    else if (box->FuseNamePrefs != FuseNamePrefs)
        ProgressFlags::ContentError(*this,
                                    fmt::format("fuse box '{}' waits for fuse \"{}\", this fuse is \"{}\"",
                                                box->Object().Path(), box->FuseNamePrefs, FuseNamePrefs));
}

void GrabFuse::ReadyBox() {
    if (FuseBoxHandler* box = BoxOf(RespectiveFuseBox)) box->HasFuse = true;
}

void GrabFuse::OnFirstFrame() {
    if (!ProgressFlags::Holds(FuseNamePrefs)) return;
    Object().SetActive(false);
    ReadyBox();
}

void GrabFuse::Grab() {
    // An object that is already hidden has been taken, so a second call adds no score.
    if (!Object().ActiveInHierarchy()) return;
    GameSounds::Effect(&AudioClips::Weaponspickup);
    ReadyBox();
    ProgressFlags::Store(FuseNamePrefs);
    ProgressFlags::AddScore(FuseScore);
    if (UImanager* ui = UImanager::Instance()) ui->Showfuse();
    Object().SetActive(false);
    ProgressFlags::Save();
}

}  // namespace game
