/*
 * Handles a key from scene load to pickup, with its flag in the key-value store deciding which
 * path runs. OnCreate checks the key's setup, OnFirstFrame hides a key that was already taken, and
 * GrabKey does the pickup itself. Both of the latter go through ApplyEvents, so wave and end point
 * behave alike on pickup and on load.
 */
#include "game/interactables/KeyHandler.h"

#include <fmt/format.h>

#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/DoorInteraction.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"

namespace game {

void KeyHandler::Describe(engine::Describer<KeyHandler>& d) {
    d.Field("ActiveSpecialEvent", &KeyHandler::ActiveSpecialEvent);
    d.Field("ActiveEndPoint", &KeyHandler::ActiveEndPoint);
    d.Field("KeyNamePrefs", &KeyHandler::KeyNamePrefs);
    d.Field("RespectiveDoors", &KeyHandler::RespectiveDoors);
    d.Field("KeyNo", &KeyHandler::KeyNo);
    d.Field("KeyScore", &KeyHandler::KeyScore);
    d.Method("GrabKey", &KeyHandler::GrabKey);
}

// These checks only log. A door with a different key name stays in the list and still gets hasKey
// from GrabKey.
void KeyHandler::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "KeyNamePrefs", KeyNamePrefs);
    for (size_t i = 0; i < RespectiveDoors.size(); ++i) {
        engine::SceneObject* o = RespectiveDoors[i].Get();
        DoorInteraction* door = o ? o->GetComponent<DoorInteraction>() : nullptr;
        if (!door)
            ProgressFlags::ContentError(*this, fmt::format("RespectiveDoors[{}] is no door", i));
        else if (door->KeyNamePrefs != KeyNamePrefs)
            ProgressFlags::ContentError(
                *this, fmt::format("door '{}' waits for key \"{}\", this key is \"{}\"", o->Path(),
                                   door->KeyNamePrefs, KeyNamePrefs));
    }
}

void KeyHandler::ApplyEvents() {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    if (!gp) return;
    if (ActiveSpecialEvent) gp->ActiveSpecialsEventTrigger();
    if (ActiveEndPoint) gp->ActiveEndPoint();
}

// No sound, score or panel here: those belong to the pickup alone.
void KeyHandler::OnFirstFrame() {
    if (!ProgressFlags::Holds(KeyNamePrefs)) return;
    Object().SetActive(false);
    ApplyEvents();
}

void KeyHandler::GrabKey() {
    // GrabKey ends by deactivating the object, so a repeated call stops here and the score is not
    // added twice.
    if (!Object().ActiveInHierarchy()) return;
    GameSounds::Effect(&AudioClips::Weaponspickup);
    for (const auto& ref : RespectiveDoors)
        if (DoorInteraction* door = ref ? ref->GetComponent<DoorInteraction>() : nullptr) door->hasKey = true;
    ProgressFlags::Store(KeyNamePrefs);
    ApplyEvents();
    ProgressFlags::AddScore(KeyScore);
    if (UImanager* ui = UImanager::Instance()) ui->ShowPickedKey(KeyNo);
    if (GamePlayHandler* gp = GamePlayHandler::Instance())
        if (engine::PostProcessVolume* blur = gp->BlurMode.Get()) blur->Object().SetActive(true);
    Object().SetActive(false);
    // Saving comes last, after the flag and the score have been set.
    ProgressFlags::Save();
}

}  // namespace game
